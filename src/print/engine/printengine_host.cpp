#include "print/engine/printengine_host.h"

#include <atomic>

#include "db/csqlite3_repair.h"
#include "print/engine/thread_executor.h"
#include "print/journal/printjournal.h"

namespace {

std::atomic<PrintEngine*> g_engine{nullptr};

}  // namespace

PrintEngineHost::PrintEngineHost(PrintEngineHostOptions options) {
    PrintEngineOptions engine = std::move(options.engine);
    if (!engine.clock) engine.clock = SystemEngineClock();
    if (!engine.ports) engine.ports = SystemPrintPorts();
    if (!engine.store) engine.store = std::make_shared<CPrintJournal>(options.journal_path);
    // The first engine after a repair; any later one has the list behind it.
    engine.journal_lost = engine.journal_lost || TakeJournalLoss();
    m_executor = std::make_shared<ThreadExecutor>(engine.ports);
    engine.executor = m_executor;
    m_engine = std::make_unique<PrintEngine>(std::move(engine));
    m_ended_future = m_ended.get_future();
    m_engine->Start();
    m_joiner = std::thread([this] {
        m_engine->Join();
        m_ended.set_value();
    });
    g_engine = m_engine.get();
}

PrintEngineHost::~PrintEngineHost() {
    PrintEngine* mine = m_engine.get();
    g_engine.compare_exchange_strong(mine, nullptr);
    m_engine->Post(ev::Quit{});
    m_joiner.join();
    // Whatever still runs on the executor's threads posts to the engine:
    // they end before it goes.
    m_executor->Join();
}

bool PrintEngineHost::Quit(std::chrono::milliseconds wait) {
    m_engine->Post(ev::Quit{});
    return m_ended_future.wait_for(wait) == std::future_status::ready;
}

PrintEngine* ProcessPrintEngine() { return g_engine; }
