#include "support/engine/engine_rig.h"

#include <gtest/gtest.h>

namespace fake {

namespace {

// Far beyond any test's needs: a loop that never settles is a fault.
constexpr int kMostRounds = 10000;

}  // namespace

EngineRig::EngineRig() {
    options.clock = clock;
    options.ports = ports;
    options.store = store;
}

void EngineRig::Start() {
    if (executor) executor->Lose();
    engine.reset();
    executor = std::make_shared<ManualExecutor>();
    options.executor = executor;
    engine = std::make_unique<PrintEngine>(options);
    engine->Open();
    Settle();
}

std::shared_ptr<Listener> EngineRig::SignIn(const std::string& account) {
    auto listener = std::make_shared<Listener>();
    Post(ev::SignedIn{account, fetcher, sender, listener});
    return listener;
}

void EngineRig::Post(EngineEvent event) {
    engine->Post(std::move(event));
    Settle();
}

void EngineRig::Settle() {
    for (int round = 0; round < kMostRounds; ++round) {
        const bool ran = engine->RunOnce();
        if (!ran && !executor->CompleteAll(*ports)) return;
    }
    ADD_FAILURE() << "the engine never settled";
}

void EngineRig::Advance(std::chrono::milliseconds by) {
    const EngineClock::TimePoint until = clock->Now() + by;
    while (executor->wake <= until && executor->wake > clock->Now()) {
        clock->Advance(std::chrono::duration_cast<std::chrono::milliseconds>(executor->wake - clock->Now()));
        engine->Post(ev::Tick{});
        Settle();
    }
    // A wake due already, or a step too small to reach in whole milliseconds.
    if (clock->Now() < until) clock->Advance(std::chrono::duration_cast<std::chrono::milliseconds>(until - clock->Now()));
    engine->Post(ev::Tick{});
    Settle();
}

JournalEntry EngineRig::Row(const std::string& order_id, const std::string& target) const {
    // The newest: a cashier's print comes after the order's own job.
    JournalEntry row;
    for (const JournalEntry& entry : engine->Snapshot()->OrderJobs(order_id)) {
        if (entry.target == target && entry.source != JournalSource::kCancellation) row = entry;
    }
    return row;
}

}  // namespace fake
