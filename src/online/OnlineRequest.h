#pragma once
#include <cstddef>
#include <string>

#include "engine/io/HttpClient.h"
#include "engine/timing/Task.h"

namespace online {

// co_await online::get(context().http(), url, maxBytes) inside a timed sequence: the engine's awaitable
// GET, stopped as soon as the body goes over maxBytes and then a connection failure, so that nothing
// larger is held or stored.
class Get {
public:
    Get(engine::HttpClient& http, std::string url, size_t maxBytes);
    Get(const Get&) = delete;
    Get& operator=(const Get&) = delete;

    bool await_ready() const noexcept { return false; }
    void await_suspend(engine::Task::Handle h) { fetch_.await_suspend(h); }
    engine::HttpResponse await_resume();

private:
    std::string url_;
    size_t maxBytes_;
    engine::HttpFetch fetch_;
};

inline Get get(engine::HttpClient& http, std::string url, size_t maxBytes) {
    return Get(http, std::move(url), maxBytes);
}

}  // namespace online
