#pragma once
#include <sstream>
#include <string>

// The base of db/ and log/, without a trailing slash: the executable's directory for a portable copy,
// the user's data folder for an installed one.
std::string GetDataDir();

// The base of skin/ and music/: beside the executable, or the installed share folder.
std::string GetResourceDir();

// Writes a line reported by the platform layer, as LOG_INFO would from that
// file and line. The entry routine connects it with qv::os::SetLogSink.
void PlatformLogLine(const char* file, int line, const std::string& message);
// The same with the function's signature (null: none). Nothing is written
// before Init or after the shutdown.
void LogLineAt(const char* file, int line, const char* function, const std::string& message);

// Whether an INFO line on "dovatrek_dispatch" would be written: LOG_INFO
// builds its message only then.
bool LogInfoEnabled();

// Writes no log lines at all (a simulation playing thousands of days).
void SilenceLogs();

// How much disk the log may take: `files` files (the current one and its
// backups) of at most `file_bytes` each.
struct LogLimits {
    long file_bytes = 20L * 1024 * 1024;
    int files = 10;
};

// The defaults, or what QV_LOG_FILE_MIB (1 to 1024) and QV_LOG_FILES (1 to
// 100) say; a value out of range or not a whole number is named in `ignored`.
LogLimits LogLimitsFromEnvironment(std::string& ignored);

// Sets up the rolling log file; its destructor shuts logging down.
class CLogInit {
public:
    CLogInit() = default;
    ~CLogInit();
    CLogInit(const CLogInit&) = delete;
    CLogInit& operator=(const CLogInit&) = delete;
    // With the limits from the environment.
    void Init();
    void Init(const LogLimits& limits);
};

// The one way the system logs: INFO on "dovatrek_dispatch", fetched by name,
// with the source file and line. Usage: LOG_INFO("save params " << "fail");
// The logging library stays behind loginit.cpp: most files include this header.
#define LOG_INFO(message)                                            \
    do {                                                             \
        if (LogInfoEnabled()) {                                      \
            std::ostringstream qv_log_line_;                         \
            qv_log_line_ << message;                                 \
            PlatformLogLine(__FILE__, __LINE__, qv_log_line_.str()); \
        }                                                            \
    } while (0)
