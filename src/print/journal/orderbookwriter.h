#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class COrderBook;

// Writes to the order book on a thread of its own, so that neither the
// window nor a print lane waits on the disk. Once a day (by the local date
// of `now_ms`) it also erases old personal data and forgets old orders.
class OrderBookWriter {
public:
    using Clock = std::function<std::int64_t()>;
    OrderBookWriter(std::shared_ptr<COrderBook> book, Clock now_ms);
    ~OrderBookWriter();
    OrderBookWriter(const OrderBookWriter&) = delete;
    OrderBookWriter& operator=(const OrderBookWriter&) = delete;

    void Record(std::string body);
    // Orders seen in a list that says their state: (order id, status).
    void NoteStatus(std::vector<std::pair<std::string, std::string>> orders);
    // Returns once everything asked before it is written.
    void Flush();

private:
    void Run();
    void Post(std::function<void()> job);
    void MaintainIfNewDay();

    std::shared_ptr<COrderBook> m_book;
    Clock m_now;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_jobs;
    bool m_working = false;
    bool m_stop = false;
    std::string m_maintainedDay;
    std::thread m_thread;
};
