#include "ui/async/testprintpool.h"

#include <utility>

TestPrintPool::TestPrintPool(PostBack post_back) : m_post_back(std::move(post_back)) {}

TestPrintPool::~TestPrintPool() { WaitAll(); }

unsigned TestPrintPool::Start(Window window, std::function<std::string()> job) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ReapLocked();
    const unsigned ticket = ++m_next;
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, window, ticket, done, job = std::move(job)] {
        std::string outcome = job();
        {
            std::lock_guard<std::mutex> outcomes(m_outcomes_mutex);
            m_outcomes[ticket] = std::move(outcome);
        }
        m_post_back(window, ticket);
        done->store(true);
    });
    m_workers.push_back(Worker{std::move(thread), done});
    return ticket;
}

std::string TestPrintPool::TakeOutcome(unsigned ticket) {
    std::lock_guard<std::mutex> lock(m_outcomes_mutex);
    auto found = m_outcomes.find(ticket);
    if (found == m_outcomes.end()) return std::string();
    std::string outcome = std::move(found->second);
    m_outcomes.erase(found);
    return outcome;
}

void TestPrintPool::WaitAll() {
    std::vector<Worker> workers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        workers.swap(m_workers);
    }
    for (Worker& worker : workers) worker.thread.join();
}

void TestPrintPool::ReapLocked() {
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}
