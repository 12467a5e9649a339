#include "ui/async/requestpool.h"

#include <algorithm>
#include <iterator>
#include <utility>

RequestPool::RequestPool(PostBack post_back, WindowAlive alive, int workers)
    : m_post_back(std::move(post_back)), m_alive(std::move(alive)), m_max_workers(static_cast<std::size_t>(workers)) {}

RequestPool::~RequestPool() { WaitAll(std::chrono::hours(1)); }

void RequestPool::Start(Window window, std::function<Apply()> request, Lane lane) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        DropAnswersOfGoneWindowsLocked();
        const Ticket ticket = ++m_next;
        m_tickets[ticket].window = window;
        (lane == Lane::kCashier ? m_jobs : m_background).push_back(Job{ticket, window, std::move(request)});
        if (m_workers.size() < m_max_workers && m_idle == 0) m_workers.emplace_back([this] { Work(); });
    }
    // An idle worker may not be allowed to take a background job: wake all.
    m_queued.notify_all();
}

bool RequestPool::HasWorkLocked() const {
    // The last worker is kept for the cashier.
    return !m_jobs.empty() || (!m_background.empty() && m_running_background < std::max<std::size_t>(1, m_max_workers - 1));
}

void RequestPool::Finish(Ticket ticket) {
    Apply apply;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_tickets.find(ticket);
        if (found == m_tickets.end() || !found->second.answered) return;
        apply = std::move(found->second.apply);
        m_tickets.erase(found);
    }
    if (apply) apply();
}

int RequestPool::Pending(Window window) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(std::count_if(m_tickets.begin(), m_tickets.end(),
                                          [window](const auto& entry) { return entry.second.window == window; }));
}

bool RequestPool::Idle() {
    std::lock_guard<std::mutex> lock(m_mutex);
    DropAnswersOfGoneWindowsLocked();
    return m_tickets.empty();
}

bool RequestPool::WaitAll(std::chrono::milliseconds deadline) {
    std::vector<std::thread> workers;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const bool ended = m_answered.wait_for(lock, deadline, [this] {
            return m_jobs.empty() && m_background.empty() && std::all_of(m_tickets.begin(), m_tickets.end(),
                                                 [](const auto& entry) { return entry.second.answered; });
        });
        if (!ended) return false;
        m_stopping = true;
        workers.swap(m_workers);
    }
    m_queued.notify_all();
    for (std::thread& worker : workers) worker.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = false;
    return true;
}

void RequestPool::Work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_queued.wait(lock, [this] { return m_stopping || HasWorkLocked(); });
        --m_idle;
        if (!HasWorkLocked()) return;
        const bool background = m_jobs.empty();
        std::deque<Job>& lane = background ? m_background : m_jobs;
        Job job = std::move(lane.front());
        lane.pop_front();
        if (background) ++m_running_background;
        lock.unlock();
        Apply apply = job.request();
        lock.lock();
        if (background) {
            --m_running_background;
            // A worker kept from a background job may take it now.
            m_queued.notify_all();
        }
        Answer& answered = m_tickets[job.ticket];
        answered.answered = true;
        answered.apply = std::move(apply);
        m_answered.notify_all();
        lock.unlock();
        m_post_back(job.window, job.ticket);
        lock.lock();
    }
}

// A window closed before its answer came never takes it.
void RequestPool::DropAnswersOfGoneWindowsLocked() {
    for (auto it = m_tickets.begin(); it != m_tickets.end();) {
        const bool gone = it->second.answered && !m_alive(it->second.window);
        it = gone ? m_tickets.erase(it) : std::next(it);
    }
}
