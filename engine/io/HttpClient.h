#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/timing/Task.h"

namespace engine {

class HttpClient;

struct HttpResponse {
    enum class Outcome { ConnectionError, HttpError, Success };
    Outcome outcome = Outcome::ConnectionError;
    long status = 0;  // HTTP status when one was received
    std::vector<uint8_t> body;
    std::string error;       // human-readable when not Success
    bool overLimit = false;  // the body was larger than the request's limit; the transfer was stopped
    size_t received = 0;     // body bytes taken in before the transfer ended
    std::string text() const;
    bool ok() const { return outcome == Outcome::Success; }
};

// Outside the class so that it can be a defaulted constructor argument (GCC rejects `= {}` for a
// nested struct with member initialisers).
struct HttpClientOptions {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    size_t maxBodyBytes = 32u << 20;
    std::string curlLibrary = "libcurl.so.4";  // opened on the first http, https or file request
};

// `HttpResponse r = co_await http.fetch(url);` inside a timed sequence: the answer comes back into the
// sequence in the frame's HTTP step. A sequence that ends first (its component or object gone)
// cancels the request.
class HttpFetch {
public:
    HttpFetch(HttpClient& client, std::string url, size_t maxBytes = 0)
        : client_(client), url_(std::move(url)), maxBytes_(maxBytes) {}
    HttpFetch(const HttpFetch&) = delete;
    HttpFetch& operator=(const HttpFetch&) = delete;
    ~HttpFetch();

    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h);
    HttpResponse await_resume() { return std::move(state_->response); }

private:
    struct State {
        bool done = false;
        HttpResponse response;
    };
    HttpClient& client_;
    std::string url_;
    size_t maxBytes_;
    uint64_t id_ = 0;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// GET requests on libcurl's multi interface (libcurl loaded on the first request that needs it; without
// it those requests answer with a connection error), driven by poll() once per frame on the main thread,
// so callbacks run there and no thread is started. Serves "jar:file://ZIP!/ENTRY" out of a zip.
class HttpClient {
public:
    using Options = HttpClientOptions;
    using Callback = std::function<void(const HttpResponse&)>;

    // packagePath: the app package zip, kept open for "jar:file://<packagePath>!/<entry>" URLs.
    explicit HttpClient(std::string packagePath = "", Options opt = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Asynchronous; done runs inside a later poll(), never inside get(). maxBytes, when not 0, lowers
    // the body limit for this request: the transfer stops as soon as the body goes over it.
    uint64_t get(const std::string& url, Callback done, size_t maxBytes = 0);
    // done is never called afterwards.
    void cancel(uint64_t id);
    // An awaitable GET for timed sequences.
    HttpFetch fetch(std::string url, size_t maxBytes = 0) { return HttpFetch(*this, std::move(url), maxBytes); }
    // Drives transfers and runs the callbacks of those that finished.
    void poll();
    // Blocks until every transfer in flight has finished or timed out (each by its own time-out), so
    // that the next poll() delivers them: headless runs on the manual clock are reproducible this way.
    void settle();
    size_t pending() const;
    // The time-out of the requests made from now on (HttpClientOptions::totalTimeoutMs).
    void setTimeout(long totalMs);
    // Same outcomes as get(); leaves the asynchronous requests alone.
    HttpResponse getBlocking(const std::string& url);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
