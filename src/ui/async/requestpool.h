#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// Requests that wait on the network, run on a few workers for many windows:
// a slow answer holds one worker, never the rest, and a rush of requests
// never becomes a rush of threads. The cashier's requests go first: they are
// taken before any background one, and background ones never hold the last
// worker, so a click waits for at most its own answer. What to do with an answer goes back to
// the window's thread through the post-back function; it is applied there
// by Finish, and never once the window is gone. Knows nothing of the UI
// toolkit: a window is an opaque key.
class RequestPool {
public:
    using Window = const void*;
    using Ticket = std::uint64_t;
    // Applies an answer on the window's thread.
    using Apply = std::function<void()>;
    // Asks the window's thread to call Finish(ticket); called on a worker.
    using PostBack = std::function<void(Window window, Ticket ticket)>;
    using WindowAlive = std::function<bool(Window window)>;
    enum class Lane {
        kCashier,     // asked by a click
        kBackground,  // the client's own fetches (new-order cards, counts)
    };

    RequestPool(PostBack post_back, WindowAlive alive, int workers = 4);
    ~RequestPool();
    RequestPool(const RequestPool&) = delete;
    RequestPool& operator=(const RequestPool&) = delete;

    // Runs `request` on a worker, in the order asked within its lane.
    void Start(Window window, std::function<Apply()> request, Lane lane = Lane::kCashier);
    // On the window's thread: applies the answer of `ticket`, once.
    void Finish(Ticket ticket);
    // Requests of `window` not yet applied.
    int Pending(Window window);
    // No request running and no answer waiting for a live window.
    bool Idle();
    // Waits until every request has been answered, then ends the workers;
    // false when one was still running at the deadline (it is then left
    // running). The pool takes requests again afterwards.
    bool WaitAll(std::chrono::milliseconds deadline);

private:
    struct Answer {
        Window window = nullptr;
        bool answered = false;
        Apply apply;
    };
    struct Job {
        Ticket ticket = 0;
        Window window = nullptr;
        std::function<Apply()> request;
    };

    void Work();
    bool HasWorkLocked() const;
    void DropAnswersOfGoneWindowsLocked();

    const PostBack m_post_back;
    const WindowAlive m_alive;
    const std::size_t m_max_workers;
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::condition_variable m_answered;
    std::vector<std::thread> m_workers;
    std::deque<Job> m_jobs;
    std::deque<Job> m_background;
    std::size_t m_running_background = 0;
    std::map<Ticket, Answer> m_tickets;
    Ticket m_next = 0;
    int m_idle = 0;
    bool m_stopping = false;
};
