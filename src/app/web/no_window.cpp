// The command-line program built to WebAssembly (run with node: tests and
// replays) has no window; the browser build plays in the page instead.

#include <iostream>

#include "app/app.h"

namespace tumble {

int runWindowed(const AppOptions&, const std::filesystem::path&, const Extension&) {
    std::cerr << "tumble: this build has no window; run it with --headless, or play the browser build (index.html)\n";
    return kExitFailure;
}

}  // namespace tumble
