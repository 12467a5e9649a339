/*
 * Maps request paths to faults behind a mutex. A lookup takes the path's own entry first, then the
 * kAllPaths entry, and else a default Fault, so a specific entry overrides the general one.
 */
#include "vendorsim/fault_plan.h"

namespace vendorsim {

void FaultPlan::Set(const std::string& path, Fault fault) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults[path] = std::move(fault);
}

void FaultPlan::Clear(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.erase(path);
}

void FaultPlan::ClearAll() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.clear();
}

Fault FaultPlan::For(const std::string& path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_faults.find(path);
    if (it == m_faults.end()) {
        it = m_faults.find(kAllPaths);
    }
    return it == m_faults.end() ? Fault{} : it->second;
}

}  // namespace vendorsim
