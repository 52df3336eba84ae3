/*
 * Sends each message to the installed sink, or to stderr when there is none.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine::log {

namespace {
Sink& sink() {
    // Built on first use, so logging works even during static initialisation.
    static Sink s;
    return s;
}
}  // namespace

void write(Level level, const std::string& text) {
    if (sink()) {
        sink()(level, text);
        return;
    }
    const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
}

Sink setSink(Sink s) {
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

}  // namespace engine::log
