#pragma once
// SIGTERM and SIGINT in the windowed run: the frame loop ends at the next
// frame, as when the window is closed (the store closes cleanly). A frame
// that does not come back within kQuitGraceSeconds cannot hold the exit:
// the process then ends by SIGALRM, losing nothing, since every write to
// the store is durable when it returns.

namespace tumble {

constexpr unsigned kQuitGraceSeconds = 3;

void watchQuitSignals();
void stopWatchingQuitSignals();
// The signal that asked to quit, or 0.
int quitSignal();

}  // namespace tumble
