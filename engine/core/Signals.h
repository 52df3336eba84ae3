#pragma once

namespace engine::signals {

// SIGTERM, SIGINT and SIGHUP ask the run to end (the frame in progress finishes, the stores close
// checkpointed); a file size limit (SIGXFSZ) makes the write fail instead of killing the process.
// Installed first thing, so that no moment of the start dies with a store half open.
void installQuitHandlers();
// Async-signal-safe: what the handlers call.
void requestQuit();
bool quitRequested();
// Tests only: forget a request.
void clearQuitRequest();

}  // namespace engine::signals

namespace engine::faults {

// A named moment where the kill campaign may stop the process dead (SIGKILL), as a power cut
// would: when the environment's LUMETTO_KILL_AT names it. Nothing otherwise.
void killPoint(const char* name);

}  // namespace engine::faults
