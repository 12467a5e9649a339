#pragma once
#include <string>
#include <vector>

namespace qv::os {

// The print system's queues, reached through its client library. The
// server is the one the desktop uses (CUPS_SERVER or the client
// configuration), so the program finds the printers the system knows.

// The queues that exist, by name; empty when the print system cannot be asked.
std::vector<std::string> ListPrintQueues(std::string* error = nullptr);

// A queue as the print system reports it.
struct PrintQueueState {
    bool known = false;  // the queue exists and answered
    bool missing = false;  // the print system answered that there is no such queue
    // "printer-state": 3 idle, 4 processing, 5 stopped.
    int state = 0;
    bool accepting = false;            // "printer-is-accepting-jobs"
    std::vector<std::string> reasons;  // "printer-state-reasons", "none" left out
    std::string error;                 // why it is not known
};
PrintQueueState ReadPrintQueue(const std::string& queue);

// One job as the print system reports it.
struct PrintJobState {
    bool known = false;
    // "job-state": 3 pending, 4 held, 5 processing, 6 stopped, 7 canceled,
    // 8 aborted, 9 completed.
    int state = 0;
    std::vector<std::string> reasons;  // "job-state-reasons"
    // "job-name": a print service that lost its jobs numbers new ones from
    // the start again, so an id alone may name another job.
    std::string name;
    // "time-at-processing", in seconds: set anew when the service starts
    // the job again from its beginning (after a crash, a retry); 0 before.
    long long processing_at = 0;
};
inline constexpr int kJobPending = 3;
inline constexpr int kJobHeld = 4;
inline constexpr int kJobProcessing = 5;
inline constexpr int kJobStopped = 6;
inline constexpr int kJobCanceled = 7;
inline constexpr int kJobAborted = 8;
inline constexpr int kJobCompleted = 9;
inline constexpr int kQueueStopped = 5;

// Hands `bytes` to the queue as one raw job (no filter touches them); the
// job's id, or 0 with `error` set.
int SubmitRawJob(const std::string& queue, const std::string& title, const std::string& bytes,
                 std::string& error);
PrintJobState ReadPrintJob(int job_id);
bool CancelPrintJob(const std::string& queue, int job_id);

}  // namespace qv::os
