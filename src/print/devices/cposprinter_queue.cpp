// A receipt printer behind a queue of the print system: raw bytes in, and the
// job followed until the print system says it is done.
#include <algorithm>
#include <atomic>
#include <deque>
#include <iterator>
#include <string>
#include <thread>


#include "base/loginit.h"
#include "api/cwaimaiorder.h"
#include "platform/os/cups_queue.h"
#include "platform/os/system_info.h"
#include "base/shutdown.h"
#include "print/layout/cposprinter.h"
#include "print/devices/queuestatus.h"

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
    return title + " #" + std::to_string(qv::os::ProcessId()) + "-" + std::to_string(++submitted);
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

// A job handed to a queue, as far as it has been followed.
struct CPosPrinter::QueueJob {
    int id = 0;
    std::string name;
    // Once the job was seen printing, or out of sight, part of it may be on paper.
    bool started = false;
    // When the service began printing it, as it says.
    long long processing_at = 0;
    // The service was out of sight before the job was seen begun: a begin
    // seen later may be the second one, after a restart.
    bool blind = false;
    std::size_t polls = 0;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

bool CPosPrinter::HandToQueue(const std::string& queue, const std::string& bytes, const std::string& title,
                              QueueJob& job, PrintOutcome& outcome) {
    // A job handed to a queue that cannot print would wait there, out of the
    // journal's sight: it stays in the journal until the queue can.
    if (!QueueStatus(queue, outcome)) {
        if (outcome.kind == PrintOutcome::Kind::kFailed) {
            LOG_INFO("打开收银打印队列失败，队列：" << queue << "，错误信息：" << outcome.reason);
        }
        return false;
    }
    std::string error;
    job.name = JobName(title);
    job.id = qv::os::SubmitRawJob(queue, job.name, bytes, error);
    if (job.id == 0) {
        LOG_INFO("打开收银打印队列失败，队列：" << queue << "，错误信息：" << error);
        outcome.status = "unreachable";
        outcome.reason = error;
        return false;
    }
    if (m_on_queued) m_on_queued(job.id, job.name);
    return true;
}

void CPosPrinter::WatchQueueJob(QueueJob& job) {
    const qv::os::PrintJobState state = qv::os::ReadPrintJob(job.id);
    if (!state.known) {
        job.started = true;
        job.blind = job.blind || job.processing_at == 0;
    } else if (job.processing_at == 0 && !job.blind) {
        job.processing_at = state.processing_at;
    }
}

bool CPosPrinter::FollowQueueJob(const std::string& queue, QueueJob& job, PrintOutcome& outcome) {
    if (job.deadline == std::chrono::steady_clock::time_point::max()) {
        job.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_complete_ms.load());
    }
    // Ends the job unprinted; `partial`: part of it may be on paper.
    const auto failed = [&outcome](const char* reason, bool partial) {
        outcome.kind = PrintOutcome::Kind::kFailed;
        outcome.partial = partial;
        outcome.reason = reason;
        return false;
    };
    const qv::os::PrintJobState state = qv::os::ReadPrintJob(job.id);
    ++job.polls;
    // A name the service keeps to itself proves nothing.
    if (state.known && !state.name.empty() && state.name != job.name) {
        // The service lost its jobs and gave the id to another one: ours
        // will never complete, and may have printed before it was lost.
        LOG_INFO("收银打印任务已被打印服务丢失，队列：" << queue << "，任务：" << job.id);
        return failed("job lost by the print service", true);
    }
    if (!state.known) job.started = true;
    if (job.processing_at == 0 && !job.blind) job.processing_at = state.processing_at;
    if (state.processing_at > job.processing_at && !Finished(state.state)) {
        // Started again from the beginning (the service came back from a
        // crash, or retries): the copy would be a second one, unmarked.
        // It is taken back and printed again marked.
        qv::os::CancelPrintJob(queue, job.id);
        LOG_INFO("收银打印服务在打印中重启，任务已撤回，队列：" << queue << "，任务：" << job.id);
        return failed("print service restarted during the job", true);
    }
    if (state.state == qv::os::kJobProcessing || state.state == qv::os::kJobStopped) job.started = true;
    if (state.state == qv::os::kJobCompleted) {
        outcome.kind = PrintOutcome::Kind::kPrinted;
        outcome.status = "online";
        return false;
    }
    if (Finished(state.state)) {
        const char* reason = state.state == qv::os::kJobAborted ? "job aborted" : "job canceled";
        LOG_INFO("收银打印任务未完成（" << reason << "），队列：" << queue << "，任务：" << job.id);
        return failed(reason, job.started);
    }
    // A job that waits is taken back, to print when the queue can: whole
    // when it had not begun, marked as a second copy when it had.
    PrintOutcome now;
    if ((state.state == qv::os::kJobPending || state.state == qv::os::kJobHeld) && !QueueStatus(queue, now)) {
        qv::os::CancelPrintJob(queue, job.id);
        outcome.status = now.status;
        outcome.kind = job.started ? PrintOutcome::Kind::kFailed : now.kind;
        outcome.partial = job.started;
        outcome.reason = now.reason;
        LOG_INFO("收银打印队列不能打印（" << now.status << "），任务已撤回，队列：" << queue);
        return false;
    }
    if (std::chrono::steady_clock::now() >= job.deadline || ShuttingDown()) {
        qv::os::CancelPrintJob(queue, job.id);
        LOG_INFO("收银打印任务未完成，已取消，队列：" << queue << "，任务：" << job.id);
        return failed("job not completed", job.started);
    }
    return true;
}

