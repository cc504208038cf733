#include "platform/logging_adverts.h"

#include <ostream>

namespace tumble {

void LoggingAdverts::showInterstitial() {
    ++interstitials_;
    if (notes_) *notes_ << "tumble: interstitial advert requested (desktop builds show none)\n";
}

}  // namespace tumble
