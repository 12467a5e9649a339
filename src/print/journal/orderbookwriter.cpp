/*
 * Runs queued jobs one at a time, in the order posted, on a single thread that also does the daily
 * maintenance. m_mutex guards the queue and both flags; it is released while a job or the
 * maintenance runs, so posting does not wait for the disk.
 */
#include "print/journal/orderbookwriter.h"

#include <chrono>

#include "print/journal/orderbook.h"
#include "api/orderbookday.h"

namespace {

// A client left running over midnight still erases on the new day.
constexpr auto kDayCheck = std::chrono::hours(1);

}  // namespace

// m_thread is declared last in the class, so the queue, mutex and flags exist before Run starts
// using them.
OrderBookWriter::OrderBookWriter(std::shared_ptr<COrderBook> book, Clock now_ms)
    : m_book(std::move(book)), m_now(std::move(now_ms)), m_thread([this] { Run(); }) {}

// Run looks at m_stop after emptying the queue, so jobs posted earlier are still written before
// the join returns.
OrderBookWriter::~OrderBookWriter() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void OrderBookWriter::Post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void OrderBookWriter::Record(std::string body) {
    Post([this, body = std::move(body)] { m_book->Record(body, m_now()); });
}

void OrderBookWriter::NoteStatus(std::vector<std::pair<std::string, std::string>> orders) {
    Post([this, orders = std::move(orders)] {
        const std::int64_t now = m_now();
        for (const auto& order : orders) m_book->NoteStatus(order.first, order.second, now);
    });
}

void OrderBookWriter::Flush() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // An empty queue is not enough: the last job is popped before it runs, and m_working covers
    // that time.
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_working; });
}

// m_maintainedDay starts empty, so the first pass maintains at once.
void OrderBookWriter::MaintainIfNewDay() {
    const std::int64_t now = m_now();
    const std::string today = LocalDay(now);
    if (today == m_maintainedDay) return;
    m_book->Maintain(now);
    m_maintainedDay = today;
}

void OrderBookWriter::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_working = true;
        lock.unlock();
        MaintainIfNewDay();
        lock.lock();
        while (!m_jobs.empty()) {
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
        m_working = false;
        m_idle.notify_all();
        if (m_stop) return;
        m_wake.wait_for(lock, kDayCheck, [this] { return m_stop || !m_jobs.empty(); });
    }
}
