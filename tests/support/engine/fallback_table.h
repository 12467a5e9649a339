#pragma once
#include <chrono>
#include <map>
#include <string>

#include "print/engine/printengine_ports.h"

namespace fake {

// Where each kitchen's tickets go once it has failed for a while, as the
// printers' settings would say; the scripted printers and the day's share it.
class FallbackTable {
public:
    // `to` empty: nowhere.
    void Set(const std::string& target, const std::string& to, std::chrono::milliseconds delay) {
        m_fallbacks[target] = PrintPorts::Fallback{to, delay};
    }
    PrintPorts::Fallback Of(const std::string& target) const {
        auto found = m_fallbacks.find(target);
        return found == m_fallbacks.end() ? PrintPorts::Fallback() : found->second;
    }

private:
    std::map<std::string, PrintPorts::Fallback> m_fallbacks;
};

}  // namespace fake
