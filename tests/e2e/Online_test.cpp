// The real player, headless, against the maker's notice server (and a hostile one) on loopback.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Handed to posix_spawn so that the notice server inherits the test's environment.
extern char** environ;

#include "src/online/ClaimedPng.h"
#include "support/StoredValue.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// A file that cannot be opened gives an empty string, so a caller may poll for output that is not
// there yet.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines come without their line ends, and a missing file gives an empty list.
Lines linesOf(const fs::path& p) {
    Lines out;
    std::ifstream in(p);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// lumetto-notice-server on a free loopback port, its requests in its standard output.
class NoticeServer {
public:
    // Lays out the server's files, starts it with its output going to files, and waits until it
    // reports its port. port() stays 0 when no port was reported in time, so the tests assert on
    // it before they use base().
    NoticeServer(const fs::path& dir, const std::string& noticesJson) : dir_(dir) {
        fs::create_directories(dir / "img");
        fs::create_directories(dir / "moregames");
        // The notices file is in place before the server is started on it.
        publish(noticesJson);
        std::ofstream(dir / "moregames" / "games.txt") << "Quizmo;com.zorvan.quizmo\nWordz;com.zorvan.wordz\n";
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // Descriptors 1 and 2 are opened in the child only. The port and the requests are later
        // read from server.out, the reasons for refused notices from server.err.
        posix_spawn_file_actions_addopen(&fa, 1, (dir / "server.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, (dir / "server.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Named strings, because argv holds pointers into them that must stay valid until
        // posix_spawn has returned.
        const std::string notices = (dir / "notices.json").string(), images = (dir / "img").string(),
                          more = (dir / "moregames").string();
        // Port 0 lets the system pick a free one, so tests running at the same time do not
        // collide. The list has to end with a null pointer.
        const char* argv[] = {LUMETTO_NOTICE_SERVER, "--notices",  notices.c_str(), "--images", images.c_str(),
                              "--moregames",         more.c_str(), "--port",        "0",        nullptr};
        posix_spawn(&pid_, LUMETTO_NOTICE_SERVER, &fa, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&fa);
        // Up to 500 waits of 10 ms, about 5 seconds, ending as soon as the port is known.
        for (int i = 0; i < 500 && port_ == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const std::string out = slurp(dir / "server.out");
            const size_t at = out.find("listening on http://127.0.0.1:");
            // 30 is the length of the text searched for, so atoi starts at the port's first digit
            // and stops at the line end.
            if (at != std::string::npos) port_ = std::atoi(out.c_str() + at + 30);
        }
    }
    // The guard matters because pid_ starts at -1, and kill with -1 signals every process the user
    // may signal. waitpid reaps the server, so it is gone before the fixture removes its
    // directory.
    ~NoticeServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Publishing is editing the file; a later mtime makes the server read it again.
    void publish(const std::string& json) {
        const fs::path f = dir_ / "notices.json";
        std::ofstream(f) << json;
        // Shared by all servers of the process and moved on by 2 seconds a call, so two quick
        // publishes still get different times, even where the file system keeps whole seconds
        // only.
        static auto stamp = fs::file_time_type::clock::now();
        stamp += std::chrono::seconds(2);
        fs::last_write_time(f, stamp);
    }
    void image(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / "img" / name, std::ios::binary) << bytes;
    }
    // The poll requests the server answered, in order.
    Lines polls() const {
        // Drops the leading "GET " and what follows the last space of the log line: "GET
        // /notification?a=b 200" gives "/notification?a=b".
        Lines out;
        for (auto& l : linesOf(dir_ / "server.out"))
            if (l.rfind("GET /notification?", 0) == 0) out.push_back(l.substr(4, l.rfind(' ') - 4));
        return out;
    }
    Lines requests() const { return linesOf(dir_ / "server.out"); }

private:
    fs::path dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// status is what std::system returns, a wait status in which 0 is a normal exit with code 0. log
// holds standard output and standard error together.
struct PlayerRun {
    int status = -1;
    Lines shots;  // screenshot file names
    std::string log;
};

class OnlineRun : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("lumetto-online-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "bin");
        data = root / "D";
        // Headless runs log the URLs they are handed and start no xdg-open: this one would tell.
        std::ofstream(root / "bin" / "xdg-open")
            << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (root / "spawned.txt").string() << "'\n";
        // Without the execute bit the search along PATH would pass over this script and could find
        // the system's own xdg-open.
        fs::permissions(root / "bin" / "xdg-open", fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(root); }

    // `more`: further members of the configuration, each after a comma.
    void configure(const std::string& base, const std::string& more = "") {
        // Replaces the whole file, so a test can call this again with another server, and the next
        // start reads the new addresses.
        std::ofstream(root / "config.json")
            << "{\"pathNotification\": \"" << base << "/notification\", \"URL_IMAGE\": \"" << base
            << "/img/\", \"moreGamesServer\": \"" << base << "\"" << more << "}";
    }
    // One start of the game; args as on the command line.
    PlayerRun start(const std::string& args = "--seconds 2") {
        // Numbered from S1 on, one directory a start, so that shots lists only the pictures of
        // this start.
        const fs::path shots = root / ("S" + std::to_string(++runs));
        fs::create_directories(shots);
        // The test's bin directory comes first in PATH, ahead of an installed xdg-open. The log
        // file is written anew at each start.
        const std::string cmd = "PATH='" + (root / "bin").string() +
                                "':\"$PATH\" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + LUMETTO_PLAYER +
                                "' --headless --system-language en --data-dir '" + data.string() + "' --config '" +
                                (root / "config.json").string() + "' --screenshot-dir '" + shots.string() + "' " +
                                args + " > '" + (root / "player.log").string() + "' 2>&1";
        PlayerRun r;
        r.status = std::system(cmd.c_str());
        for (auto& e : fs::directory_iterator(shots)) r.shots.push_back(e.path().filename().string());
        // Directory iteration has no fixed order; sorting makes the list repeatable.
        std::sort(r.shots.begin(), r.shots.end());
        r.log = slurp(root / "player.log");
        // Adds the rest of the line after each "url: open ", 10 characters long, to urls. The list
        // is not cleared between starts, so a test reads the newest with opened().back(). A last
        // line without a line end is taken to the end of the log.
        for (size_t at = 0; (at = r.log.find("url: open ", at)) != std::string::npos;) {
            const size_t from = at + 10, end = r.log.find('\n', from);
            urls.push_back(r.log.substr(from, end == std::string::npos ? std::string::npos : end - from));
            at = from;
        }
        return r;
    }
    static bool has(const PlayerRun& r, const std::string& suffix) {
        // The name has to be longer than the suffix, so a file named exactly like the suffix does
        // not count.
        for (auto& s : r.shots)
            if (s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0)
                return true;
        return false;
    }
    std::string pref(const std::string& key) { return storedValue(data / "prefs.db", key).value_or(""); }
    // Writes straight into the store between two starts, while no player has it open. The type
    // picks how the value is bound: "float" as a double, "int" through std::stoi, anything else as
    // text. A number too large for 32 bits, such as the DialogNoti mark, therefore goes in as a
    // string. The asserts leave this function only, not the calling test.
    void setPref(const std::string& key, const std::string& type, const std::string& value) {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open((data / "prefs.db").c_str(), &h), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(
            sqlite3_prepare_v2(h, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?, ?, ?)", -1, &st, nullptr),
            SQLITE_OK);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, type.c_str(), -1, SQLITE_TRANSIENT);
        if (type == "float")
            sqlite3_bind_double(st, 3, std::stod(value));
        else if (type == "int")
            sqlite3_bind_int(st, 3, std::stoi(value));
        else
            sqlite3_bind_text(st, 3, value.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        sqlite3_close(h);
    }
    // The URLs handed to the opener, over every start so far.
    Lines opened() const { return urls; }
    bool spawnedAnOpener() const { return fs::exists(root / "spawned.txt"); }

    fs::path root, data;
    Lines urls;
    int runs = 0;
};

// The start of a --press option. The caller adds the button's name and the second, as in
// "Button2@1".
const char* kPress = "--press DialogNotification/Body/ImageBackground/Buttons2/";

}  // namespace

// The steps build on one another and on the same store. A start shows the notice an earlier start
// stored and brings the one for the next, so a newly published notice needs two starts to be seen.
TEST_F(OnlineRun, AStoredNoticeIsShownAtTheNextStartAndItsButtonsDoWhatTheySay) {
    NoticeServer server(root / "server",
                        R"({"notices": [{"language": "*", "id": "n 7&x", "type": 7, "package": "com.zorvan.other",
        "message": "Lumetto Live: https://zorvan.example.org/live?from=app", "image": "live.png"}]})");
    ASSERT_GT(server.port(), 0);
    configure(server.base());

    // First start: a poll as built (the values escaped), nothing shown, the notice stored.
    PlayerRun first = start();
    ASSERT_EQ(first.status, 0) << first.log;
    EXPECT_FALSE(has(first, "-DialogNotification.png"));
    // An assert, since the next line reads the first element.
    ASSERT_EQ(server.polls().size(), 1u);
    // lastDialogId is empty because no notice has been stored yet.
    EXPECT_EQ(server.polls()[0],
              "/notification?package=com.zorvan.lumetto&platform=LinuxPlayer&language=en"
              "&lastDialogId=&version=010&lang=en");
    // The fields are joined by semicolons: id, type, package, message, image and an empty last
    // one. The notice's language is not among them.
    EXPECT_EQ(pref("text_information2"),
              "n 7&x;7;com.zorvan.other;Lumetto Live: https://zorvan.example.org/live?from=app;live.png;");
    EXPECT_EQ(pref("firts_time_open_app"), "1");

    // Second start: shown; its main button hands the link to the URL opener. The poll sends the id escaped.
    PlayerRun second = start(std::string(kPress) + "Button2@1 --seconds 2");
    ASSERT_EQ(second.status, 0) << second.log;
    EXPECT_TRUE(has(second, "-DialogNotification.png"));
    // Only the address after the ": " of the message reaches the opener.
    EXPECT_EQ(opened(), Lines{"https://zorvan.example.org/live?from=app"});
    // In the id "n 7&x" the space becomes %20 and the ampersand %26; left as it is, the ampersand
    // would end the parameter early.
    EXPECT_NE(server.polls().back().find("&lastDialogId=n%207%26x&"), std::string::npos) << server.polls().back();

    // A type 3 notice: "later" keeps it hidden for the rest of the day.
    server.publish(
        R"({"notices": [{"id": "30", "type": 3, "package": "com.zorvan.quizmo", "message": "Try Quizmo", "image": "q.png"}]})");
    start();  // brings it; the type 7 notice is still the one shown
    // Shows the type 3 notice the start before brought; Button1 is its "later".
    PlayerRun later = start(std::string(kPress) + "Button1@1 --seconds 2");
    EXPECT_TRUE(has(later, "-DialogNotification.png"));
    EXPECT_NE(pref("DialogNoti"), "0");
    EXPECT_FALSE(has(start(), "-DialogNotification.png"));

    // The day mark put back by a day: shown again; "download" marks it never again and opens its store page.
    setPref("DialogNoti", "string", std::to_string(std::stoll(pref("DialogNoti")) - 864000000000LL));
    // The mark is a day old now, so the notice may show again, and Button2 is pressed this time.
    PlayerRun download = start(std::string(kPress) + "Button2@1 --seconds 2");
    EXPECT_TRUE(has(download, "-DialogNotification.png"));
    // The key joins the package and the notice's id, here com.zorvan.quizmo and 30.
    EXPECT_EQ(pref("NO_MOREcom.zorvan.quizmo30"), "1");
    EXPECT_EQ(opened().back(), "https://play.google.com/store/apps/details?id=com.zorvan.quizmo");
    // With the day mark at 0, only the "never again" mark is left to keep the notice hidden.
    setPref("DialogNoti", "string", "0");
    EXPECT_FALSE(has(start(), "-DialogNotification.png"));
}

