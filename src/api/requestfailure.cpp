#include "api/requestfailure.h"

#include <log4cplus/appender.h>
#include <log4cplus/logger.h>
#include <log4cplus/spi/loggingevent.h>

#include <cstdlib>

#include "helper/cdovatrekstring.h"
#include "api/answerenvelope.h"

namespace {

thread_local bool t_watching = false;
thread_local std::wstring t_reason;

// Sees every line of the program's logger on the thread that writes it.
class FailureLineAppender : public log4cplus::Appender {
public:
    ~FailureLineAppender() override { destructorImpl(); }
    void close() override { closed = true; }

protected:
    void append(const log4cplus::spi::InternalLoggingEvent& event) override {
        if (!t_watching) return;
        std::wstring reason = RequestFailureReason(LOG4CPLUS_TSTRING_TO_STRING(event.getMessage()));
        if (!reason.empty()) t_reason = std::move(reason);
    }
};

// Logging may be shut down and set up again (the tests do, per test), which
// drops every appender: the watch looks for its own each time.
void Install() {
    const log4cplus::tstring name = LOG4CPLUS_TEXT("request_failure_watch");
    log4cplus::Logger logger = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("dovatrek_dispatch"));
    if (logger.getAppender(name)) return;
    log4cplus::SharedAppenderPtr appender(new FailureLineAppender);
    appender->setName(name);
    logger.addAppender(appender);
}

// The number logged after `marker`, or -1.
long NumberAfter(const std::string& line, const char* marker) {
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) return -1;
    return std::strtol(line.c_str() + at + std::char_traits<char>::length(marker), nullptr, 10);
}

std::wstring CurlReason(long code) {
    switch (code) {
        case 5:   // proxy not resolved
        case 6:   // host not resolved
        case 7:   // refused or unreachable
            return L"无法连接服务器";
        case 28: return L"服务器响应超时";
        case 51:  // peer certificate does not match the host
        case 60:  // peer certificate not trusted
            return L"证书不受信任";
        case 35: return L"安全连接失败";
        case 52:  // empty answer
        case 55:  // send error
        case 56:  // receive error
            return L"连接中断";
        default: return L"网络错误";
    }
}

}  // namespace

RequestFailureWatch::RequestFailureWatch() {
    Install();
    t_watching = true;
    t_reason.clear();
}

RequestFailureWatch::~RequestFailureWatch() { t_watching = false; }

std::wstring RequestFailureWatch::Reason() const { return t_reason; }

std::wstring RequestFailureReason(const std::string& log_line) {
    if (log_line.rfind("request to ", 0) != 0) return L"";
    const long status = NumberAfter(log_line, "answered with HTTP status ");
    if (status >= 0) return L"服务器错误 " + std::to_wstring(status);
    const long curl = NumberAfter(log_line, "(curl ");
    if (curl >= 0) return CurlReason(curl);
    return L"";
}

std::wstring RequestFailureText(const std::wstring& transport) {
    if (!transport.empty()) return transport;
    const std::string refusal = LastRefusalMessage();
    if (!refusal.empty()) return CDovatrekString::Utf8ToUnicode(refusal);
    return L"服务器应答无法识别";
}
