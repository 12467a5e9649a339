#include "wnd/windowrequests.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace windowrequests {
namespace {

struct Ticket {
    HWND hWnd = nullptr;
    bool answered = false;
    Apply apply;
};

// Workers are joined, never detached: none may outlive the network client
// at exit.
class Requests {
public:
    ~Requests() { WaitAll(std::chrono::hours(1)); }

    void Start(HWND hWnd, std::function<Apply()> request) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ReapLocked();
        const WPARAM ticket = ++m_next;
        m_tickets[ticket].hWnd = hWnd;
        std::thread thread([this, hWnd, ticket, request = std::move(request)] {
            Apply apply = request();
            {
                std::lock_guard<std::mutex> answers(m_mutex);
                Ticket& answered = m_tickets[ticket];
                answered.answered = true;
                answered.apply = std::move(apply);
                m_finished.push_back(std::this_thread::get_id());
            }
            m_answered.notify_all();
            ::PostMessage(hWnd, WM_REQUEST_DONE, ticket, 0);
        });
        m_workers.emplace(thread.get_id(), std::move(thread));
    }

    void Finish(WPARAM ticket) {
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
        std::map<std::thread::id, std::thread> workers;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            const bool ended = m_answered.wait_for(lock, deadline, [this] {
                return std::all_of(m_tickets.begin(), m_tickets.end(),
                                   [](const auto& entry) { return entry.second.answered; });
            });
            if (!ended) return false;
            workers.swap(m_workers);
            m_finished.clear();
        }
        // Each has only its post left to do.
        for (auto& worker : workers) worker.second.join();
        return true;
    }

private:
    void ReapLocked() {
        for (const std::thread::id& id : m_finished) {
            auto found = m_workers.find(id);
            if (found == m_workers.end()) continue;
            found->second.join();
            m_workers.erase(found);
        }
        m_finished.clear();
        DropAnswersOfGoneWindowsLocked();
    }

    // A window closed before its answer came never takes it.
    void DropAnswersOfGoneWindowsLocked() {
        for (auto it = m_tickets.begin(); it != m_tickets.end();) {
            const bool gone = it->second.answered && !::IsWindow(it->second.hWnd);
            it = gone ? m_tickets.erase(it) : std::next(it);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_answered;
    std::map<std::thread::id, std::thread> m_workers;
    std::vector<std::thread::id> m_finished;
    std::map<WPARAM, Ticket> m_tickets;
    WPARAM m_next = 0;
};

Requests& TheRequests() {
    static Requests requests;
    return requests;
}

}  // namespace

void Start(HWND hWnd, std::function<Apply()> request) {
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
