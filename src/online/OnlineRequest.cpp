#include "online/OnlineRequest.h"

#include "engine/core/Log.h"

namespace online {

Get::Get(engine::HttpClient& http, std::string url, size_t maxBytes)
    : url_(url), maxBytes_(maxBytes), fetch_(http, std::move(url), maxBytes) {}

engine::HttpResponse Get::await_resume() {
    engine::HttpResponse r = fetch_.await_resume();
    // The transfer itself stops at the limit; the size check stays for bodies that do not go through it.
    if (!r.overLimit && r.body.size() <= maxBytes_) return r;
    engine::HttpResponse refused;
    refused.status = r.status;
    refused.overLimit = true;
    refused.received = r.received;
    refused.error = "GET " + url_ + ": response body " +
                    (r.overLimit ? std::string("stopped after ") + std::to_string(r.received) + " bytes"
                                 : "of " + std::to_string(r.body.size()) + " bytes") +
                    ", over the limit of " + std::to_string(maxBytes_);
    engine::log::warn(refused.error + "; taken as a failed request");
    return refused;
}

}  // namespace online
