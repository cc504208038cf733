#pragma once
// The desktop advertising backend. Desktop builds show no adverts, so a
// request is decided and, when asked, noted on a stream; the scene traces the
// verdict. A phone build plugs an advert network in behind the same
// interface, and keeps the same cap: players leave games that show an
// advert after every win, so at most one request in `everyRequests` is
// shown (the last of them), and never within `minSeconds` of the last one.

#include <iosfwd>

#include "runtime/services.h"

namespace tumble {

class LoggingAdverts : public AdvertService {
public:
    static constexpr int kEveryRequests = 3;
    static constexpr double kMinSeconds = 120;

    // `notes` (may be null) gets one line per request and must outlive the service.
    explicit LoggingAdverts(std::ostream* notes = nullptr, int everyRequests = kEveryRequests,
                            double minSeconds = kMinSeconds)
        : notes_(notes), everyRequests_(everyRequests), minSeconds_(minSeconds) {}
    AdvertVerdict showInterstitial(double now) override;
    int interstitials() const { return interstitials_; }
    int shown() const { return shown_; }

private:
    std::ostream* notes_;
    int everyRequests_;
    double minSeconds_;
    int interstitials_ = 0;
    int shown_ = 0;
    int sinceShown_ = 0;  // requests since the last one shown
    double lastShown_ = 0;
};

}  // namespace tumble
