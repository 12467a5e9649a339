#pragma once
// The engine's executor in a simulated day: the ops it is handed stay in
// flight, each step of one falls due at a fake time the seed draws, and the
// day runs the step due first. A print's copy reaching paper and its
// outcome reaching the engine are two steps, so a crash or a power cut can
// fall between them; a confirmation's arrival at the vendor and its answer
// reaching the engine likewise.
#include <cstdint>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "print/engine/engine_executor.h"
#include "support/engine/sim_printers.h"

namespace sim {

class Executor : public EngineExecutor {
public:
    // `epoch`: the printers' lanes of this process; `fetchers`: the fetch slots.
    Executor(Printers& printers, std::mt19937_64& rng, int epoch, int fetchers)
        : m_printers(printers), m_rng(rng), m_epoch(epoch), m_fetchers(fetchers) {}

    void Attach(PostEvent post) override { m_post = std::move(post); }
    void Fetch(FetchOp op) override;
    void Print(PrintOp op) override;
    void Probe(ProbeOp op) override;
    void Confirm(ConfirmOp op) override;
    void WakeAt(TimePoint when) override;
    void Stop() override { m_stopped = true; }

    std::int64_t now_ms = 0;  // the real time, set by the day before each call
    // Where each step is told, when the day is traced.
    std::function<std::ostream*()> trace;

    // When the next step of an op in flight falls due (INT64_MAX: none).
    std::int64_t NextDueMs() const;
    // Runs the step due first, due by now.
    void Step();
    // The tick asked for (INT64_MAX: none), taken once it is due.
    std::int64_t WakeMs() const { return m_wake_ms; }
    void TookWake() { m_wake_ms = INT64_MAX; }
    bool InFlight() const { return !m_flights.empty(); }
    // The engine ran a batch: the outcomes posted before it are its own now.
    void Taken() { m_posted.clear(); }
    bool PrintsInFlight() const;
    // A confirmation the vendor has answered, its answer not yet posted.
    bool ConfirmationAtVendor() const;
    bool Stopped() const { return m_stopped; }
    // The process died: prints in flight stop where they were (a copy being
    // printed may be cut off); the copies on paper whose outcome the engine
    // never heard.
    std::vector<PaperCopy> Crash();

    // Limits broken, ops handed over after the stop, jobs printed for an
    // account whose sign-in was not the one signed in.
    std::vector<std::string> faults;
    // The accounts signed in now, as the day last told the engine.
    std::vector<std::string> signed_in;
    // Which account's job each journal id is, as the day knows it.
    std::function<std::string(std::int64_t job, const std::string& order_id)> account_of;

private:
    enum class Kind { kFetch, kPrint, kProbe, kConfirm };
    struct Flight {
        Kind kind = Kind::kFetch;
        std::int64_t due = 0;
        std::int64_t begun = 0;
        FetchOp fetch;
        PrintOp print;
        ProbeOp probe;
        ConfirmOp confirm;
        // A print: items handed to the queue, items put on paper, their
        // outcomes; `finished` once no more goes to paper.
        std::size_t handed = 0;
        std::size_t next = 0;
        std::vector<int> queue_jobs;
        std::vector<PrintOutcome> outcomes;
        bool finished = false;
        // A confirmation: at the vendor, and what it said.
        bool sent = false;
        bool accepted = false;
    };
    std::int64_t Draw(std::int64_t from, std::int64_t to);
    void Add(Flight flight, std::int64_t after_ms);
    bool Busy(Kind kind, const std::string& target) const;
    // True once the op ended.
    bool StepPrint(Flight& flight);
    PaperCopy CopyOf(const Flight& flight, std::size_t item) const;
    void Post(EngineEvent event);

    Printers& m_printers;
    std::mt19937_64& m_rng;
    const int m_epoch;
    const int m_fetchers;
    PostEvent m_post;
    bool m_stopped = false;
    std::int64_t m_wake_ms = INT64_MAX;
    std::uint64_t m_next_flight = 1;
    std::map<std::uint64_t, Flight> m_flights;
    // Copies whose outcome is posted, not yet taken by a batch.
    std::vector<PaperCopy> m_posted;
};

}  // namespace sim
