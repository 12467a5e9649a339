/*
 * Sets up log4cplus for the program and offers small helpers around it. Init gives each of two
 * named loggers its own rolling file, both through a layout that keeps a message on one line. The
 * helpers fetch the main logger by name at each call, so what they share is log4cplus's own
 * registry, and a level set through one is seen by the others.
 */
#include "loginit.h"

#include <log4cplus/fileappender.h>
#include <log4cplus/helpers/loglog.h>
#include <log4cplus/initializer.h>
#include <log4cplus/layout.h>
#include <log4cplus/log4cplus.h>
#include <log4cplus/logger.h>

#include <memory>

#include "logtext.h"
#include "platform/os/app_dirs.h"

namespace {

const char* const kPattern = "%D{%Y-%m-%d %H:%M:%S}[%p] - %m [%l]%n";
// In bytes, for each file: 200 * 1024 * 1024. With 100 backups beside the current file, one logger
// can fill about 20 GB.
const long kMaxFileSize = 209715200;
const int kMaxBackups = 100;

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
        // The event is const, so a changed message needs a new one. Time, thread, file and line
        // are carried over, so the line still shows when and where it was logged.
        const log4cplus::spi::InternalLoggingEvent escaped(
            event.getLoggerName(), event.getLogLevel(), event.getNDC(), event.getMDCCopy(), message,
            event.getThread(), event.getThread2(), event.getTimestamp(), event.getFile(), event.getLine(),
            event.getFunction());
        log4cplus::PatternLayout::formatAndAppend(output, escaped);
    }
};

// Each call adds a fresh appender, so a second call for the same logger would write its lines
// twice.
void AttachRollingFile(const std::string& logger_name, const std::string& file,
                       log4cplus::LogLevel level) {
    log4cplus::SharedAppenderPtr appender(new log4cplus::RollingFileAppender(
        file, kMaxFileSize, kMaxBackups, /*immediateFlush=*/true, /*createDirs=*/true));
    appender->setName(logger_name);
    appender->setLayout(std::unique_ptr<log4cplus::Layout>(new EscapingLayout(kPattern)));
    log4cplus::Logger logger = log4cplus::Logger::getInstance(logger_name);
    logger.addAppender(appender);
    logger.setLogLevel(level);
}

}  // namespace

void PlatformLogLine(const char* file, int line, const std::string& message) {
    log4cplus::Logger logger = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("dovatrek_dispatch"));
    if (logger.isEnabledFor(log4cplus::INFO_LOG_LEVEL)) {
        // forcedLog skips the level check, already made above, and takes the caller's file and
        // line, which %l then prints.
        logger.forcedLog(log4cplus::INFO_LOG_LEVEL, LOG4CPLUS_STRING_TO_TSTRING(message), file, line);
    }
}

bool LogInfoEnabled() {
    return log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("dovatrek_dispatch"))
        .isEnabledFor(log4cplus::INFO_LOG_LEVEL);
}

// Also turns LogInfoEnabled false; a later Init sets the level back to INFO.
void SilenceLogs() {
    log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("dovatrek_dispatch")).setLogLevel(log4cplus::OFF_LOG_LEVEL);
}

std::string GetDataDir() { return qv::os::CurrentAppDirs().data; }

std::string GetResourceDir() { return qv::os::CurrentAppDirs().resources; }

void CLogInit::Init() {
    log4cplus::initialize();
    log4cplus::helpers::LogLog::getLogLog()->setInternalDebugging(false);
    const std::string base = GetDataDir();
    AttachRollingFile("dovatrek_dispatch", base + "/log/pos.log", log4cplus::INFO_LOG_LEVEL);
    AttachRollingFile("dovatrek_dispatch_error", base + "/log/pos_error.log",
                      log4cplus::ERROR_LOG_LEVEL);
}

// Closes the appenders, so this object has to outlive whatever still logs.
CLogInit::~CLogInit() { log4cplus::Logger::shutdown(); }
