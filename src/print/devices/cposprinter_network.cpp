// What kitchen printers and a network receipt printer share: the connection
// with its status check before the job, and the answer awaited after it.
#include "base/loginit.h"
#include "print/layout/cposprinter.h"

namespace {

// How long a network printer has to answer the status request before a
// job, and after it, when it may still be busy cutting.
constexpr std::chrono::milliseconds kStatusWaitBefore{1000};
constexpr std::chrono::milliseconds kStatusWaitAfter{3000};

}  // namespace

bool CPosPrinter::OpenReadyNetwork(const std::string& ip, const char* failure, PrintOutcome& outcome, bool quiet) {
    m_mode = 2;
    ResetWriteState();
    std::string error;
    if (!ConnectChufang(ip, error, quiet)) {
        if (!quiet) LOG_INFO(failure << ip << "，错误信息：" << error);
        outcome.status = "unreachable";
        outcome.reason = error;
        return false;
    }
    // A printer that does not answer may be jammed with its buffer full:
    // nothing is written, and nothing counts as printed, until it answers.
    outcome.status = QueryChufangStatus(kStatusWaitBefore);
    if (outcome.status != "online") {
        CloseChufang();
        outcome.kind = outcome.status == "unreachable" ? PrintOutcome::Kind::kFailed : PrintOutcome::Kind::kNotReady;
        outcome.reason = outcome.status == "unknown" ? "no status answer" : outcome.status;
        return false;
    }
    return true;
}

void CPosPrinter::FinishNetworkJob(PrintOutcome& outcome) {
    // Only the printer answering after the last byte shows it took the
    // job; without that answer it may or may not be on paper.
    if (!m_write_failed && QueryChufangStatus(kStatusWaitAfter) == "unknown") {
        CloseChufang();
        outcome.partial = true;
        outcome.status = "unknown";
        outcome.reason = "no status answer after the ticket";
        return;
    }
    CloseChufang();
    if (m_write_failed) {
        outcome.partial = m_bytes_written > 0;
        outcome.reason = "write failed";
        return;
    }
    outcome.kind = PrintOutcome::Kind::kPrinted;
}
