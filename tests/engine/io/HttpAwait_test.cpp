// Timed sequences that wait for HTTP answers, against a loopback server.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/io/HttpClient.h"
#include "engine/scene/Registry.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Starts coroutines on a scene component that await an HTTP answer, and checks against a loopback
// httplib server when the answer arrives and what happens when the wait is cut short. The fixture
// has the server running before it loads a scene with one Fetcher under Panel; the tests then
// advance frames or poll the client by hand. Fetcher stores an answer only after its await
// resumes, so a sequence ended mid-wait leaves the list empty. The server's handlers run on other
// threads and exchange two atomic flags with the test.
class Fetcher : public Component {
public:
    std::vector<HttpResponse> answers;
    uint64_t askedAt = 0, answeredAt = 0;
    Task fetch(std::string url) {
        askedAt = context().time().frameCount;
        HttpResponse r = co_await context().http().fetch(url);
        // Read after the await resumes, so answeredAt - askedAt is the number of frames the wait
        // took: asked in frame 10 and resumed in frame 11 gives 1.
        answeredAt = context().time().frameCount;
        answers.push_back(std::move(r));
    }
    // The request made by a sequence this one awaits.
    Task fetchInside(std::string url) { co_await fetch(std::move(url)); }
};
LUMETTO_COMPONENT(Fetcher) {}

class HttpAwaitTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        server.Get("/hello",
                   [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            entered = true;
            // Holds the answer until released is set, but for at most 500 sleeps of 10 ms, about 5
            // seconds, so a failed test cannot block the handler for good.
            for (int i = 0; i < 500 && !released; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
        load(R"({"objects": [{"name": "Panel", "children": [{"name": "F", "components": [{"type": "Fetcher"}]}]}]})");
        frames(1);
    }
    void TearDown() override {
        // Must come first: a handler still inside /slow leaves its loop, so join() need not wait
        // out the rest of its 5 seconds.
        released = true;
        EngineFixture::TearDown();
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    Fetcher* fetcher() { return comp<Fetcher>("Panel/F"); }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<bool> entered{false}, released{false};
};

TEST_F(HttpAwaitTest, TheAnswerComesBackIntoTheSequenceInTheNextFrame) {
    struct Case {
        const char* path;
        HttpResponse::Outcome outcome;
        long status;
        const char* body;
    };
    for (const Case& c : {Case{"/hello", HttpResponse::Outcome::Success, 200, "hello"},
                          Case{"/missing", HttpResponse::Outcome::HttpError, 404, ""}}) {
        SCOPED_TRACE(c.path);
        fetcher()->answers.clear();
        fetcher()->startCoroutine(fetcher()->fetchInside(url(c.path)));
        // Headless on the manual clock the frame waits for the loopback answer: always the next one.
        frames(1);
        ASSERT_EQ(fetcher()->answers.size(), 1u);
        EXPECT_EQ(fetcher()->answeredAt, fetcher()->askedAt + 1);
        EXPECT_EQ(fetcher()->answers[0].outcome, c.outcome);
        EXPECT_EQ(fetcher()->answers[0].status, c.status);
        EXPECT_EQ(fetcher()->answers[0].text(), c.body);
    }
    EXPECT_EQ(eng->http().pending(), 0u);
}

TEST_F(HttpAwaitTest, EndingTheSequenceMidWaitCancelsTheRequest) {
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    const std::vector<Case> cases = {
        {"component destroyed", [this] { eng->destroy(fetcher()); }},
        {"object destroyed", [this] { eng->destroy(find("Panel")); }},
        {"object deactivated", [this] { find("Panel")->setActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(R"({"objects": [{"name": "Panel", "children": [{"name": "F", "components": [{"type": "Fetcher"}]}]}]})");
        frames(1);
        // Both flags keep their values from the previous case. A stale entered would end the
        // polling loop before this request had reached the handler.
        entered = false;
        released = false;
        // Two of the cases destroy the component, so the check after the frames tests this handle
        // before using it.
        Ref<Fetcher> f(fetcher());
        f->startCoroutine(f->fetchInside(url("/slow")));
        // Drive the transfer by hand until the server is inside the handler: the request is in flight.
        for (int i = 0; i < 2000 && !entered; ++i) {
            eng->http().poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(entered);
        ASSERT_EQ(eng->http().pending(), 1u);
        c.end();
        // Checked while the handler is still held, so the count can drop only through the ending
        // of the sequence, not through a finished answer.
        EXPECT_EQ(eng->http().pending(), 0u);
        released = true;
        frames(3);
        if (f) {
            EXPECT_TRUE(f->answers.empty());
        }
        EXPECT_EQ(eng->scheduler().pending(), 0u);
    }
}

}  // namespace
