#include <cstdio>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "Player.h"
#include "engine/core/Signals.h"

int main(int argc, char** argv) {
    // Before anything is opened: a kill at any moment of the start ends it cleanly.
    engine::signals::installQuitHandlers();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto opt = parsePlayerOptions(args, &error);
    if (!opt) {
        std::fprintf(stderr, "lumetto: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (opt->help) {
        std::fputs(playerUsage().c_str(), stdout);
        return 0;
    }
    if (opt->version) {
        std::printf("lumetto %s\n", LUMETTO_VERSION);
        return 0;
    }
    return runPlayer(*opt, argv[0]);
}
