/*
 * Routes platform log lines into a log under a temporary directory and reads the file back afresh
 * on each query.
 */
#include "support/log_capture.h"

#include <sstream>

#include "base/loginit.h"
#include "platform/os/log_hook.h"

LogCapture::LogCapture() : m_log(new CLogInit) {
    m_log->Init();
    qv::os::SetLogSink(&PlatformLogLine);
}

LogCapture::~LogCapture() { qv::os::SetLogSink(nullptr); }

std::string LogCapture::Text() const { return ReadFileText(m_base.File("log/pos.log")); }

// Counts lines, not occurrences: a line holding the needle twice adds one.
int LogCapture::Count(const std::string& needle) const {
    std::istringstream lines(Text());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        if (line.find(needle) != std::string::npos) ++count;
    }
    return count;
}
