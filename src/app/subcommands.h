#pragma once
// Developer subcommands of the program (the board solver and checker).

namespace CLI {
class App;
}

namespace tumble {
void addSubcommands(CLI::App& cli);
// True when a subcommand was chosen and has run; `code` is its exit status.
bool runSubcommand(CLI::App& cli, int& code);
}  // namespace tumble
