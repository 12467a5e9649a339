// A receipt printer behind a queue of the print system: raw bytes in, and the
// job followed until the print system says it is done.
#include <algorithm>
#include <atomic>
#include <iterator>
#include <string>
#include <thread>

#include <unistd.h>

#include "loginit.h"
#include "platform/os/cups_queue.h"
#include "shutdown.h"
#include "tool/cposprinter.h"
#include "tool/queuestatus.h"

namespace {

std::atomic<long long> g_complete_ms{30000};
std::atomic<long long> g_poll_ms{100};

// The print service tells nothing by itself (its notifications are polled
// too): it is asked soon after the submission, when a small job is likely
// done, and less often the longer the job takes.
constexpr long long kPollSteps[] = {1, 2, 5, 10, 20, 50};

std::chrono::milliseconds PollPause(std::size_t polls) {
    const long long most = g_poll_ms.load();
    const long long step = polls < std::size(kPollSteps) ? kPollSteps[polls] : most;
    return std::chrono::milliseconds(std::min(step, most));
}

bool Finished(int state) {
    return state == qv::os::kJobCompleted || state == qv::os::kJobAborted || state == qv::os::kJobCanceled;
}

// Each submission's own name, so that the job is known by its id and name together.
std::string JobName(const std::string& title) {
    static std::atomic<unsigned> submitted{0};
    return title + " #" + std::to_string(getpid()) + "-" + std::to_string(++submitted);
}

}  // namespace

void CPosPrinter::SetQueueJobTimeouts(std::chrono::milliseconds complete, std::chrono::milliseconds poll) {
    g_complete_ms = complete.count();
    g_poll_ms = poll.count();
}

void CPosPrinter::SetOnQueued(std::function<void(int job, const std::string& name)> on_queued) {
    m_on_queued = std::move(on_queued);
}

QueuedFate CPosPrinter::SettleQueueJob(const std::string& queue, int job, const std::string& name) {
    const qv::os::PrintJobState state = qv::os::ReadPrintJob(job);
    // Unknown, or the id now names another job: ours is gone.
    if (!state.known || (!state.name.empty() && state.name != name)) return QueuedFate::kMayHavePrinted;
    if (state.state == qv::os::kJobCompleted) return QueuedFate::kCompleted;
    if (Finished(state.state)) return QueuedFate::kMayHavePrinted;
    qv::os::CancelPrintJob(queue, job);
    LOG_INFO("收银打印队列中上次的任务已撤回，队列：" << queue << "，任务：" << job);
    // Begun by the time it was taken back, the service says when.
    const bool begun = state.processing_at > 0 || qv::os::ReadPrintJob(job).processing_at > 0;
    return begun ? QueuedFate::kMayHavePrinted : QueuedFate::kNeverBegun;
}

bool CPosPrinter::QueueStatus(const std::string& queue, PrintOutcome& outcome) {
    const qv::os::PrintQueueState state = qv::os::ReadPrintQueue(queue);
    outcome.status = DescribePrintQueue(state);
    if (outcome.status == "online") return true;
    const bool gone = outcome.status == "absent" || outcome.status == "unreachable";
    outcome.kind = gone ? PrintOutcome::Kind::kFailed : PrintOutcome::Kind::kNotReady;
    outcome.reason = gone ? state.error : outcome.status;
    return false;
}

PrintOutcome CPosPrinter::SendToQueue(const std::string& queue, const std::string& bytes, const std::string& title) {
    PrintOutcome outcome;
    // A job handed to a queue that cannot print would wait there, out of the
    // journal's sight: it stays in the journal until the queue can.
    if (!QueueStatus(queue, outcome)) {
        if (outcome.kind == PrintOutcome::Kind::kFailed) {
            LOG_INFO("打开收银打印队列失败，队列：" << queue << "，错误信息：" << outcome.reason);
        }
        return outcome;
    }
    std::string error;
    const std::string name = JobName(title);
    const int job = qv::os::SubmitRawJob(queue, name, bytes, error);
    if (job == 0) {
        LOG_INFO("打开收银打印队列失败，队列：" << queue << "，错误信息：" << error);
        outcome.status = "unreachable";
        outcome.reason = error;
        return outcome;
    }
    if (m_on_queued) m_on_queued(job, name);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_complete_ms.load());
    // Ends the job unprinted; `partial`: part of it may be on paper.
    const auto failed = [&outcome](const char* reason, bool partial) {
        outcome.kind = PrintOutcome::Kind::kFailed;
        outcome.partial = partial;
        outcome.reason = reason;
        return outcome;
    };
    // Once the job was seen printing, or out of sight, part of it may be on paper.
    bool started = false;
    // When the service began printing it, as it says.
    long long processing_at = 0;
    qv::os::PrintJobState state;
    for (std::size_t polls = 0;; ++polls) {
        state = qv::os::ReadPrintJob(job);
        // A name the service keeps to itself proves nothing.
        if (state.known && !state.name.empty() && state.name != name) {
            // The service lost its jobs and gave the id to another one: ours
            // will never complete, and may have printed before it was lost.
            LOG_INFO("收银打印任务已被打印服务丢失，队列：" << queue << "，任务：" << job);
            return failed("job lost by the print service", true);
        }
        if (!state.known) started = true;
        if (processing_at == 0) processing_at = state.processing_at;
        if (state.processing_at > processing_at && !Finished(state.state)) {
            // Started again from the beginning (the service came back from a
            // crash, or retries): the copy would be a second one, unmarked.
            // It is taken back and printed again marked.
            qv::os::CancelPrintJob(queue, job);
            LOG_INFO("收银打印服务在打印中重启，任务已撤回，队列：" << queue << "，任务：" << job);
            return failed("print service restarted during the job", true);
        }
        if (state.state == qv::os::kJobProcessing || state.state == qv::os::kJobStopped) started = true;
        if (Finished(state.state)) break;
        // A job that waits is taken back, to print when the queue can: whole
        // when it had not begun, marked as a second copy when it had.
        PrintOutcome now;
        if ((state.state == qv::os::kJobPending || state.state == qv::os::kJobHeld) && !QueueStatus(queue, now)) {
            qv::os::CancelPrintJob(queue, job);
            outcome.status = now.status;
            outcome.kind = started ? PrintOutcome::Kind::kFailed : now.kind;
            outcome.partial = started;
            outcome.reason = now.reason;
            LOG_INFO("收银打印队列不能打印（" << now.status << "），任务已撤回，队列：" << queue);
            return outcome;
        }
        if (std::chrono::steady_clock::now() >= deadline || ShuttingDown()) {
            qv::os::CancelPrintJob(queue, job);
            LOG_INFO("收银打印任务未完成，已取消，队列：" << queue << "，任务：" << job);
            return failed("job not completed", started);
        }
        std::this_thread::sleep_for(PollPause(polls));
    }
    if (state.state == qv::os::kJobCompleted) {
        outcome.kind = PrintOutcome::Kind::kPrinted;
        outcome.status = "online";
        return outcome;
    }
    const char* reason = state.state == qv::os::kJobAborted ? "job aborted" : "job canceled";
    LOG_INFO("收银打印任务未完成（" << reason << "），队列：" << queue << "，任务：" << job);
    return failed(reason, started);
}
