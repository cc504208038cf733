#pragma once
// Opens web links with the desktop's opener: `xdg-open URL`, started
// directly (posix_spawnp, the link as its one argument, never through a
// shell), its input and output on /dev/null. A detached thread reaps each
// child, so no zombie stays behind and SIGCHLD is left alone.

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

#include "runtime/services.h"

namespace tumble {

class XdgLinkOpener : public LinkOpener {
public:
    // `err` gets one line for each link that could not be opened; it must
    // outlive the opener. The game's own pages ("pages/privacy.html") are
    // files of the data folder `data`, handed to the opener by their full path.
    explicit XdgLinkOpener(std::ostream& err, std::string program = "xdg-open", std::filesystem::path data = {});
    ~XdgLinkOpener() override;

    // Only http, https and mailto links and the game's pages; anything else is refused with a line on `err`.
    void open(const std::string& url) override;

    // Openers started and not yet reaped.
    std::size_t running() const;
    // Blocks until every opener started so far has ended (tests, clean exits).
    void waitForChildren() const;

private:
    struct Children;
    std::ostream& err_;
    std::string program_;
    std::filesystem::path data_;
    std::shared_ptr<Children> children_;
};

}  // namespace tumble
