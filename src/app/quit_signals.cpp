/*
 * Records a quit signal for the frame loop to poll and starts a deadline for it. Polling works
 * only between watchQuitSignals and stopWatchingQuitSignals, which also cancels a deadline still
 * running.
 */
#include "app/quit_signals.h"

#include <signal.h>
#include <unistd.h>

namespace tumble {

namespace {

volatile sig_atomic_t requested = 0;

void onQuit(int signal) {
    requested = signal;
    ::alarm(kQuitGraceSeconds);  // async-signal-safe; SIGALRM's default action ends the process
}

}  // namespace

void watchQuitSignals() {
    // Cleared before the handler is installed, so a signal arriving right after is kept.
    requested = 0;
    struct sigaction action {};
    action.sa_handler = onQuit;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

void stopWatchingQuitSignals() {
    ::alarm(0);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

int quitSignal() { return requested; }

}  // namespace tumble
