/*
 * Sets up a logger that accepts messages from INFO upwards and discards them.
 */
#include "fuzz_support.h"

#include <log4cplus/config.hxx>
#include <log4cplus/logger.h>
#include <log4cplus/nullappender.h>

void QuietLogging() {
    // Must come before the first use of a logger.
    log4cplus::initialize();
    log4cplus::Logger logger = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("dovatrek_dispatch"));
    // The shared pointer takes ownership of the new appender.
    logger.addAppender(log4cplus::SharedAppenderPtr(new log4cplus::NullAppender));
    logger.setLogLevel(log4cplus::INFO_LOG_LEVEL);
    // No message about the root logger lacking appenders.
    logger.setAdditivity(false);
}