// The report entry of the menu hands the opener its e-mail; headless, that is a log line, and no
// browser or mail program is started.
TEST_F(OnlineRun, HeadlessRunsLogTheUrlsTheyOpenAndStartNoOpener) {
    std::ofstream(root / "config.json") << "{}";
    PlayerRun r = start("--press ButtonMenu@1 --press VerticalLayout/ButtonSendMail@2 --seconds 3");
    ASSERT_EQ(r.status, 0) << r.log;
    ASSERT_EQ(opened().size(), 1u) << r.log;
    // rfind with position 0 tests the beginning only, so the address must start with "mailto:".
    EXPECT_EQ(opened()[0].rfind("mailto:", 0), 0u) << opened()[0];
    // The script in the test's bin directory would have created the file looked for here.
    EXPECT_FALSE(spawnedAnOpener());
}

// Each notice the game would refuse or show broken is left out with its reason; the good one is answered.
TEST_F(OnlineRun, TheServerLeavesOutNoticesTheGameWouldRefuseOrCut) {
    // The good notice stands last, so the server has to pass over the five before it to answer
    // with it.
    NoticeServer server(root / "server", R"json({"notices": [
        {"id": "71", "type": 7, "package": "com.a", "message": "Live: https://zorvan.example.org/live#now"},
        {"id": "73", "type": 7, "package": "com.a", "message": "Live: javascript:alert(1)"},
        {"id": "74", "type": 7, "package": "com.a", "message": "Live: now: https://zorvan.example.org/live"},
        {"id": "75", "type": 1, "package": "com.a", "message": "Quizmo", "image": "../secret.png"},
        {"id": "76", "type": 1, "package": "com.a", "message": "Quizmo", "image": "promo/a.png"},
        {"id": "72", "type": 7, "package": "com.a", "message": "Live: https://zorvan.example.org/live"}]})json");
    ASSERT_GT(server.port(), 0);
    // Asks the server directly, without the player, because the choice is made on the server's
    // side.
    httplib::Client client("127.0.0.1", server.port());
    auto r = client.Get("/notification?language=en&lastDialogId=");
    ASSERT_TRUE(r);
    // The answer is a list of six strings: the type number comes as text, and the absent image as
    // an empty string.
    EXPECT_EQ(r->body, R"(["72","7","com.a","Live: https://zorvan.example.org/live","",""])");
    // A web build served from elsewhere may read it.
    EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "*");
    const std::string err = slurp(root / "server" / "server.err");
    // Pairs a notice's place in the list, counted from 1, with the reason expected for it.
    for (const auto& [n, why] : {std::pair<const char*, const char*>{"1", "holds a \"#\""},
                                 {"2", "not an http or https address"},
                                 {"3", "holds a second \": \""},
                                 {"4", "not a plain file name"},
                                 {"5", "not a plain file name"}}) {
        SCOPED_TRACE(n);
        // The " in" after the number keeps a search for notice 1 from matching notice 10.
        const size_t at = err.find(std::string("notice ") + n + " in");
        ASSERT_NE(at, std::string::npos) << err;
        // Only the rest of this line is searched, so a reason given for another notice does not
        // count.
        EXPECT_NE(err.substr(at, err.find('\n', at) - at).find(why), std::string::npos) << err;
    }
}

