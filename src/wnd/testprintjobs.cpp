/*
 * Runs each test print on a thread of its own and keeps its outcome until the window asks for it.
 * Start hands out a ticket; the worker stores the outcome under it and posts WM_TESTPRINT_DONE
 * with the ticket, which the window passes to TakeOutcome. Finished threads are joined at the next
 * Start, the remaining ones in WaitAll.
 */
#include "wnd/testprintjobs.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace testprint {
namespace {

struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
};

// Workers are joined, never detached: none may outlive what it prints with.
class Jobs {
public:
    // Joins before the members go, since the workers still write to m_outcomes.
    ~Jobs() { WaitAll(); }

    unsigned Start(HWND hWnd, std::function<std::string()> job) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ReapLocked();
        const unsigned ticket = ++m_next;
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread thread([this, hWnd, ticket, done, job = std::move(job)] {
            std::string outcome = job();
            {
                // Stored before the message is posted, so the outcome is there when the window
                // asks.
                std::lock_guard<std::mutex> outcomes(m_outcomes_mutex);
                m_outcomes[ticket] = std::move(outcome);
            }
            ::PostMessage(hWnd, WM_TESTPRINT_DONE, ticket, 0);
            done->store(true);
        });
        m_workers.push_back(Worker{std::move(thread), done});
        return ticket;
    }

    std::string TakeOutcome(unsigned ticket) {
        std::lock_guard<std::mutex> lock(m_outcomes_mutex);
        auto found = m_outcomes.find(ticket);
        // An unknown ticket, or one already taken, gives an empty string.
        if (found == m_outcomes.end()) return std::string();
        std::string outcome = std::move(found->second);
        m_outcomes.erase(found);
        return outcome;
    }

    void WaitAll() {
        std::vector<Worker> workers;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            workers.swap(m_workers);
        }
        // Joined without the lock, so a long print does not block Start.
        for (Worker& worker : workers) worker.thread.join();
    }

private:
    void ReapLocked() {
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            // done is the worker's last step, so this join hardly waits.
            if (it->done->load()) {
                it->thread.join();
                it = m_workers.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex m_mutex;
    std::vector<Worker> m_workers;
    unsigned m_next = 0;
    // Separate from m_mutex, which ReapLocked holds while joining: a worker storing its outcome
    // never needs that one.
    std::mutex m_outcomes_mutex;
    std::map<unsigned, std::string> m_outcomes;
};

Jobs& TheJobs() {
    static Jobs jobs;
    return jobs;
}

}  // namespace

unsigned Start(HWND hWnd, std::function<std::string()> job) { return TheJobs().Start(hWnd, std::move(job)); }

std::string TakeOutcome(unsigned ticket) { return TheJobs().TakeOutcome(ticket); }

void WaitAll() { TheJobs().WaitAll(); }

}  // namespace testprint
