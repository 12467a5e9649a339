#pragma once
#include <memory>
#include <string>

#include "support/temp_base_dir.h"

class CLogInit;

// Logging set up into a temporary base directory; Text() reads pos.log.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const TempBaseDir& base() const { return m_base; }
    std::string Text() const;
    // Number of pos.log lines that contain `needle`.
    int Count(const std::string& needle) const;

private:
    TempBaseDir m_base;
    std::unique_ptr<CLogInit> m_log;
};
