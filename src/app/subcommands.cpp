#include "app/subcommands.h"

#include <CLI/CLI.hpp>

namespace tumble {

void addSubcommands(CLI::App&) {}

bool runSubcommand(CLI::App&, int&) { return false; }

}  // namespace tumble
