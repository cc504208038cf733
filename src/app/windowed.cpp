#include <iostream>

#include "app/app.h"

namespace tumble {

int runWindowed(const AppOptions&, const std::filesystem::path&) {
    std::cerr << "tumble: the windowed front end is not built yet; use --headless\n";
    return kExitFailure;
}

}  // namespace tumble
