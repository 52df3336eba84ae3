/*
 * Gives tests of the question draw a folder of their own for both the installed data and the app
 * package, so that one test's database cannot serve another. SetUp points the engine at a package
 * that does not exist yet; a test builds rows with q() and calls writePackage before it draws. Log
 * lines go into a list that logged and loggedCount search afterwards.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/Logs.h"
#include "engine/core/Log.h"
#include "engine/io/Zip.h"
#include "game/DataBaseAccess.h"
#include "game/QuestionPack.h"
#include "support/EngineFixture.h"

// An engine with a private storage folder and an app package of our own making, and the platform
// log captured.
class QuestionDrawFixture : public EngineFixture {
protected:
    using Question = QuestionPack::Question;
    using Bytes = std::vector<uint8_t>;

    void SetUp() override {
        EngineFixture::SetUp();
        // The process id and the test name keep test processes running side by side apart. A
        // folder left by an earlier run under the same name is removed first.
        sandbox =
            std::filesystem::temp_directory_path() / ("question_draw_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(sandbox);
        std::filesystem::create_directories(sandbox / "data");
        eng->services().dataPath = (sandbox / "data").string();
        eng->services().packagePath = (sandbox / "app.pak").string();
        DataBaseAccess::reset();
        Logs::isDebug = true;
        // The sink holds a pointer to this object, so it must be taken out again before the
        // fixture is destroyed.
        previousSink = engine::log::setSink([this](engine::log::Level level, const std::string& text) {
            log.push_back({level, text});
        });
    }
    void TearDown() override {
        Logs::isDebug = true;  // a test that turned the debug lines off must not keep them off for the next
        // From here the steps of SetUp are undone from last to first: the sink, then
        // DataBaseAccess, then the folder, and the engine at the end.
        engine::log::setSink(previousSink);
        DataBaseAccess::reset();
        std::filesystem::remove_all(sandbox);
        EngineFixture::TearDown();
    }

    // A question whose texts name its id, so a line tells which row was drawn.
    static Question q(int id, int tematrivial, int dificultat, std::string right = "") {
        // q(7, 3, 2) gives "Question 7?", "Right 7" and "Wrong 7" under "topic3". An empty right
        // answer cannot be asked for, because it selects the default text.
        const std::string n = std::to_string(id);
        return {id,
                "topic" + std::to_string(tematrivial),
                tematrivial,
                dificultat,
                "Question " + n + "?",
                right.empty() ? "Right " + n : right,
                "Wrong " + n};
    }

    // writeArchive writes to a path, so the pack makes a detour through a temporary file. Its name
    // holds the process id alone and is used again by the next call, hence the removal once the
    // bytes are read.
    static Bytes packBytes(const std::vector<Question>& rows, const std::string& code = "EN") {
        const auto zip = std::filesystem::temp_directory_path() / ("pack_" + std::to_string(::getpid()) + ".zip");
        QuestionPack::writeArchive(zip.string(), code + ".rar", rows);
        std::ifstream in(zip, std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(in)), {});
        std::filesystem::remove(zip);
        return bytes;
    }

    // The app package with these entries under assets/.
    void writePackage(const std::vector<std::pair<std::string, Bytes>>& assets) {
        std::vector<std::pair<std::string, Bytes>> entries;
        for (const auto& [name, bytes] : assets) entries.push_back({"assets/" + name, bytes});
        std::string error;
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(engine::writeZip(eng->services().packagePath, entries).error(), "");
    }
    void writePackage(const std::vector<Question>& rows, const std::string& code = "EN") {
        writePackage({{code + ".zip", packBytes(rows, code)}});
    }

    bool logged(const std::string& text) const {
        for (const auto& l : log)
            if (l.second.find(text) != std::string::npos) return true;
        return false;
    }
    // Counts lines, not occurrences: a line that holds the text twice adds one.
    size_t loggedCount(const std::string& text) const {
        size_t n = 0;
        for (const auto& l : log)
            if (l.second.find(text) != std::string::npos) ++n;
        return n;
    }

    std::filesystem::path sandbox;
    // Nothing here empties the list, so a count covers all lines since SetUp.
    std::vector<std::pair<engine::log::Level, std::string>> log;
    engine::log::Sink previousSink;
};
