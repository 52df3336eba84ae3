#include "engine/platform/Services.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Whether a child of this process has ended without being waited for (asked without reaping it).
bool zombieChild() {
    siginfo_t info{};
    return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

TEST(DesktopUrlOpener, LeavesNoZombieBehindItsHandler) {
    // A handler of our own on PATH, that ends at once.
    const fs::path dir = fs::temp_directory_path() / ("lumetto-opener-" + std::to_string(getpid()));
    fs::create_directories(dir);
    {
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nexit 0\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    // As on a desktop: ended children wait for their parent (a runner may have set SIGCHLD to be ignored).
    struct sigaction dfl {
    }, old{};
    dfl.sa_handler = SIG_DFL;
    sigaction(SIGCHLD, &dfl, &old);

    engine::DesktopUrlOpener opener;
    for (int i = 0; i < 3; ++i) opener.open("https://example.org/?q=" + std::to_string(i) + "&x=';rm -rf /'");
    // The handlers end on their own; give the reaper a bounded while to see them end.
    bool zombie = false;
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        zombie = zombieChild();
        if (zombie) break;
    }
    sigaction(SIGCHLD, &old, nullptr);
    setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(dir);
    EXPECT_FALSE(zombie);
}

}  // namespace
