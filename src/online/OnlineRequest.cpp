#include "online/OnlineRequest.h"

#include "engine/app/Engine.h"

namespace online {

Get::~Get() {
    if (client_ && state_ && !state_->result && engine::Engine::hasCurrent() && &engine::Engine::current().http() == client_)
        client_->cancel(id_);
}

void Get::await_suspend(engine::Task::Handle h) {
    state_ = std::make_shared<State>();
    client_ = &engine::Engine::current().http();
    std::shared_ptr<State> st = state_;
    id_ = client_->get(url_, [st](const engine::HttpResponse& r) { st->result = r; });
    engine::WaitState w;
    w.kind = engine::WaitState::Kind::Until;
    w.until = [st] { return st->result.has_value(); };
    w.frame = engine::Scheduler::current().frame();
    h.promise().wait = std::move(w);
}

engine::HttpResponse Get::await_resume() {
    engine::HttpResponse r = std::move(*state_->result);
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
