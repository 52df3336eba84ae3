/*
 * Requests the list of further games from the fixture's test service and checks what reaches the
 * log, including the error and no-server cases. Each test sets the server and its answer first,
 * then opens a screen with the component and waits until the request has settled.
 */
#include "online/ReadMoreGames.h"

#include <gtest/gtest.h>

#include "src/online/OnlineFixture.h"

namespace {

const char* kScreen = R"({"objects": [{"name": "More", "components": [{"type": "ReadMoreGames"}]}]})";

class ReadMoreGamesTest : public OnlineFixture {
protected:
    std::vector<std::string> infoLines() {
        std::vector<std::string> out;
        for (auto& [level, line] : logged)
            if (level == engine::log::Level::Info) out.push_back(line);
        return out;
    }
    void open() {
        // Cleared before loading, so infoLines returns the lines of this opening and none from an
        // earlier one.
        logged.clear();
        load(kScreen);
        settle();
    }
};

}  // namespace

TEST_F(ReadMoreGamesTest, EveryLineOfTheListIsLoggedEvenAfterAFailedRequest) {
    Config::set("moreGamesServer", service.base() + "/");
    EXPECT_EQ(ReadMoreGames::getURL(), service.base() + "/APPS/RADOZUROZ/moregames/games.txt");
    EXPECT_EQ(ReadMoreGames::getURLImatge("a.png"), service.base() + "/APPS/RADOZUROZ/moregames/img/a.png");

    service.set([&] { service.games = "Quizmo;com.zorvan.quizmo\r\nWordz\n\nLast\n"; });
    open();
    // The text is split at "\n" alone. A "\r" stays on its line, blank lines are kept, and the
    // final line break yields one more empty entry, five in all.
    EXPECT_EQ(infoLines(), (std::vector<std::string>{"Quizmo;com.zorvan.quizmo\r", "Wordz", "", "Last", ""}));

    service.set([&] {
        service.games = "gone";
        service.gamesStatus = 404;
    });
    open();
    // The body of a 404 answer is logged like a normal list.
    EXPECT_EQ(infoLines(), std::vector<std::string>{"gone"});

    // The debug log off: the request is still made, nothing is written.
    Logs::isDebug = false;
    const size_t asked = service.targets().size();
    open();
    // Switched back before the checks, because the flag is static and would outlast this test.
    Logs::isDebug = true;
    EXPECT_EQ(service.targets().size(), asked + 1);
    EXPECT_TRUE(infoLines().empty());
}

TEST_F(ReadMoreGamesTest, WithoutAServerNothingIsAsked) {
    open();
    EXPECT_TRUE(service.targets().empty());
    EXPECT_EQ(ReadMoreGames::URL(), "");
}
