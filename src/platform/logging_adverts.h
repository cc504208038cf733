#pragma once
// The desktop advertising backend: desktop builds show no adverts, so a
// request is only counted and, when asked, noted on a stream. The scene has
// already put it in the trace and the log. A phone build plugs an advert
// network in behind the same interface.

#include <iosfwd>

#include "runtime/services.h"

namespace tumble {

class LoggingAdverts : public AdvertService {
public:
    // `notes` (may be null) gets one line per request and must outlive the service.
    explicit LoggingAdverts(std::ostream* notes = nullptr) : notes_(notes) {}
    void showInterstitial() override;
    int interstitials() const { return interstitials_; }

private:
    std::ostream* notes_;
    int interstitials_ = 0;
};

}  // namespace tumble
