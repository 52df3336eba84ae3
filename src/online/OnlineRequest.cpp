#include "online/OnlineRequest.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"

namespace online {

Get::Get(std::string url, size_t maxBytes)
    : url_(url), maxBytes_(maxBytes), fetch_(engine::Engine::current().http(), std::move(url)) {}

engine::HttpResponse Get::await_resume() {
    engine::HttpResponse r = fetch_.await_resume();
    if (r.body.size() <= maxBytes_) return r;
    engine::HttpResponse refused;
    refused.status = r.status;
    refused.error = "GET " + url_ + ": response body of " + std::to_string(r.body.size()) + " bytes, over the limit of " +
                    std::to_string(maxBytes_);
    engine::log::warn(refused.error + "; taken as a failed request");
    return refused;
}

}  // namespace online
