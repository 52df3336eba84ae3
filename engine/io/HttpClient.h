#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct HttpResponse {
    enum class Outcome { ConnectionError, HttpError, Success };
    Outcome outcome = Outcome::ConnectionError;
    long status = 0;  // HTTP status when one was received
    std::vector<uint8_t> body;
    std::string error;  // human-readable when not Success
    std::string text() const;
    bool ok() const { return outcome == Outcome::Success; }
};

// Outside the class so that it can be a defaulted constructor argument (GCC rejects `= {}` for a
// nested struct with member initialisers).
struct HttpClientOptions {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    size_t maxBodyBytes = 32u << 20;
};

// GET requests on libcurl's multi interface, driven by poll() once per frame on the main thread,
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

    // Asynchronous; done runs inside a later poll(), never inside get().
    uint64_t get(const std::string& url, Callback done);
    // done is never called afterwards.
    void cancel(uint64_t id);
    // Drives transfers and runs the callbacks of those that finished.
    void poll();
    size_t pending() const;
    // Same outcomes as get(); leaves the asynchronous requests alone.
    HttpResponse getBlocking(const std::string& url);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