TEST_F(OnlineRun, TheRatePromptComesAtTheEighthStartTwoDaysOnAndGivesWayToANotice) {
    NoticeServer server(root / "server", R"({"notices": []})");
    ASSERT_GT(server.port(), 0);
    configure(server.base());
    // Seven starts on the first day, one short of the count the prompt waits for.
    for (int i = 1; i <= 7; ++i) {
        PlayerRun r = start("--seconds 1");
        ASSERT_EQ(r.status, 0) << r.log;
        EXPECT_FALSE(has(r, "-DialogRateUs.png")) << "start " << i;
    }
    EXPECT_EQ(pref("LaunchCount1"), "7");
    // The 8th start the same day: too soon.
    EXPECT_FALSE(has(start("--seconds 1"), "-DialogRateUs.png"));
    // Two days after the first start (the first start moved back, as the clock would have moved on).
    const double first = std::stod(pref("FirtsLaunch"));
    // Two days of 86400 seconds. The value is written as a float, the form in which it was just
    // read.
    setPref("FirtsLaunch", "float", std::to_string(first - 2 * 86400.0));
    EXPECT_TRUE(has(start("--seconds 1"), "-DialogRateUs.png"));
    // The start that came too soon was counted as well: 7, then 8, then 9.
    EXPECT_EQ(pref("LaunchCount1"), "9");

    // A notice shown at a start keeps the prompt away; closed for today, the prompt is back.
    server.publish(R"({"notices": [{"id": "5", "type": 5, "package": "com.zorvan.lumetto", "message": "Hello"}]})");
    start("--seconds 1");  // brings the notice (and shows the prompt: no notice yet)
    // Button1 closes the notice for today, which clears the way for the prompt at the next start.
    PlayerRun withNotice = start(std::string(kPress) + "Button1@1 --seconds 2");
    EXPECT_TRUE(has(withNotice, "-DialogNotification.png"));
    EXPECT_FALSE(has(withNotice, "-DialogRateUs.png"));
    PlayerRun after = start("--press DialogRateUs/Body/ImageBackground/Buttons/ButtonNoThanks@1 --seconds 2");
    EXPECT_FALSE(has(after, "-DialogNotification.png"));
    EXPECT_TRUE(has(after, "-DialogRateUs.png"));
    // Declining puts the count back to 0.
    EXPECT_EQ(pref("LaunchCount1"), "0");
}

