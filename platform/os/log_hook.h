#pragma once
// The platform layer's one way to report: a sink the program connects to its
// own logger at start. Without a sink, lines are dropped.
#include <sstream>
#include <string>

namespace qv::os {

using LogSink = void (*)(const char* file, int line, const std::string& message);

void SetLogSink(LogSink sink);
void LogLine(const char* file, int line, const std::string& message);

}  // namespace qv::os

// Usage: QV_PLATFORM_LOG("skin " << name << " could not be loaded");
#define QV_PLATFORM_LOG(message)                                  \
    do {                                                          \
        std::ostringstream qv_platform_log_stream_;               \
        qv_platform_log_stream_ << message;                       \
        ::qv::os::LogLine(__FILE__, __LINE__, qv_platform_log_stream_.str()); \
    } while (0)
