#pragma once
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "print/engine/printengine.h"

class ThreadExecutor;

struct PrintEngineHostOptions {
    // The journal's database; empty: db/pos.db beside the executable.
    std::string journal_path;
    // The engine's timings; what it leaves unset of the world (clock,
    // printers, journal) is the real one, and its I/O runs on threads.
    PrintEngineOptions engine;
};

// The one print engine of the data folder with its journal and its I/O
// threads, running from construction (the journal opens on the engine's
// thread) until the quit. The entry routine makes it once the single-copy
// lock is held; each sign-in only feeds it. While it lives it is the
// process's engine.
class PrintEngineHost {
public:
    explicit PrintEngineHost(PrintEngineHostOptions options = PrintEngineHostOptions());
    // Quits and waits for the engine, however long its ops take.
    ~PrintEngineHost();
    PrintEngineHost(const PrintEngineHost&) = delete;
    PrintEngineHost& operator=(const PrintEngineHost&) = delete;

    PrintEngine& Engine() { return *m_engine; }
    // No new op starts; true once the engine has written its rows and the
    // ops in flight have returned, within `wait`.
    bool Quit(std::chrono::milliseconds wait);

private:
    std::shared_ptr<ThreadExecutor> m_executor;
    std::unique_ptr<PrintEngine> m_engine;
    std::promise<void> m_ended;
    std::future<void> m_ended_future;
    // Joins the engine's thread, so that Quit can wait for it with a bound.
    std::thread m_joiner;
};

// The engine of the host that lives now; null without one.
PrintEngine* ProcessPrintEngine();
