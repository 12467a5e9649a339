#include "base/loginit.h"

#include <log4cplus/fileappender.h>
#include <log4cplus/helpers/loglog.h>
#include <log4cplus/initializer.h>
#include <log4cplus/layout.h>
#include <log4cplus/log4cplus.h>
#include <log4cplus/logger.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "base/logtext.h"
#include "platform/os/app_dirs.h"

namespace {

const char* const kPattern = "%D{%Y-%m-%d %H:%M:%S}[%p] - %m [%l]%n";
constexpr long kMaxFileMib = 1024;
constexpr long kMaxFiles = 100;

// A line is written only between Init and the shutdown, and the shutdown
// waits for lines being written: a thread still logging while the program
// closes down must not reach a torn-down logging library. Never destroyed,
// for threads that log while the process exits.
struct LogGate {
    std::shared_mutex mutex;
    bool open = false;
};

LogGate& Gate() {
    static LogGate* const gate = new LogGate;
    return *gate;
}

// The pattern layout over a message whose control characters are escaped:
// whatever a log line quotes, it stays one line.
class EscapingLayout : public log4cplus::PatternLayout {
public:
    using log4cplus::PatternLayout::PatternLayout;

    void formatAndAppend(log4cplus::tostream& output, const log4cplus::spi::InternalLoggingEvent& event) override {
        const std::string message = EscapeForLog(event.getMessage());
        if (message == event.getMessage()) {
            log4cplus::PatternLayout::formatAndAppend(output, event);
            return;
        }
        const log4cplus::spi::InternalLoggingEvent escaped(
            event.getLoggerName(), event.getLogLevel(), event.getNDC(), event.getMDCCopy(), message,
            event.getThread(), event.getThread2(), event.getTimestamp(), event.getFile(), event.getLine(),
            event.getFunction());
        log4cplus::PatternLayout::formatAndAppend(output, escaped);
    }
};

// A whole number from 1 to `max` in the variable, else `fallback` (and the
// variable named in `ignored` when it was set).
long WholeNumberFromEnvironment(const char* name, long max, long fallback, std::string& ignored) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    const std::string digits(text);
    const bool whole = digits.size() <= 9 && digits.find_first_not_of("0123456789") == std::string::npos;
    const long value = whole ? std::stol(digits) : 0;
    if (value < 1 || value > max) {
        ignored += std::string(ignored.empty() ? "" : ", ") + name + "=" + text;
        return fallback;
    }
    return value;
}

void AttachRollingFile(const std::string& logger_name, const std::string& file, log4cplus::LogLevel level,
                       const LogLimits& limits) {
    log4cplus::SharedAppenderPtr appender(new log4cplus::RollingFileAppender(
        file, limits.file_bytes, limits.files - 1, /*immediateFlush=*/true, /*createDirs=*/true));
    appender->setName(logger_name);
    appender->setLayout(std::unique_ptr<log4cplus::Layout>(new EscapingLayout(kPattern)));
    log4cplus::Logger logger = log4cplus::Logger::getInstance(logger_name);
    logger.addAppender(appender);
    logger.setLogLevel(level);
}

}  // namespace

void LogLineAt(const char* file, int line, const char* function, const std::string& message) {
    // A compiler cache that rewrites paths relative to the build folder
    // makes them "../src/x.cpp": named from the project's top all the same.
    while (std::strncmp(file, "../", 3) == 0) file += 3;
    std::shared_lock<std::shared_mutex> lock(Gate().mutex);
    if (!Gate().open) return;
    log4cplus::Logger logger = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("dovatrek_dispatch"));
    if (logger.isEnabledFor(log4cplus::INFO_LOG_LEVEL)) {
        logger.forcedLog(log4cplus::INFO_LOG_LEVEL, LOG4CPLUS_STRING_TO_TSTRING(message), file, line,
                         function ? function : "");
    }
}

void PlatformLogLine(const char* file, int line, const std::string& message) {
    LogLineAt(file, line, nullptr, message);
}

bool LogInfoEnabled() {
    std::shared_lock<std::shared_mutex> lock(Gate().mutex);
    return Gate().open && log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("dovatrek_dispatch"))
                              .isEnabledFor(log4cplus::INFO_LOG_LEVEL);
}

void SilenceLogs() {
    log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("dovatrek_dispatch")).setLogLevel(log4cplus::OFF_LOG_LEVEL);
}

std::string GetDataDir() { return qv::os::CurrentAppDirs().data; }

std::string GetResourceDir() { return qv::os::CurrentAppDirs().resources; }

LogLimits LogLimitsFromEnvironment(std::string& ignored) {
    LogLimits limits;
    limits.file_bytes =
        WholeNumberFromEnvironment("QV_LOG_FILE_MIB", kMaxFileMib, limits.file_bytes >> 20, ignored) << 20;
    limits.files = static_cast<int>(WholeNumberFromEnvironment("QV_LOG_FILES", kMaxFiles, limits.files, ignored));
    return limits;
}

void CLogInit::Init() {
    std::string ignored;
    Init(LogLimitsFromEnvironment(ignored));
    if (!ignored.empty()) LOG_INFO("warning: log limits ignored, not a whole number in range: " << ignored);
}

// Nothing is logged at ERROR: the error logger's file would only ever be
// empty, so it has none.
void CLogInit::Init(const LogLimits& limits) {
    std::unique_lock<std::shared_mutex> lock(Gate().mutex);
    log4cplus::initialize();
    log4cplus::helpers::LogLog::getLogLog()->setInternalDebugging(false);
    AttachRollingFile("dovatrek_dispatch", GetDataDir() + "/log/pos.log", log4cplus::INFO_LOG_LEVEL, limits);
    Gate().open = true;
}

CLogInit::~CLogInit() {
    std::unique_lock<std::shared_mutex> lock(Gate().mutex);
    Gate().open = false;
    log4cplus::Logger::shutdown();
}