TEST_F(OnlineRun, AutoplayAnswersTheDialogsAsAPlayerWouldAndPlaysOn) {
    NoticeServer server(
        root / "server",
        R"({"notices": [{"id": "1", "type": 1, "package": "com.zorvan.lumetto", "message": "Update"}]})");
    ASSERT_GT(server.port(), 0);
    configure(server.base());
    // Only brings the notice; the autoplay start below is the one that meets the dialog.
    start("--seconds 1");
    PlayerRun r = start("--autoplay 1 --accuracy 0 --seed 3");
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_TRUE(has(r, "-DialogNotification.png"));
    // No --mode is given, so mode 7 is the one autoplay takes by itself. The line also proves that
    // play went on after the dialog.
    EXPECT_NE(r.log.find("game 1: mode 7"), std::string::npos) << r.log;
    // Its only button is "download": the store page went to the URL opener.
    EXPECT_EQ(opened(), Lines{"https://play.google.com/store/apps/details?id=com.zorvan.lumetto"});
}

TEST_F(OnlineRun, HeadlessRunsAskTheMakersServersNothingUnlessTheConfigurationSaysSo) {
    std::ofstream(root / "config.json") << "{}";
    PlayerRun r = start("--seconds 1");
    ASSERT_EQ(r.status, 0) << r.log;
    // Neither a poll in the log nor a stored notice: with an empty configuration the player has no
    // address to ask.
    EXPECT_EQ(r.log.find("/notification?"), std::string::npos) << r.log;
    EXPECT_EQ(pref("text_information2"), "");
}

