/*
 * Gathers events posted from other threads in a locked queue and applies them in batches on one
 * thread. Each batch takes whatever is queued, lets EngineState work through it without the
 * queue's lock, then stores the new snapshot under a separate lock, so readers never wait for a
 * batch. Opening comes before the first batch, and the loop ends when the state says it has
 * finished.
 */
#include "print/engine/printengine.h"

#include "print/engine/engine_state.h"

PrintEngine::PrintEngine(PrintEngineOptions options)
    : m_state(std::make_unique<EngineState>(options)), m_snapshot(std::make_shared<EngineSnapshot>()) {
    options.executor->Attach([this](EngineEvent event) { Post(std::move(event)); });
}

PrintEngine::~PrintEngine() {
    if (m_thread.joinable()) {
        Post(ev::Quit{});
        m_thread.join();
    }
}

void PrintEngine::Post(EngineEvent event) {
    {
        std::lock_guard<std::mutex> lock(m_queue_mutex);
        m_queue.push_back(std::move(event));
    }
    m_queue_cv.notify_one();
}

void PrintEngine::Open() {
    m_state->Open();
    auto snapshot = m_state->BuildSnapshot();
    {
        std::lock_guard<std::mutex> lock(m_snapshot_mutex);
        m_snapshot = snapshot;
    }
    // The first batch decides what the journal's jobs need.
    Post(ev::Tick{});
}

bool PrintEngine::RunOnce() {
    std::deque<EngineEvent> events;
    {
        std::lock_guard<std::mutex> lock(m_queue_mutex);
        // The swap empties the queue in one step; events posted while the batch runs wait for the
        // next one.
        events.swap(m_queue);
    }
    if (events.empty()) return false;
    std::shared_ptr<const EngineSnapshot> snapshot = m_state->Batch(events);
    // A batch may give no snapshot: readers then keep the previous one.
    if (snapshot) {
        std::lock_guard<std::mutex> lock(m_snapshot_mutex);
        m_snapshot = snapshot;
    }
    m_state->Tell(snapshot);
    return true;
}

bool PrintEngine::Finished() const { return m_state->Finished(); }

void PrintEngine::WaitForEvent() {
    std::unique_lock<std::mutex> lock(m_queue_mutex);
    m_queue_cv.wait(lock, [this] { return !m_queue.empty(); });
}

void PrintEngine::Run() {
    Open();
    while (!Finished()) {
        WaitForEvent();
        RunOnce();
    }
}

void PrintEngine::Start() { m_thread = std::thread([this] { Run(); }); }

void PrintEngine::Join() {
    if (m_thread.joinable()) m_thread.join();
}

std::shared_ptr<const EngineSnapshot> PrintEngine::Snapshot() const {
    std::lock_guard<std::mutex> lock(m_snapshot_mutex);
    return m_snapshot;
}
