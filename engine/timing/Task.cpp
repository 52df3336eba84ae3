#include "engine/timing/Task.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {

namespace {
Scheduler* g_current = nullptr;
constexpr double kEpsilon = 1e-9;  // the manual clock adds 1/60 steps; 6 of them must reach 0.1
}  // namespace

void Task::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        log::error(std::string("timed sequence failed: ") + e.what());
    } catch (...) {
        log::error("timed sequence failed with an unknown exception");
    }
}

void TaskState::kill() {
    if (!handle) return;
    if (running) {
        cancelled = true;  // destroyed once it suspends
        return;
    }
    handle.destroy();
    handle = {};
}

TaskState::~TaskState() {
    if (handle && !running) handle.destroy();
}

Scheduler::Scheduler() : previous_(g_current) { g_current = this; }
Scheduler::~Scheduler() {
    killAll();
    if (g_current == this) g_current = previous_;
}

Scheduler& Scheduler::current() {
    if (!g_current) throw std::logic_error("no scheduler: timed sequences need a running engine");
    return *g_current;
}

TaskHandle Scheduler::start(Task task) {
    auto t = std::make_shared<TaskState>();
    t->handle = task.release();
    if (!t->handle) return t;
    tasks_.push_back(t);
    resume(t);
    return t;
}

bool Scheduler::resume(const TaskHandle& t) {
    Scheduler* saved = g_current;
    g_current = this;
    t->running = true;
    t->handle.promise().wait = {};
    t->handle.resume();
    t->running = false;
    g_current = saved;
    if (t->cancelled || t->handle.done()) {
        t->handle.destroy();
        t->handle = {};
        return false;
    }
    return true;
}

void Scheduler::step() {
    // Sequences started during this step run at once from start(); they are checked from the next frame on.
    const size_t n = tasks_.size();
    for (size_t i = 0; i < n && i < tasks_.size(); ++i) {
        TaskHandle t = tasks_[i];
        if (t->done()) continue;
        const WaitState& w = t->handle.promise().wait;
        bool due = false;
        switch (w.kind) {
            case WaitState::Kind::None: due = true; break;
            case WaitState::Kind::Frame: due = frame_ > w.frame; break;
            case WaitState::Kind::Seconds: due = frame_ > w.frame && now_ + kEpsilon >= w.resumeAt; break;
            case WaitState::Kind::Until: due = frame_ > w.frame && w.until && w.until(); break;
            case WaitState::Kind::External: due = w.ready; break;
        }
        if (due) resume(t);
    }
    std::erase_if(tasks_, [](const TaskHandle& t) { return t->done(); });
}

void Scheduler::killAll() {
    for (auto& t : tasks_) t->kill();
    tasks_.clear();
}

size_t Scheduler::pending() const {
    return std::count_if(tasks_.begin(), tasks_.end(), [](const TaskHandle& t) { return !t->done(); });
}

}  // namespace engine
