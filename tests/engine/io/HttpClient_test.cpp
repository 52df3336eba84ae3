/*
 * Checks an HTTP client for its outcomes, size limits, redirects, jar URLs, cancelling, quit
 * signals and the case of a missing libcurl. The fixture runs a loopback server on its own thread
 * and writes a small zip package; each test then makes its own client. Asynchronous requests are
 * queued with get() and driven by poll(), often through drain(), while getBlocking() returns its
 * answer directly. Several tests send the same URL both ways and require the same result. Handlers
 * run on other threads, so the state they share with a running test is atomic.
 */
#include "engine/io/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/core/Signals.h"
#include "engine/io/Zip.h"

namespace fs = std::filesystem;
using engine::HttpClient;
using engine::HttpResponse;
using Outcome = HttpResponse::Outcome;

namespace {

// Small on purpose, so that bodies just past the limit are cheap to make: /big and the packaged
// too-big.bin both have kLimit + 1 = 1001 bytes.
constexpr size_t kLimit = 1000;

// Returns once nothing is pending. Requests started by a callback along the way count too, so they
// are finished as well before it returns.
void drain(HttpClient& client) {
    // curl's own time-outs bound this loop.
    while (client.pending() > 0) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Short time-outs keep a stuck request from holding a test for much more than 5 seconds. Each call
// returns a fresh copy, so a test can change single options without affecting the others.
HttpClient::Options testOptions() {
    HttpClient::Options opt;
    opt.connectTimeoutMs = 2000;
    opt.totalTimeoutMs = 5000;
    opt.maxBodyBytes = kLimit;
    return opt;
}

// A loopback server on an ephemeral port, running for the fixture's lifetime.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nope", "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kLimit + 1, 'x'), "text/plain");
        });
        server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // No Content-Length: the limit has to be enforced while the body arrives.
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                const std::string chunk(300, 'y');
                // Four chunks of 300 bytes: the total is 900 after the third and 1200 after the
                // fourth, which is the one that crosses the limit of 1000.
                for (int i = 0; i < 4; ++i) sink.write(chunk.data(), chunk.size());
                sink.done();
                return true;
            });
        });
        server.Get("/two-mb", [](const httplib::Request&, httplib::Response& res) {
            // Chunked, so only the body's arrival can tell the client it is too large.
            res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
                const std::string chunk(64u << 10, 'z');
                // 32 chunks of 64 KiB make 2 MiB. The is_writable() check ends the loop early once
                // the client has hung up, as it does when its limit is reached.
                for (int i = 0; i < 32 && sink.is_writable(); ++i) sink.write(chunk.data(), chunk.size());
                sink.done();
                return true;
            });
        });
        server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        server.Get("/redirect-loop",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/redirect-loop"); });
        // Leads from HTTP to a local file, which the client has to refuse instead of returning the
        // file's contents.
        server.Get("/redirect-to-disk",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        // The loop looks at the flag every 50 ms for at most 100 rounds, about 5 seconds in all.
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Answers late, or when the test lets it go.
            for (int i = 0; i < 100 && !released; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            res.set_content("late", "text/plain");
        });
        // Same port, but the host is spelled localhost where the request said 127.0.0.1. That
        // makes it another host to the client, and the counter in /elsewhere shows whether the
        // redirect was followed.
        server.Get("/redirect-elsewhere", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://localhost:" + std::to_string(port) + "/elsewhere");
        });
        // A location starting with two slashes takes its scheme from the current URL but names a
        // host of its own, so a check that looks only for absolute URLs would miss the change of
        // host.
        server.Get("/redirect-elsewhere-no-scheme", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("//localhost:" + std::to_string(port) + "/elsewhere");
        });
        server.Get("/elsewhere", [this](const httplib::Request&, httplib::Response& res) {
            ++elsewhereAsked;
            res.set_content("elsewhere", "text/plain");
        });
        // 304 is below 400 and gives no location to follow, so a client that looked only for error
        // codes would take this answer and its body for a success.
        server.Get("/moved-with-body", [](const httplib::Request&, httplib::Response& res) {
            res.status = 304;
            res.set_content("[\"a\",\"b\"]", "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        // stop() is ignored until the server runs, so TearDown must not race the start.
        while (!server.is_running()) std::this_thread::yield();

        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("http_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        package = (dir / "package.zip").string();
        // One entry of 5 bytes, well within the limit, and one of 1001 bytes, just past it.
        ASSERT_EQ(engine::writeZip(package, {{"assets/Questions_ca.zip", {'P', 'K', 1, 2, 3}},
                                             {"assets/too-big.bin", std::vector<uint8_t>(kLimit + 1, 7)}})
                      .error(),
                  "");
    }
    void TearDown() override {
        // Set before stop() and join(), so that a /slow handler still waiting returns at its next
        // look at the flag instead of holding up the teardown.
        released = true;
        server.stop();
        thread.join();
        fs::remove_all(dir);
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    std::string jar(const std::string& zip, const std::string& entry) const {
        return "jar:file://" + zip + "!/" + entry;
    }

    httplib::Server server;
    std::atomic<bool> released{false};
    std::atomic<int> elsewhereAsked{0};  // requests that reached the other host
    std::thread thread;
    int port = 0;
    fs::path dir;
    std::string package;
};

// A port that is bound but not listening refuses connections, and nobody else can take it meanwhile.
struct ClosedPort {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    ClosedPort() {
        // Zeroed, so the port asked for is 0 and the system picks a free one; getsockname() then
        // reports which.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        // Converts from network to host byte order. If the bind failed this stays 0, which the
        // test rules out before it uses the port.
        port = ntohs(addr.sin_port);
    }
    ~ClosedPort() { ::close(fd); }
};

}  // namespace

TEST_F(HttpClientTest, OutcomesAreToldApartAsyncAndBlocking) {
    ClosedPort closed;
    ASSERT_GT(closed.port, 0);
    const struct {
        std::string url;
        Outcome outcome;
        // The last status received, even when the request fails later: 200 for a body that grew
        // too large, 302 for a redirect that was refused, 0 when no HTTP answer came at all.
        long status;
        std::string body;       // expected body, for outcomes that keep one
        std::string errorPart;  // expected in the error text otherwise
    } cases[] = {
        {url("/hello"), Outcome::Success, 200, "hello world", ""},
        {url("/redirect"), Outcome::Success, 200, "hello world", ""},
        {url("/missing"), Outcome::HttpError, 404, "nope", "404"},
        {url("/big"), Outcome::ConnectionError, 200, "", "larger than 1000 bytes"},
        {url("/big-chunked"), Outcome::ConnectionError, 200, "", "larger than 1000 bytes"},
        {url("/redirect-loop"), Outcome::ConnectionError, 302, "", "redirect"},
        {url("/redirect-to-disk"), Outcome::ConnectionError, 302, "", "file"},
        {"http://127.0.0.1:" + std::to_string(closed.port) + "/", Outcome::ConnectionError, 0, "", "127.0.0.1"},
        {"ftp://127.0.0.1/file", Outcome::ConnectionError, 0, "", "unsupported URL scheme 'ftp'"},
        {"gopher://127.0.0.1/", Outcome::ConnectionError, 0, "", "unsupported URL scheme"},
        {"127.0.0.1/hello", Outcome::ConnectionError, 0, "", "not an absolute URL"},
    };
    HttpClient client(package, testOptions());
    for (const auto& c : cases) {
        std::optional<HttpResponse> async;
        client.get(c.url, [&](const HttpResponse& r) { async = r; });
        // A callback from inside get() would run before the caller holds the request's id, so even
        // a URL that is refused at once must report its error later.
        EXPECT_FALSE(async) << "completed inside get(): " << c.url;
        drain(client);
        ASSERT_TRUE(async) << c.url;
        HttpResponse blocking = client.getBlocking(c.url);

        for (const HttpResponse* r : {&async.value(), &blocking}) {
            EXPECT_EQ(r->outcome, c.outcome) << c.url << ": " << r->error;
            EXPECT_EQ(r->ok(), c.outcome == Outcome::Success) << c.url;
            EXPECT_EQ(r->status, c.status) << c.url;
            EXPECT_EQ(r->text(), c.body) << c.url;
            if (!c.errorPart.empty()) {
                EXPECT_NE(r->error.find(c.errorPart), std::string::npos) << r->error;
            }
        }
    }
}

// Two requests for the same 2 MiB body share one client. One carries its own limit of 1 MiB and
// the other falls under the client's 32 MiB, so stopping the first must not disturb the second.
TEST_F(HttpClientTest, APerRequestLimitStopsTheTransferAtItsSize) {
    HttpClient::Options opt = testOptions();
    opt.maxBodyBytes = 32u << 20;
    HttpClient client("", opt);
    constexpr size_t kCap = 1u << 20;
    std::optional<HttpResponse> capped, whole;
    client.get(
        url("/two-mb"), [&](const HttpResponse& r) { capped = r; }, kCap);
    client.get(url("/two-mb"), [&](const HttpResponse& r) { whole = r; });
    drain(client);
    ASSERT_TRUE(capped && whole);
    EXPECT_EQ(capped->outcome, Outcome::ConnectionError);
    EXPECT_TRUE(capped->overLimit);
    EXPECT_TRUE(capped->body.empty());
    // Together with the next check this demands 524288 < received <= 1048576: the transfer ran on
    // towards the cap, neither failing early nor taking in all 2097152 bytes.
    EXPECT_LE(capped->received, kCap);
    EXPECT_GT(capped->received, kCap / 2);
    EXPECT_NE(capped->error.find("larger than 1048576 bytes"), std::string::npos) << capped->error;
    // Without one, the client's own limit holds.
    EXPECT_EQ(whole->outcome, Outcome::Success);
    EXPECT_EQ(whole->body.size(), 2u << 20);
}

// The client is given one package, but a jar URL may name any zip by its path, so a second archive
// is read too. Failures come back as connection errors with an empty body.
TEST_F(HttpClientTest, JarUrlsReadOutOfAZip) {
    const std::string otherZip = (dir / "other.zip").string();
    ASSERT_EQ(engine::writeZip(otherZip, {{"a/b.txt", {'o', 'k'}}}).error(), "");
    const struct {
        std::string url;
        bool ok;
        // The whole body when ok is true, otherwise a part of the error text.
        std::string bodyOrError;
    } cases[] = {
        {jar(package, "assets/Questions_ca.zip"), true, std::string("PK\x01\x02\x03", 5)},
        {jar(otherZip, "a/b.txt"), true, "ok"},
        {jar(package, "assets/Questions_xx.zip"), false, "no entry 'assets/Questions_xx.zip'"},
        {jar(package, "assets/too-big.bin"), false, "larger than 1000 bytes"},
        {jar((dir / "absent.zip").string(), "a/b.txt"), false, "absent.zip"},
        {"jar:file://" + package, false, "malformed jar URL"},
    };
    HttpClient client(package, testOptions());
    for (const auto& c : cases) {
        std::optional<HttpResponse> async;
        client.get(c.url, [&](const HttpResponse& r) { async = r; });
        EXPECT_EQ(client.pending(), 1u);
        client.poll();  // a local read completes on the very next poll
        ASSERT_TRUE(async) << c.url;
        EXPECT_EQ(client.pending(), 0u);
        HttpResponse blocking = client.getBlocking(c.url);

        for (const HttpResponse* r : {&async.value(), &blocking}) {
            if (c.ok) {
                EXPECT_TRUE(r->ok()) << c.url << ": " << r->error;
                EXPECT_EQ(r->text(), c.bodyOrError);
            } else {
                EXPECT_EQ(r->outcome, Outcome::ConnectionError) << c.url;
                EXPECT_NE(r->error.find(c.bodyOrError), std::string::npos) << r->error;
                EXPECT_TRUE(r->body.empty());
            }
        }
    }
}

TEST_F(HttpClientTest, CancelledRequestsNeverCallBack) {
    HttpClient client(package, testOptions());
    int cancelledCalls = 0;
    // One network request and one local read, both cancelled before any poll, so neither has had a
    // chance to finish.
    const uint64_t remote = client.get(url("/hello"), [&](const HttpResponse&) { ++cancelledCalls; });
    const uint64_t local =
        client.get(jar(package, "assets/Questions_ca.zip"), [&](const HttpResponse&) { ++cancelledCalls; });
    client.cancel(remote);
    client.cancel(local);
    client.cancel(12345);  // unknown ids are ignored
    EXPECT_EQ(client.pending(), 0u);

    // Two requests finishing in the same poll: the first callback cancels the second and starts a third.
    uint64_t second = 0;
    bool thirdDone = false;
    // Captures second by reference and reads it only when it runs, inside drain(), after the
    // assignment below. It also calls cancel() and get() while the client is delivering callbacks,
    // so the client must tolerate its set of requests changing at that moment.
    client.get(jar(package, "assets/Questions_ca.zip"), [&](const HttpResponse&) {
        client.cancel(second);
        client.get(url("/hello"), [&](const HttpResponse& r) { thirdDone = r.ok(); });
    });
    second = client.get(jar(package, "assets/Questions_ca.zip"), [&](const HttpResponse&) { ++cancelledCalls; });
    drain(client);

    EXPECT_TRUE(thirdDone);
    EXPECT_EQ(cancelledCalls, 0);
}

// Only a 2xx answer is a success; a redirect to another host is refused, whatever it answers.
TEST_F(HttpClientTest, OnlyTwoHundredsSucceedAndRedirectsStayOnTheHost) {
    HttpClient client(package, testOptions());
    struct Case {
        const char* path;
        bool ok;
        const char* said;
    };
    for (const Case& c : {Case{"/redirect", true, ""}, Case{"/redirect-elsewhere", false, "another host"},
                          Case{"/redirect-elsewhere-no-scheme", false, "another host"},
                          Case{"/moved-with-body", false, "HTTP 304"}, Case{"/missing", false, "HTTP 404"}}) {
        SCOPED_TRACE(c.path);
        const HttpResponse r = client.getBlocking(url(c.path));
        EXPECT_EQ(r.ok(), c.ok) << r.error;
        EXPECT_NE(r.error.find(c.said), std::string::npos) << r.error;
        // rfind() with position 0 is a test for a prefix: it matches both /redirect-elsewhere
        // paths but not plain /redirect, whose body is kept.
        if (std::string(c.path).rfind("/redirect-elsewhere", 0) == 0) {
            EXPECT_TRUE(r.body.empty());
        }
    }
    // The refusal has to come before the second request is sent; an error reported after asking
    // the other host would still raise this count.
    EXPECT_EQ(elsewhereAsked, 0) << "the other host was asked";
}

// A quit asked for by a signal ends a transfer in flight instead of waiting for its answer or time-out.
TEST_F(HttpClientTest, AQuitSignalEndsTransfersInFlight) {
    HttpClient client(package, testOptions());
    std::optional<HttpResponse> answer;
    client.get(url("/slow"), [&](const HttpResponse& r) { answer = r; });
    // Gives the first transfer a chance to start before the quit is requested.
    client.poll();
    engine::signals::requestQuit();
    // This one begins with the quit already requested, and must come back without the late answer.
    const HttpResponse blocking = client.getBlocking(url("/slow"));
    client.settle();
    // At most 200 rounds of 10 ms, about 2 seconds, against the 5 seconds that both the handler
    // and the client's total time-out allow. An answer within this loop therefore points to the
    // quit.
    for (int i = 0; i < 200 && !answer; ++i) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The request is state shared by the whole process and would reach later tests. It is cleared
    // before the checks because a failing ASSERT leaves the test at once.
    engine::signals::clearQuitRequest();
    released = true;
    EXPECT_FALSE(blocking.ok());
    EXPECT_NE(blocking.text(), "late");
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ok());
}

TEST_F(HttpClientTest, DestroyingTheClientDropsPendingRequests) {
    // Lives outside the inner block because the callback refers to it: it must outlast the client,
    // whose destructor is what is being tested.
    bool called = false;
    {
        HttpClient client(package, testOptions());
        client.get(url("/hello"), [&](const HttpResponse&) { called = true; });
        // Lets the transfer get under way, so the destructor meets a request that is more than
        // just queued.
        client.poll();
    }
    EXPECT_FALSE(called);
}

// Without libcurl a request that needs it answers with an error on the next poll, as a broken network
// would; settle() does not wait for it, and the package is still read.
TEST_F(HttpClientTest, WithoutLibcurlRequestsFailAndJarUrlsStillRead) {
    HttpClient::Options opt = testOptions();
    // The library name is also what the error text must contain, so the message tells a maintainer
    // which file could not be loaded.
    opt.curlLibrary = "libcurl-absent.so.9";
    HttpClient client(package, opt);
    for (const std::string& u : {url("/hello"), std::string("file:///etc/hostname")}) {
        std::optional<HttpResponse> async;
        client.get(u, [&](const HttpResponse& r) { async = r; });
        EXPECT_FALSE(async) << "completed inside get(): " << u;
        client.settle();
        client.poll();
        ASSERT_TRUE(async) << u;
        EXPECT_EQ(client.pending(), 0u);
        HttpResponse blocking = client.getBlocking(u);
        for (const HttpResponse* r : {&async.value(), &blocking}) {
            EXPECT_EQ(r->outcome, Outcome::ConnectionError) << u;
            EXPECT_NE(r->error.find("libcurl-absent.so.9"), std::string::npos) << r->error;
            EXPECT_TRUE(r->body.empty());
        }
    }
    client.get(url("/hello"), [](const HttpResponse&) {});  // dropped with the client, never sent
    // Succeeds while the request above is still queued, so a request that needs the absent library
    // does not block a local read.
    const HttpResponse local = client.getBlocking(jar(package, "assets/Questions_ca.zip"));
    EXPECT_TRUE(local.ok()) << local.error;
}
