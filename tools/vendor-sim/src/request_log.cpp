/*
 * Keeps the requests added to it in arrival order, so that other threads can inspect them or wait
 * for them. One mutex guards the list, and readers get copies that later additions or Clear do not
 * change.
 */
#include "vendorsim/request_log.h"

namespace vendorsim {

void RequestLog::Add(RecordedRequest request) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(std::move(request));
    }
    m_changed.notify_all();
}

std::vector<RecordedRequest> RequestLog::All() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::vector<RecordedRequest> RequestLog::To(const std::string& path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<RecordedRequest> found;
    for (const auto& request : m_requests) {
        if (request.path == path) {
            found.push_back(request);
        }
    }
    return found;
}

std::size_t RequestLog::Size() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

void RequestLog::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

// Waits for at least count stored requests and returns false if the timeout passes first. Requests
// removed by Clear no longer count.
bool RequestLog::WaitFor(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

}  // namespace vendorsim
