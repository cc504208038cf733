#pragma once
// Opens web links in the browser: a new tab through window.open, without
// giving the opened page a handle back to the game (noopener). Only http,
// https and mailto links; anything else is refused with a line on `err`.

#include <iosfwd>

#include "runtime/services.h"

namespace tumble {

class WebLinkOpener : public LinkOpener {
public:
    explicit WebLinkOpener(std::ostream& err) : err_(err) {}
    void open(const std::string& url) override;

private:
    std::ostream& err_;
};

}  // namespace tumble