PrintOutcome CPosPrinter::TakeBackQueueJob(const std::string& queue, QueueJob& job) {
    qv::os::CancelPrintJob(queue, job.id);
    // Begun by the time it was taken back, the service says when.
    const qv::os::PrintJobState state = qv::os::ReadPrintJob(job.id);
    PrintOutcome outcome;
    if (state.state == qv::os::kJobCompleted && state.name == job.name) {
        outcome.kind = PrintOutcome::Kind::kPrinted;
        outcome.status = "online";
        return outcome;
    }
    outcome.partial = job.started || job.processing_at > 0 || state.processing_at > 0 || !state.known;
    outcome.kind = outcome.partial ? PrintOutcome::Kind::kFailed : PrintOutcome::Kind::kNotReady;
    outcome.status = "online";
    outcome.reason = "taken back behind an unprinted receipt";
    LOG_INFO("收银打印任务已撤回，排在未打印的小票之后，队列：" << queue << "，任务：" << job.id);
    return outcome;
}

PrintOutcome CPosPrinter::SendToQueue(const std::string& queue, const std::string& bytes, const std::string& title) {
    PrintOutcome outcome;
    QueueJob job;
    if (!HandToQueue(queue, bytes, title, job, outcome)) return outcome;
    while (FollowQueueJob(queue, job, outcome)) std::this_thread::sleep_for(PollPause(job.polls - 1));
    return outcome;
}

std::vector<PrintOutcome> CPosPrinter::PrintShouyinRun(
    const std::string& queue, const std::vector<CWaimaiOrder*>& orders, const std::vector<bool>& reprints,
    const LayoutSettings& layout, const std::function<bool(std::size_t item)>& handing,
    const std::function<void(std::size_t item, int job, const std::string& name)>& queued) {
    // One receipt prints while the next waits at the service: its first
    // byte follows the last one before it without a look in between.
    constexpr std::size_t kHeld = 2;
    std::vector<PrintOutcome> outcomes(orders.size());
    std::deque<std::pair<std::size_t, QueueJob>> out;
    std::size_t next = 0;
    bool handing_over = true;
    const auto hand = [&] {
        if (!handing(next)) {
            handing_over = false;
            return;
        }
        const std::size_t item = next++;
        m_on_queued = [&queued, item](int job, const std::string& name) { queued(item, job, name); };
        QueueJob job;
        if (HandToQueue(queue, RenderShouyin(*orders[item], reprints[item], layout), "order " + orders[item]->order_no,
                        job, outcomes[item])) {
            out.emplace_back(item, job);
        } else {
            handing_over = false;
        }
    };
    while (handing_over && next < orders.size() && out.size() < kHeld) hand();
    while (!out.empty()) {
        for (auto behind = std::next(out.begin()); behind != out.end(); ++behind) WatchQueueJob(behind->second);
        auto& [item, job] = out.front();
        if (FollowQueueJob(queue, job, outcomes[item])) {
            std::this_thread::sleep_for(PollPause(job.polls - 1));
            continue;
        }
        const bool printed = outcomes[item].kind == PrintOutcome::Kind::kPrinted;
        out.pop_front();
        if (!printed) {
            // Behind a receipt that did not print, a later one would come out
            // before it: every job still at the service is taken back.
            for (auto& [later, held] : out) outcomes[later] = TakeBackQueueJob(queue, held);
            out.clear();
            handing_over = false;
            break;
        }
        while (handing_over && next < orders.size() && out.size() < kHeld) hand();
    }
    m_on_queued = nullptr;
    outcomes.resize(next);
    return outcomes;
}
