/*
 * Turns termination signals into a flag that is polled through quitRequested, and can kill the
 * process at a named point.
 */
#include "engine/core/Signals.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace engine::signals {

namespace {
// The handler may interrupt any code, so it only stores to a type that is written whole.
volatile std::sig_atomic_t g_quit = 0;
}

void requestQuit() { g_quit = 1; }
bool quitRequested() { return g_quit != 0; }
void clearQuitRequest() { g_quit = 0; }

void installQuitHandlers() {
    struct sigaction quit {};
    quit.sa_handler = [](int) { requestQuit(); };
    sigemptyset(&quit.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &quit, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace engine::signals

namespace engine::faults {

void killPoint(const char* name) {
    const char* at = std::getenv("LUMETTO_KILL_AT");
    // SIGKILL cannot be caught: no handler, destructor or buffer flush runs.
    if (at && std::strcmp(at, name) == 0) std::raise(SIGKILL);
}

}  // namespace engine::faults
