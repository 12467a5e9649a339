/*
 * Runs blocking requests of the windows on a small pool of threads and brings each answer back to
 * the window's own thread. Start queues a job under a new ticket, a worker runs it, stores the
 * returned function in the ticket and posts WM_REQUEST_DONE; the window then calls Finish with
 * that ticket, which runs the function. One mutex guards queue, tickets and counters, and is
 * released while a request or its answer runs.
 */
#include "wnd/windowrequests.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace windowrequests {
namespace {

constexpr int kWorkers = 4;

// Lives from Start until Finish takes the answer or the window is found gone. answered is separate
// from apply because a request may return an empty function.
struct Ticket {
    HWND hWnd = nullptr;
    bool answered = false;
    Apply apply;
};

struct Job {
    WPARAM ticket = 0;
    HWND hWnd = nullptr;
    std::function<Apply()> request;
};

// A few workers serve every window: a slow answer holds one of them, never
// the rest, and a rush of requests never becomes a rush of threads.
class Requests {
public:
    ~Requests() { WaitAll(std::chrono::hours(1)); }

    void Start(HWND hWnd, std::function<Apply()> request) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Clears answers nobody will fetch, so they do not pile up.
            DropAnswersOfGoneWindowsLocked();
            const WPARAM ticket = ++m_next;
            m_tickets[ticket].hWnd = hWnd;
            m_jobs.push_back(Job{ticket, hWnd, std::move(request)});
            if (m_workers.size() < static_cast<std::size_t>(kWorkers) && m_idle == 0) {
                m_workers.emplace_back([this] { Work(); });
            }
        }
        m_queued.notify_one();
    }

    void Finish(WPARAM ticket) {
        Apply apply;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto found = m_tickets.find(ticket);
            // A ticket that was dropped or already finished is ignored, so an answer is applied at
            // most once.
            if (found == m_tickets.end() || !found->second.answered) return;
            apply = std::move(found->second.apply);
            m_tickets.erase(found);
        }
        // Called without the lock, because an answer may itself call Start or Pending.
        if (apply) apply();
    }

    // Counts queued, running and answered requests alike, until Finish takes them.
    int Pending(HWND hWnd) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(std::count_if(m_tickets.begin(), m_tickets.end(),
                                              [hWnd](const auto& entry) { return entry.second.hWnd == hWnd; }));
    }

    bool Idle() {
        std::lock_guard<std::mutex> lock(m_mutex);
        DropAnswersOfGoneWindowsLocked();
        return m_tickets.empty();
    }

    bool WaitAll(std::chrono::milliseconds deadline) {
        std::vector<std::thread> workers;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Waits for the answers, not for their Finish: those not yet taken stay in m_tickets,
            // and Idle is false while their windows exist.
            const bool ended = m_answered.wait_for(lock, deadline, [this] {
                return m_jobs.empty() && std::all_of(m_tickets.begin(), m_tickets.end(),
                                                     [](const auto& entry) { return entry.second.answered; });
            });
            if (!ended) return false;
            m_stopping = true;
            workers.swap(m_workers);
        }
        m_queued.notify_all();
        // Joined without the lock, which the workers need in order to wake and leave.
        for (std::thread& worker : workers) worker.join();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = false;
        return true;
    }

private:
    void Work() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_queued.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            --m_idle;
            // Only reached with an empty queue when stopping; jobs still queued are done first.
            if (m_jobs.empty()) return;
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            Apply apply = job.request();
            lock.lock();
            Ticket& answered = m_tickets[job.ticket];
            answered.answered = true;
            answered.apply = std::move(apply);
            m_answered.notify_all();
            // The answer is in its ticket before the message goes out, so Finish finds it.
            lock.unlock();
            ::PostMessage(job.hWnd, WM_REQUEST_DONE, job.ticket, 0);
            lock.lock();
        }
    }

    // A window closed before its answer came never takes it.
    void DropAnswersOfGoneWindowsLocked() {
        for (auto it = m_tickets.begin(); it != m_tickets.end();) {
            // An unanswered ticket stays even if its window is gone, because Work still writes the
            // answer into it.
            const bool gone = it->second.answered && !::IsWindow(it->second.hWnd);
            it = gone ? m_tickets.erase(it) : std::next(it);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::condition_variable m_answered;
    std::vector<std::thread> m_workers;
    std::deque<Job> m_jobs;
    std::map<WPARAM, Ticket> m_tickets;
    WPARAM m_next = 0;
    int m_idle = 0;
    bool m_stopping = false;
};

Requests& TheRequests() {
    static Requests requests;
    return requests;
}

}  // namespace

void Start(HWND hWnd, std::function<Apply()> request) {
    // With no window to post to, the request and its answer both run here, and the caller waits
    // for them.
    if (!::IsWindow(hWnd)) {
        if (Apply apply = request()) apply();
        return;
    }
    TheRequests().Start(hWnd, std::move(request));
}

void Finish(WPARAM ticket) { TheRequests().Finish(ticket); }

int Pending(HWND hWnd) { return TheRequests().Pending(hWnd); }

bool Idle() { return TheRequests().Idle(); }

bool WaitAll(std::chrono::milliseconds deadline) { return TheRequests().WaitAll(deadline); }

}  // namespace windowrequests
