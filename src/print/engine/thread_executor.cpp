/*
 * Queues the engine's operations on worker threads and posts each outcome through m_post. Fetches
 * share one pool, confirmations have a single worker, and the prints and probes of one target run
 * in turn on that target's lane. Attach must come before the first operation or wake time, as
 * m_post is called unchecked. Stop closes the queues without waiting and Join then waits for the
 * threads; the destructor runs both in that order.
 */
#include "print/engine/thread_executor.h"

#include <utility>

#include "print/engine/engine_ops.h"

// The timer's callback reads m_post when it rings, not here, so a later Attach still takes effect.
ThreadExecutor::ThreadExecutor(std::shared_ptr<PrintPorts> ports, std::size_t fetchers)
    : m_ports(std::move(ports)), m_fetchers(fetchers), m_confirmer(1), m_timer([this] { m_post(ev::Tick{}); }) {}

ThreadExecutor::~ThreadExecutor() {
    Stop();
    Join();
}

void ThreadExecutor::Join() {
    m_timer.Stop();
    m_fetchers.Join();
    m_confirmer.Join();
    // Made only under the lock, and no more once stopped.
    for (auto& lane : m_lanes) lane.second->Join();
}

void ThreadExecutor::Attach(PostEvent post) { m_post = std::move(post); }

void ThreadExecutor::Fetch(FetchOp op) {
    m_fetchers.Push([this, op = std::move(op)](bool stopping) {
        m_post(stopping ? ev::FetchDone{op.op, false, false, CWaimaiOrder()} : RunFetch(op));
    });
}

void ThreadExecutor::Print(PrintOp op) {
    ExecutorWorkers* lane = Lane(op.target);
    auto print = [this, op = std::move(op)](bool stopping) mutable {
        m_post(stopping ? ev::PrintDone{op.op, {}}
                        : RunPrint(*m_ports, op, [this] { return m_stopping.load(); }, m_post));
    };
    // Without a lane the op is answered at once on the caller's thread, as stopped.
    if (!lane) {
        print(true);
        return;
    }
    lane->Push(std::move(print));
}

void ThreadExecutor::Probe(ProbeOp op) {
    ExecutorWorkers* lane = Lane(op.target);
    const auto probe = [this, op](bool stopping) {
        m_post(stopping ? ev::ProbeDone{op.op, false} : RunProbe(*m_ports, op));
    };
    if (!lane) {
        probe(true);
        return;
    }
    lane->Push(probe);
}

void ThreadExecutor::Confirm(ConfirmOp op) {
    m_confirmer.Push([this, op = std::move(op)](bool stopping) {
        m_post(stopping ? ev::ConfirmDone{op.op, false} : RunConfirm(op));
    });
}

void ThreadExecutor::WakeAt(TimePoint when) { m_timer.Set(when); }

void ThreadExecutor::Stop() {
    m_stopping = true;
    m_fetchers.Stop();
    m_confirmer.Stop();
    // The clock's max disarms the timer without waiting for its thread; Join ends that thread.
    m_timer.Set(TimePoint::max());
    std::lock_guard<std::mutex> lock(m_lanes_mutex);
    // Set under the lock Lane takes, so no lane can be made after the loop below and miss its
    // Stop.
    m_stopped = true;
    for (auto& lane : m_lanes) lane.second->Stop();
}

ExecutorWorkers* ThreadExecutor::Lane(const std::string& target) {
    std::lock_guard<std::mutex> lock(m_lanes_mutex);
    if (m_stopped) return nullptr;
    std::unique_ptr<ExecutorWorkers>& lane = m_lanes[target];
    if (!lane) lane = std::make_unique<ExecutorWorkers>(1);
    return lane.get();
}