namespace {

// A server that answers the poll with whatever the test wants, or never answers at all.
class HostileServer {
public:
    // Returns once the server accepts connections. The poll function is copied into the handler
    // and runs on the server's threads, so what it shares with the test has to be synchronised.
    explicit HostileServer(std::function<void(const httplib::Request&, httplib::Response&)> poll) {
        server_.Get("/notification", [poll](const httplib::Request& q, httplib::Response& r) { poll(q, r); });
        // image is looked up at the moment of the request, so a test can set it after
        // construction, as long as it does so before the player starts.
        server_.Get(R"(/img/(.+))", [this](const httplib::Request& q, httplib::Response& r) {
            if (image)
                r.set_content(*image, "image/png");
            else
                r.status = 404;
        });
        // One request a connection, so no idle connection is left for the server to wait on when
        // it stops.
        server_.set_keep_alive_max_count(1);
        // Binding comes before the thread, so that the port is known here and base() is right from
        // the start.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until stop, hence the thread of its own. The wait below keeps
        // the destructor from calling stop before the loop has begun.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    // stop ends the loop and join waits for it; destroying a thread that is still joinable would
    // terminate the test program. A handler still at work holds this up.
    ~HostileServer() {
        server_.stop();
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Without a value, requests for an image get a 404.
    std::optional<std::string> image;

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace

TEST_F(OnlineRun, AHostileServerLeavesTheGameRunningItsMemoryBoundedAndTheNoticeAsItWas) {
    // A notice already in the store, in its stored form; a bad answer must not replace it.
    const std::string kept = "5;5;com.a;Hi;;";
    struct Case {
        const char* name;
        std::function<void(const httplib::Request&, httplib::Response&)> poll;
        std::optional<std::string> image;
    };
    // Set by the test's thread and read in a handler on a server thread, hence atomic.
    std::atomic<bool> release{false};
    const Case cases[] = {
        {"a body of 64 MB", [](auto&, auto& r) { r.set_content(std::string(64u << 20, 'x'), "text/plain"); }, {}},
        {"a notice of 3 MB",
         [](auto&, auto& r) {
             // The six fields are well formed and the message alone has 3145728 characters, so its
             // size is what sets this answer apart.
             r.set_content("[\"1\",\"1\",\"p\",\"" + std::string(3u << 20, 'm') + "\",\"\",\"\"]", "text/plain");
         },
         {}},
        {"an image claiming 60000 x 60000",
         [](auto&, auto& r) { r.set_content(R"(["31","3","com.b","Other game","huge.png",""])", "text/plain"); },
         claimedPng(60000, 60000, 4000)},
        {"a body that is not the format",
         [](auto&, auto& r) { r.set_content("<html><h1>Service Unavailable</h1></html>", "text/html"); },
         {}},
        {"a connection that hangs",
         [&release](auto&, auto& r) {
             // Holds the answer for up to 600 times 100 ms, a minute, far past the 2 seconds the
             // configuration allows a request. release ends the wait early.
             for (int i = 0; i < 600 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
             r.set_content("[]", "text/plain");
         },
         {}},
    };
    std::ofstream(root / "config.json") << "{}";
    start("--seconds 1");  // an installation that has opened the game before
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for this round, since the round before left it true and the hanging case would
        // then answer at once.
        release = false;
        // A new server for each case, stopped at the end of the round.
        HostileServer server(c.poll);
        server.image = c.image;
        configure(server.base(), R"(, "requestTimeoutSeconds": 2)");
        // For the image case the notice naming huge.png is stored beforehand, so this very start
        // has it to show and its image to fetch. The other cases begin with the notice to be kept.
        setPref("text_information2", "string", c.image ? "31;3;com.b;Other game;huge.png;" : kept);
        PlayerRun r = start("--seconds 2");
        EXPECT_EQ(r.status, 0) << r.log.substr(0, 2000);
        // The store holds the same notice as before the start.
        EXPECT_EQ(pref("text_information2"), c.image ? "31;3;com.b;Other game;huge.png;" : kept);
        // The server's destructor at the end of this round waits for its handler, which would
        // otherwise sleep on for the rest of its minute.
        release = true;
    }
    // RUSAGE_CHILDREN gives the peak of the largest child waited for, not a sum, so one player
    // over 409600 kB in any round is enough to fail. At 4 bytes a pixel the claimed image alone
    // would take 14.4 GB.
    rusage use{};
    getrusage(RUSAGE_CHILDREN, &use);
    EXPECT_LT(use.ru_maxrss, 400 * 1024) << "largest player, in kB";  // the 64 MB body is never held whole
}
