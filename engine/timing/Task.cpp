/*
 * Runs coroutines against a game clock that setClock supplies. start takes over the coroutine and
 * runs it to its first wait; each wait stores its condition and the innermost coroutine in the
 * TaskState, and step resumes those that are due. A finished or killed sequence has no handle
 * left, which is how step knows to drop it.
 */
#include "engine/timing/Task.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::string describe(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "an unknown exception";
    }
}
}  // namespace

void TaskState::kill() {
    if (!handle) return;
    // A coroutine that is executing cannot be destroyed under itself, so resume does it once
    // control returns.
    if (running) {
        cancelled = true;  // destroyed once it suspends
        return;
    }
    handle.destroy();
    handle = {};
    leaf = {};
}

TaskState::~TaskState() {
    if (handle && !running) handle.destroy();
}

Scheduler::~Scheduler() { killAll(); }

void detail::SuspendWith::await_suspend(Task::Handle h) {
    TaskState* s = h.promise().state;
    const Scheduler& clock = *s->scheduler;
    // Stored for every kind; a Seconds wait also needs a later frame, so wait(0) resumes on the
    // next frame, not in this one.
    w.frame = clock.frame();
    if (w.kind == WaitState::Kind::Seconds) w.since = clock.now();
    s->wait = std::move(w);
    s->leaf = h;
}

TaskHandle Scheduler::start(Task task, std::string owner) {
    auto t = std::make_shared<TaskState>();
    t->handle = task.release();
    t->owner = std::move(owner);
    t->scheduler = this;
    if (!t->handle) return t;
    // Must precede resume: the first wait finds its scheduler through this pointer.
    t->handle.promise().state = t.get();
    tasks_.push_back(t);
    resume(t);
    return t;
}

bool Scheduler::resume(const TaskHandle& t) {
    t->running = true;
    t->wait = {};
    // Resumes the innermost coroutine; when it ends, its final awaiter continues the one awaiting
    // it. A first run has no leaf and starts at the outermost.
    Task::Handle next = std::exchange(t->leaf, {});
    (next ? next : t->handle).resume();
    t->running = false;
    if (t->cancelled || t->handle.done()) {
        if (t->handle.done() && t->handle.promise().error)
            log::error("timed sequence" + (t->owner.empty() ? std::string() : " of " + t->owner) +
                       " failed: " + describe(t->handle.promise().error));
        t->handle.destroy();
        t->handle = {};
        return false;
    }
    return true;
}

void Scheduler::step() {
    // Sequences started during this step run at once from start(); they are checked from the next frame on.
    const size_t n = tasks_.size();
    // The second bound matters when a resumed sequence calls killAll, which empties the list.
    for (size_t i = 0; i < n && i < tasks_.size(); ++i) {
        // A copy, since start may reallocate the list and killAll may clear it during resume.
        TaskHandle t = tasks_[i];
        if (t->done()) continue;
        const WaitState& w = t->wait;
        bool due = false;
        switch (w.kind) {
            case WaitState::Kind::None:
                due = true;
                break;
            case WaitState::Kind::Frame:
                due = frame_ > w.frame;
                break;
            case WaitState::Kind::Seconds:
                // For example, wait(0.3) is 180000 ticks: begun at 600000, it is due once now_
                // reaches 780000.
                due = frame_ > w.frame && waitPassed(w.since, w.length, now_);
                break;
            case WaitState::Kind::Signal:
                due = w.signal && *w.signal;
                break;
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
