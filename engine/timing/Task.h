#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

// What a suspended sequence waits for.
struct WaitState {
    enum class Kind { None, Frame, Seconds, Until, External } kind = Kind::None;
    uint64_t frame = 0;     // resume on a frame after this one
    double resumeAt = 0;    // game clock
    std::function<bool()> until;
    bool ready = false;     // External: set by whoever completes the wait
};

class Task {
public:
    struct promise_type {
        WaitState wait;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Task() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

// One running sequence, shared by the scheduler and the owning component.
struct TaskState {
    Task::Handle handle;
    bool running = false;
    bool cancelled = false;
    bool done() const { return !handle || handle.done(); }
    void kill();
    ~TaskState();
};
using TaskHandle = std::shared_ptr<TaskState>;

// Resumes sequences whose wait has passed. One per engine; the current one serves the awaiters.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    static Scheduler& current();

    void setClock(double gameTime, uint64_t frame) {
        now_ = gameTime;
        frame_ = frame;
    }
    double now() const { return now_; }
    uint64_t frame() const { return frame_; }

    TaskHandle start(Task task);   // runs it at once up to its first wait
    void step();                   // resumes every sequence whose wait has passed
    void killAll();
    size_t pending() const;

private:
    bool resume(const TaskHandle& t);
    std::vector<TaskHandle> tasks_;
    double now_ = 0;
    uint64_t frame_ = 0;
    Scheduler* previous_ = nullptr;
};

namespace detail {
struct SuspendWith {
    WaitState w;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) { h.promise().wait = std::move(w); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// co_await wait(0.3): resumes on the first frame whose game clock is at least 0.3 s later.
inline detail::SuspendWith wait(double seconds) {
    WaitState w;
    w.kind = WaitState::Kind::Seconds;
    w.resumeAt = Scheduler::current().now() + seconds;
    w.frame = Scheduler::current().frame();
    return {std::move(w)};
}

inline detail::SuspendWith nextFrame() {
    WaitState w;
    w.kind = WaitState::Kind::Frame;
    w.frame = Scheduler::current().frame();
    return {std::move(w)};
}

inline detail::SuspendWith waitUntil(std::function<bool()> pred) {
    WaitState w;
    w.kind = WaitState::Kind::Until;
    w.until = std::move(pred);
    w.frame = Scheduler::current().frame();
    return {std::move(w)};
}

}  // namespace engine
