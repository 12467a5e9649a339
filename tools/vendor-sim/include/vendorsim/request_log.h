#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vendorsim {

struct RecordedRequest {
    std::string method;
    std::string target;  // as sent, e.g. "/pos/waimaiorder/orderconfirm"
    std::string path;    // without the "/pos" prefix, e.g. "/waimaiorder/orderconfirm"
    std::string body;    // raw form body
    std::map<std::string, std::string> fields;  // body split at "&", then at the first "="
};

// Every HTTP request the sim received, in arrival order. Thread-safe.
class RequestLog {
public:
    void Add(RecordedRequest request);
    std::vector<RecordedRequest> All() const;
    // The requests to one path (without "/pos").
    std::vector<RecordedRequest> To(const std::string& path) const;
    std::size_t Size() const;
    void Clear();
    // Waits until at least count requests are recorded; false on time-out.
    bool WaitFor(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<RecordedRequest> m_requests;
};

}  // namespace vendorsim
