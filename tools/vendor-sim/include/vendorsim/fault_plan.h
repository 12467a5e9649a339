#pragma once
#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace vendorsim {

enum class FaultAnswer {
    kNormal,     // the API's own answer
    kHttp500,    // status 500 with an HTML page
    kJsonArray,  // status 200 with a JSON array instead of the envelope
    kBody,       // status 200 with Fault::body as it is (broken JSON, ...)
};

// How the sim misbehaves on a path. Any answer but kNormal replaces the API:
// the request is recorded but changes nothing in the order book.
struct Fault {
    std::chrono::milliseconds delay{0};  // before the answer is written
    FaultAnswer answer = FaultAnswer::kNormal;
    std::string body;
    // The answer waits, after its delay, until the path's fault is cleared
    // or replaced by one that is not held: a test decides when it comes.
    bool held = false;
};

// Faults by path (without "/pos"); a path's own fault wins over kAllPaths.
class FaultPlan {
public:
    static constexpr const char* kAllPaths = "*";

    void Set(const std::string& path, Fault fault);
    void Clear(const std::string& path);
    void ClearAll();
    Fault For(const std::string& path) const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Fault> m_faults;
};

}  // namespace vendorsim
