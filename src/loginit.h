#pragma once
#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <string>

// The executable's directory without a trailing slash: the base of log/, db/,
// skin/ and music/.
std::string GetModuleDir();

// Writes a line reported by the platform layer, as LOG_INFO would from that
// file and line. The entry routine connects it with qv::os::SetLogSink.
void PlatformLogLine(const char* file, int line, const std::string& message);

// Sets up the two rolling log files; its destructor shuts logging down.
class CLogInit {
public:
    CLogInit() = default;
    ~CLogInit();
    CLogInit(const CLogInit&) = delete;
    CLogInit& operator=(const CLogInit&) = delete;
    void Init();
};

// The one way the system logs: INFO on "dovatrek_dispatch", fetched by name,
// with the source file and line. Usage: LOG_INFO("save params " << "fail");
#define LOG_INFO(message)                                                                 \
    LOG4CPLUS_INFO(log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("dovatrek_dispatch")), \
                   message)
