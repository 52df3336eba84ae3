#include "online/OnlineRequest.h"

#include "engine/app/Engine.h"

namespace online {

Get::Get(std::string url, size_t maxBytes)
    : url_(url), maxBytes_(maxBytes), fetch_(engine::Engine::current().http().fetch(std::move(url))) {}

engine::HttpResponse Get::await_resume() {
    engine::HttpResponse r = fetch_.await_resume();
    if (r.body.size() > maxBytes_) {
        // Read whole by the client; refused here so that nothing larger is ever parsed or stored.
        engine::HttpResponse refused;
        refused.status = r.status;
        refused.error = "GET " + url_ + ": response body of " + std::to_string(r.body.size()) +
                        " bytes, over the limit of " + std::to_string(maxBytes_);
        return refused;
    }
    return r;
}

}  // namespace online
