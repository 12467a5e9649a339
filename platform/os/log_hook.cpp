#include "platform/os/log_hook.h"

#include <atomic>

namespace qv::os {

namespace {
// Worker threads may log while the entry routine connects or disconnects.
std::atomic<LogSink> g_sink{nullptr};
}  // namespace

void SetLogSink(LogSink sink) { g_sink.store(sink); }

void LogLine(const char* file, int line, const std::string& message) {
    if (LogSink sink = g_sink.load()) sink(file, line, message);
}

}  // namespace qv::os
