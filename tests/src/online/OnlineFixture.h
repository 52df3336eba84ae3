/*
 * Runs a real HTTP server on the local machine so that the dialogs' requests travel the whole
 * client path. SetUp points the settings at that server and fixes the clock; a test then chooses
 * the answers, calls start() to build the screen and wait for the replies, and looks at the
 * dialogs, the stored settings or the recorded requests. The server answers on threads of its own,
 * so one mutex guards the answers and the record.
 */
#pragma once
// A loopback notice service for the online components' tests, and a start screen holding them.
#include <httplib.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/Config.h"
#include "common/Logs.h"
#include "engine/core/Log.h"
#include "engine/io/HttpClient.h"
#include "i18n/Idioma.h"
#include "online/DialogNotification.h"
#include "online/DialogRateUs.h"
#include "support/EngineFixture.h"

// The notice dialog and the rate prompt as the start screen lays them out, reduced to what they address.
inline const char* kOnlineScreen = R"({"objects": [{"name": "Canvas", "rect": {"stretch": true}, "children": [
  {"name": "DialogNotification", "rect": {"stretch": true}, "components": [{"type": "DialogNotification"}],
   "children": [{"name": "Body", "active": false, "rect": {"stretch": true}, "children": [
     {"name": "ImageBackground", "rect": {"stretch": true}, "children": [
       {"name": "PanelVertical", "rect": {"stretch": true}, "children": [
         {"name": "PanelSubtitle", "rect": {"pos": [0, -600], "size": [900, 400]}, "children": [
           {"name": "ImageTitleMessage", "components": [{"type": "Image"}]},
           {"name": "TextTitleMessage", "components": [{"type": "Text"}]}]},
         {"name": "TextMessage", "rect": {"pos": [0, 0], "size": [900, 400]}, "components": [{"type": "Text"}]}]},
       {"name": "Buttons2", "rect": {"pos": [0, 600], "size": [1000, 150]}, "children": [
         {"name": "Button0", "rect": {"size": [300, 150]}, "components": [{"type": "Image"}, {"type": "Button"}],
          "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
         {"name": "Button1", "rect": {"size": [300, 150]}, "components": [{"type": "Image"}, {"type": "Button"}],
          "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
         {"name": "Button2", "rect": {"size": [300, 150]}, "components": [{"type": "Image"}, {"type": "Button"}],
          "children": [{"name": "Text", "components": [{"type": "Text"}]}]}]}]}]}]},
  {"name": "DialogRateUs", "rect": {"stretch": true}, "components": [{"type": "DialogRateUs", "body": "Canvas/DialogRateUs/Body"}],
   "children": [{"name": "Body", "active": false, "rect": {"stretch": true}, "children": [
     {"name": "ImageBackground", "rect": {"stretch": true}, "children": [
       {"name": "Buttons", "rect": {"pos": [0, 300], "size": [1000, 150]}, "children": [
         {"name": "ButtonNoThanks", "rect": {"pos": [-250, 0], "size": [400, 150]}, "components": [{"type": "Image"}, {"type": "Button"}]},
         {"name": "ButtonRateNow", "rect": {"pos": [250, 0], "size": [400, 150]}, "components": [{"type": "Image"}, {"type": "Button"}]}]}]}]}]}]}]})";

// Answers the notice poll, the images and the games list with whatever the test sets, and records
// every request target.
class NoticeService {
public:
    // The routes are in place before the port is bound, and the constructor returns only once the
    // server is running. A test can therefore use base() and send requests at once.
    NoticeService() {
        server_.Get("/notification", [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on the server's threads while the test thread may be changing the
            // answers. The target is recorded first, so requests that get an error status are
            // listed too.
            std::lock_guard<std::mutex> lock(m_);
            targets_.push_back(req.target);
            res.status = noticeStatus;
            res.set_content(notice, "application/json");
        });
        server_.Get(R"(/img/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(m_);
            targets_.push_back(req.target);
            auto it = images.find(req.matches[1]);
            if (it == images.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "image/png");
        });
        server_.Get("/APPS/RADOZUROZ/moregames/games.txt", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(m_);
            targets_.push_back(req.target);
            res.status = gamesStatus;
            res.set_content(games, "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    // stop() makes the listening call return so that join() can finish; destroying a thread that
    // was not joined would end the process.
    ~NoticeService() {
        server_.stop();
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> targets() {
        std::lock_guard<std::mutex> lock(m_);
        return targets_;
    }
    // The change runs with the mutex held, so a request sees several fields changed together or
    // not at all. It must not call set() or targets() itself: the mutex is not recursive and would
    // deadlock.
    void set(std::function<void()> change) {
        std::lock_guard<std::mutex> lock(m_);
        change();
    }
    // Guarded by set(): what the next requests get.
    std::string notice = "[]";
    std::map<std::string, std::string> images;
    std::string games;
    int gamesStatus = 200;
    int noticeStatus = 200;

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex m_;
    std::vector<std::string> targets_;
};

class OnlineFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Config::reset();
        Config::set("pathNotification", service.base() + "/notification");
        Config::set("URL_IMAGE", service.base() + "/img/");
        prefs().setString("IDIOMA", "en");
        Idioma::resetTranslations();
        // These flags are static and outlive a test, so a notice shown in one would otherwise
        // count as shown in the next.
        DialogNotification::debug = false;
        DialogNotification::shaMostrat = false;
        setNow(2024, 3, 10, 15, 0, 0);
    }
    // The clocks are static but capture this fixture, so they must be cleared before it is
    // destroyed.
    void TearDown() override {
        DialogNotification::clock = nullptr;
        DialogRateUs::clock = nullptr;
        DialogNotification::debug = false;
        Config::reset();
        EngineFixture::TearDown();
    }

    // Takes local time with ordinary numbers: 2024 and March become 124 and 2 in the tm, and -1
    // leaves daylight saving to mktime. The clocks read now at each call, so a test moves time by
    // assigning to it.
    void setNow(int y, int mon, int d, int h, int mi, int s) {
        std::tm t{};
        t.tm_year = y - 1900, t.tm_mon = mon - 1, t.tm_mday = d, t.tm_hour = h, t.tm_min = mi, t.tm_sec = s;
        t.tm_isdst = -1;
        now = std::mktime(&t);
        DialogNotification::clock = [this] { return now; };
        DialogRateUs::clock = [this] { return now; };
    }

    // Frames until nothing is in flight (the loopback service answers within wall time).
    void settle() {
        // Runs at least four frames, as i must pass 2, so that requests sent a little after
        // loading are waited for too. After 4000 rounds, four seconds or more of sleeping, it goes
        // on without failing. The two frames at the end give the replies' effects time to show.
        for (int i = 0; i < 4000; ++i) {
            frames(1);
            if (eng->http().pending() == 0 && i > 2) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        frames(2);
    }
    // One creation of the start screen, its requests answered.
    void start() {
        // Loading again stands for the next launch: the stored settings carry over, and so do the
        // static flags, which are reset only in SetUp.
        load(kOnlineScreen, "MainScene");
        settle();
    }
    engine::GameObject* body() { return find("Canvas/DialogNotification/Body"); }
    bool noticeShown() { return body() && body()->activeSelf(); }
    DialogNotification* notice() { return comp<DialogNotification>("Canvas/DialogNotification"); }
    bool wasLogged(const std::string& part) const {
        for (auto& [level, line] : logged)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    NoticeService service;
    std::time_t now = 0;
};
