#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
#else
// Emscripten's libc++ has coroutines only under their experimental name.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/timing/Ticks.h"

namespace engine {

class Scheduler;
struct TaskState;

// What a suspended sequence waits for.
struct WaitState {
    enum class Kind { None, Frame, Seconds, Signal } kind = Kind::None;
    uint64_t frame = 0;                  // resume on a frame after this one
    Ticks since = 0, length = 0;         // Seconds: on the game clock
    std::shared_ptr<const bool> signal;  // Signal: set by whoever completes the wait (an HTTP answer)
};

// A timed sequence. Inside one, `co_await other()` runs another sequence to its end (its waits are
// this sequence's waits) and rethrows what escaped it.
class Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        TaskState* state = nullptr;            // the running sequence this frame belongs to
        std::coroutine_handle<> continuation;  // the sequence awaiting this one
        std::exception_ptr error;

        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
#ifdef __EMSCRIPTEN__
            // WebAssembly without tail calls cannot hand over a handle: resume the awaiting sequence.
            void await_suspend(Handle h) noexcept {
                if (auto c = h.promise().continuation) c.resume();
            }
#else
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                auto c = h.promise().continuation;
                return c ? c : std::noop_coroutine();
            }
#endif
            void await_resume() const noexcept {}
        };
        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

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

    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
#ifdef __EMSCRIPTEN__
        void await_suspend(Handle parent) noexcept {
            child.promise().state = parent.promise().state;
            child.promise().continuation = parent;
            child.resume();  // runs at once, up to its first wait
        }
#else
        Handle await_suspend(Handle parent) noexcept {
            child.promise().state = parent.promise().state;
            child.promise().continuation = parent;
            return child;  // runs at once, up to its first wait
        }
#endif
        void await_resume() const {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    // The awaited sequence's frame stays owned by this Task, so ending the outer sequence ends it too.
    Awaiter operator co_await() && noexcept { return Awaiter{h_}; }

private:
    Handle h_;
};

// One running sequence, shared by the scheduler and the owning component.
struct TaskState {
    Task::Handle handle;  // the outermost sequence
    Task::Handle leaf;    // the innermost sequence, the one that waits
    WaitState wait;
    std::string owner;               // "Type on object path", for the log
    Scheduler* scheduler = nullptr;  // the one that runs it: its waits count on this clock
    bool running = false;
    bool cancelled = false;
    bool done() const { return !handle || handle.done(); }
    void kill();
    ~TaskState();
};
using TaskHandle = std::shared_ptr<TaskState>;

// Resumes sequences whose wait has passed. One per engine; a wait counts on the clock of the
// scheduler running the sequence that awaits it.
class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void setClock(Ticks gameTime, uint64_t frame) {
        now_ = gameTime;
        frame_ = frame;
    }
    Ticks now() const { return now_; }
    uint64_t frame() const { return frame_; }

    // Runs it at once up to its first wait. owner names it in the log when it fails.
    TaskHandle start(Task task, std::string owner = {});
    void step();  // resumes every sequence whose wait has passed
    void killAll();
    size_t pending() const;

private:
    bool resume(const TaskHandle& t);
    std::vector<TaskHandle> tasks_;
    Ticks now_ = 0;
    uint64_t frame_ = 0;
};

namespace detail {
struct SuspendWith {
    WaitState w;
    bool await_ready() const noexcept { return false; }
    // The wait starts when it is awaited, on the clock of the sequence awaiting it.
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// co_await wait(0.3): resumes on the first frame whose game clock is at least 0.3 s later.
inline detail::SuspendWith wait(double seconds) {
    WaitState w;
    w.kind = WaitState::Kind::Seconds;
    w.length = toTicks(seconds);
    return {std::move(w)};
}

inline detail::SuspendWith nextFrame() {
    WaitState w;
    w.kind = WaitState::Kind::Frame;
    return {std::move(w)};
}

// Resumes in the scheduler's step of the frame in which *signal became true.
inline detail::SuspendWith waitSignal(std::shared_ptr<const bool> signal) {
    WaitState w;
    w.kind = WaitState::Kind::Signal;
    w.signal = std::move(signal);
    return {std::move(w)};
}

}  // namespace engine
