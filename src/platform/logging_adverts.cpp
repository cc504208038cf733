/*
 * Decides whether an interstitial request counts as shown, first by the number of requests and
 * then by the time since the last one, and notes the verdict on an optional stream.
 */
#include "platform/logging_adverts.h"

#include <cmath>
#include <ostream>

namespace tumble {

AdvertVerdict LoggingAdverts::showInterstitial(double now) {
    ++interstitials_;
    ++sinceShown_;
    AdvertVerdict v;
    if (sinceShown_ < everyRequests_) {
        v.reason = "request " + std::to_string(sinceShown_) + " of " + std::to_string(everyRequests_);
    } else if (shown_ > 0 && now - lastShown_ < minSeconds_) {
        // sinceShown_ keeps its count here, so the first request after the gap passes.
        v.reason = std::to_string(static_cast<long long>(std::floor(now - lastShown_))) + " s since the last, " +
                   std::to_string(static_cast<long long>(minSeconds_)) + " s apart";
    } else {
        v.shown = true;
        ++shown_;
        sinceShown_ = 0;
        lastShown_ = now;
    }
    if (notes_)
        *notes_ << "tumble: interstitial advert " << (v.shown ? "shown" : "skipped (" + v.reason + ")")
                << " (desktop builds show none)\n";
    return v;
}

}  // namespace tumble
