/*
 * Plays the whole day in one loop on one thread. Play lets the engine settle, moves the fake clock
 * to the next thing due, then does one thing: a scripted event, an executor step or a tick for the
 * engine. SimListener stands in for the window and checks each callback against what the day has
 * noted. A crash is a SimCrash exception that unwinds to Play, Settle or BeforeStep; Died then
 * drops the process and, unless the shop has closed, schedules a boot. Between processes m_engine
 * and m_executor are null. Judge runs last, over the records left behind.
 */
#include <algorithm>

#include "api/cwaimaiorder.h"
#include "sim/day_world.h"

namespace shopday {

namespace {

bool Open(const JournalEntry& entry) {
    return entry.state == JournalState::kWaiting || entry.state == JournalState::kPrinting;
}

}  // namespace

// Writes the time of day as it returns the stream, so call it once per line and write the text to
// m_trace. The parts are not padded: 62 minutes, 5 seconds and 50 ms come out as "62:5.50 ".
std::ostream* Day::Trace() {
    if (m_trace) {
        const std::int64_t t = Now() - m_start;
        *m_trace << (t / kMinute) << ":" << (t / kSecond % 60) << "." << (t % kSecond) << " ";
    }
    return m_trace;
}

void SimListener::NewOrder(const std::string& order_id, const std::string& order_no) {
    if (m_day.Trace()) *m_day.m_trace << "window: new order #" << order_no << "\n";
    m_day.m_announced.insert(order_id);
    // Starts the wait for the order's details, which CheckDetailsCame looks at later. A key
    // already there means this sign-in was told of the order while still waiting.
    if (!m_day.m_awaiting_since.emplace(std::make_pair(m_generation, order_id), m_day.Now()).second) {
        m_day.Fail("order #" + order_no + " announced twice to one sign-in");
    }
}

// A null details pointer still ends the wait: the window was told that none could be had. Each
// sign-in may get this call once per order, and m_detailed remembers that for the whole day.
void SimListener::OrderDetails(const std::string& order_id, const std::string& order_no, const CWaimaiOrder* details) {
    if (m_day.Trace()) *m_day.m_trace << "window gets #" << order_no << (details ? " with" : " without") << " details\n";
    // A sign-in made while the order's fetch ran may get details it was not told the order of.
    m_day.m_awaiting_since.erase({m_generation, order_id});
    if (!m_day.m_detailed.emplace(m_generation, order_id).second) {
        m_day.Fail("details of #" + order_no + " handed to the window twice");
    } else if (!m_day.m_announced.count(order_id)) {
        m_day.Fail("details of #" + order_no + " handed to the window before it was announced");
    }
    if (details && (details->id != order_id || details->order_no != order_no)) {
        m_day.Fail("another order's details handed to the window for #" + order_no);
    }
}

void SimListener::ConfirmationEnded(const std::string& order_id, bool accepted) {
    const sim::Vendor::Order* order = m_day.m_vendor.Find(order_id);
    // Only a claimed success is checked. A refusal passes even if the vendor did get the
    // confirmation.
    if (accepted && (!order || order->confirmations == 0)) {
        m_day.Fail("the window told " + order_id + " was confirmed, the vendor never got it");
    }
}

void SimListener::SnapshotChanged(const std::shared_ptr<const EngineSnapshot>& snapshot) {
    // Versions are compared only while a snapshot is held. Boot, SignOut and DropProcess clear it,
    // so a new process may count from the start again.
    if (m_day.m_snapshot && snapshot->version <= m_day.m_snapshot->version) {
        m_day.Fail("a snapshot published with no newer version than the last");
    }
    m_day.m_snapshot = snapshot;
}

// Without a running engine the event is simply lost.
void Day::Post(EngineEvent event) {
    if (m_engine) m_engine->Post(std::move(event));
}

// The vendor's record comes first. An id it does not know, such as a forged one, falls back to the
// journal row, and to an empty string if there is none.
std::string Day::AccountOf(std::int64_t job, const std::string& order_id) {
    const sim::Vendor::Order* order = m_vendor.Find(order_id);
    if (order) return order->account;
    auto row = m_disk.entries.find(job);
    return row == m_disk.entries.end() ? "" : row->second.account;
}

void Day::MaybeCrash(int per_mille, bool inside_write) {
    // The crash happens when the draw is below per_mille: with 3, the draws 0, 1 and 2 crash out
    // of a thousand. No number is drawn once faults are off or the budget is spent.
    if (!m_faults || m_crash_budget <= 0 || Rand(1000) >= per_mille) return;
    --m_crash_budget;
    if (inside_write) Happened("crash-inside-journal-write");
    throw SimCrash{Chance(30)};
}

void Day::Boot(const std::string& account) {
    // The epoch tells this process's jobs from those of earlier ones; notes about a job are keyed
    // by its id and epoch together.
    m_epoch = m_printers.ForgetPauses();
    m_executor = std::make_shared<sim::Executor>(m_printers, m_rng, m_epoch, 3);
    if (m_trace) m_executor->trace = [this] { return Trace(); };
    m_executor->account_of = [this](std::int64_t job, const std::string& order_id) { return AccountOf(job, order_id); };
    PrintEngineOptions options;
    // The clock, printers and disk belong to Day and outlive each engine, so these pointers get
    // deleters that do nothing. An ordinary shared_ptr would delete a member of Day when the
    // engine goes.
    options.clock = std::shared_ptr<EngineClock>(&m_clock, [](EngineClock*) {});
    options.ports = std::shared_ptr<PrintPorts>(&m_printers, [](PrintPorts*) {});
    options.store = std::shared_ptr<PrintJobStore>(&m_disk, [](PrintJobStore*) {});
    options.executor = m_executor;
    options.fetchers = 3;
    // Looked at less often than in a shop, so that a day plays in milliseconds.
    options.probe_every = std::chrono::seconds(15);
    options.probe_soon = std::chrono::seconds(5);
    if (Trace()) *m_trace << (m_disk.unreadable ? "start, the journal unreadable\n" : "start\n");
    if (m_disk.full) Happened("restart-while-disk-full");
    else if (m_disk_was_full) Happened("restart-after-disk-freed");
    m_engine = std::make_unique<PrintEngine>(options);
    m_snapshot.reset();
    m_quitting = false;
    m_signed_in = false;
    // The new executor has no time yet, so it is set before Open can start any work.
    m_executor->now_ms = m_printers.now_ms = m_disk.true_now = Now();
    m_engine->Open();
    if (m_disk.unreadable && m_engine->Snapshot() && m_engine->Snapshot()->journal_usable) {
        Fail("the journal could not be opened and nobody was told");
    }
    SignIn(account);
}

void Day::SignIn(const std::string& account) {
    m_account = account;
    m_signed_in = true;
    ++m_sign_ins;
    // Each sign-in gets its own number, so a late call to an earlier listener is not taken for one
    // to the current window.
    const int generation = ++m_generations;
    m_listening = {generation};
    m_executor->signed_in = {account};
    if (Trace()) *m_trace << "signed in as " << account << "\n";
    if (m_parked_accounts.erase(account)) Happened("parked-jobs-resumed");
    m_listener = std::make_shared<SimListener>(*this, generation);
    Post(ev::SignedIn{account, m_vendor.Fetcher(account), m_vendor.Sender(account), m_listener});
    // While offline there is no list to fetch; the link's return calls Recover instead.
    if (m_link_up) Recover();
}

void Day::SignOut() {
    if (!m_signed_in) return;
    if (Trace()) *m_trace << "signed out of " << m_account << "\n";
    // Jobs still open here should stay parked. A later sign-in to the same account then notes that
    // they were resumed.
    for (const auto& row : m_disk.entries) {
        if (Open(row.second) && row.second.account == m_account) m_parked_accounts.insert(m_account);
    }
    Post(ev::SignedOut{m_account, m_listener});
    m_signed_in = false;
    // The window's history goes with the sign-in.
    m_snapshot.reset();
    m_executor->signed_in.clear();
    // What the window waited for goes with it.
    CheckDetailsCame();
    for (auto it = m_awaiting_since.begin(); it != m_awaiting_since.end();) {
        it = m_listening.count(it->first.first) ? m_awaiting_since.erase(it) : std::next(it);
    }
    m_listening.clear();
}

// Does not look at the link itself, so callers make sure that it is up.
void Day::Recover() {
    if (!Up() || !m_signed_in) return;
    const std::vector<NamedOrder> listed = m_vendor.NewOrders(m_account, Now());
    if (Trace()) *m_trace << "new-order list of " << m_account << ": " << listed.size() << " orders\n";
    Post(ev::Listed{m_account, listed, true, true});
}

// Only asks the engine to quit. Settle calls Exited once the engine reports that it has finished,
// and Play fails the day if that takes over a minute.
void Day::BeginQuit(bool restart) {
    if (!Up()) return;
    if (Trace()) *m_trace << (restart ? "quit, to start again" : "quit") << "\n";
    if (m_executor->InFlight()) Happened("quit-with-ops-in-flight");
    CheckDetailsCame();
    m_quitting = true;
    m_restart_after_quit = restart;
    m_quit_at = Now();
    m_engine->Post(ev::Quit{});
}

void Day::CheckDetailsCame() {
    for (const auto& awaiting : m_awaiting_since) {
        // A wait shorter than a minute is not held against the engine: details outstanding for 59
        // seconds at sign-out pass, for 60 seconds they fail.
        if (!m_listening.count(awaiting.first.first) || Now() - awaiting.second < kMinute) continue;
        const sim::Vendor::Order* order = m_vendor.Find(awaiting.first.second);
        Fail("order " + (order ? "#" + order->order_no : awaiting.first.second) +
             " announced, its details never reached the window");
    }
}

// Shared by crashes and clean exits. It clears what lived in the process's memory and keeps the
// paper, the disk and the notes for the verdict.
void Day::DropProcess() {
    // A copy out whose printed mark is not on the disk (refused, or not yet
    // written) may be printed again by the next process, marked.
    for (const sim::PaperCopy& copy : m_printers.Paper()) {
        if (!copy.complete || copy.cancellation) continue;
        auto row = m_disk.entries.find(copy.job);
        if (row == m_disk.entries.end() || row->second.state != JournalState::kPrinted) m_interrupted.push_back(copy);
    }
    // The executor's faults have to be copied out before it is released below.
    m_faults_seen.insert(m_faults_seen.end(), m_executor->faults.begin(), m_executor->faults.end());
    m_engine.reset();
    m_executor.reset();
    m_snapshot.reset();
    m_disk.ForgetUnwritten();
    m_signed_in = false;
    m_quitting = false;
    // The window went with the process.
    m_awaiting_since.clear();
    m_listening.clear();
    m_named.clear();
    // What the disk refused, and what was never applied, went with the process's memory.
    m_abandons_posted.clear();
    // Such an abandon binds only from the click until now. Judge faults a copy begun in that span,
    // but not one from the next process, which cannot know of the click.
    for (const auto& abandon : m_abandoned_unwritten) m_abandons_lost.push_back({abandon.first, abandon.second, Now()});
    m_abandoned_unwritten.clear();
}

void Day::Died(const SimCrash& crash) {
    if (Trace()) *m_trace << (crash.power_cut ? "power cut" : "crash") << "\n";
    ++m_verdict.crashes;
    // Has to come before DropProcess, which releases the executor. The copies it returns may have
    // reached paper without the engine hearing, so Judge allows a second one of each.
    for (const sim::PaperCopy& copy : m_executor->Crash()) {
        Happened("crash-between-paper-and-outcome");
        m_interrupted.push_back(copy);
    }
    m_cut_off.insert(m_named.begin(), m_named.end());
    m_hand_confirms_lost.insert(m_hand_confirms_posted.begin(), m_hand_confirms_posted.end());
    m_hand_confirms_posted.clear();
    // The full disk kept the note of a hand confirmation in memory, and the crash took it.
    for (const std::string& id : m_confirmed_by_hand) {
        auto row = m_disk.confirmations.find(id);
        const bool held = row != m_disk.confirmations.end() && row->second.stage == ConfirmationStage::kAccepted;
        if (m_disk.full && !held) m_hand_confirms_lost.insert(id);
    }
    if (crash.power_cut) {
        // Done before DropProcess, so that its search for missing printed marks sees the rows as
        // the power cut left them.
        const std::vector<JournalEntry> set_back = m_disk.PowerCut();
        if (!set_back.empty()) Happened("power-cut-lost-unsynced-rows");
        for (const JournalEntry& row : set_back) {
            if (Trace()) *m_trace << "the disk lost what was not synced of job " << row.id << ": " << JournalStateName(row.state) << "\n";
        }
    }
    DropProcess();
    // At counts from the start of the day. The client is back after 5 seconds at the earliest and
    // before 2 minutes 5 seconds have passed.
    if (!m_closed) At(Now() - m_start + 5 * kSecond + Rand(2 * kMinute), Event{Kind::kBoot});
}

// Runs the engine until it has nothing left to do, checking its promises after each batch. False
// means that 1000 batches in a row found work; a crash or a finished quit counts as settled.
bool Day::Settle() {
    for (int batch = 0; batch < 1000; ++batch) {
        if (!m_engine) return true;
        // Compared after the batch to tell whether the disk refused a write during it.
        const int refused = m_disk.refused;
        bool ran = false;
        try {
            ran = m_engine->RunOnce();
        } catch (const SimCrash& crash) {
            Died(crash);
            return true;
        }
        if (!ran) return true;
        // The batch took these in, so a later crash no longer excuses them. They are cleared only
        // after RunOnce, because a crash inside it still needs them.
        m_named.clear();
        m_hand_confirms_posted.clear();
        if (m_executor) m_executor->Taken();
        const auto snapshot = m_engine->Snapshot();
        if (m_disk.refused > refused && snapshot && snapshot->journal_usable) {
            Fail("a journal write failed and the status strip still said all is well");
        }
        for (const PrintTargetStatus& printer : snapshot ? snapshot->printers : std::vector<PrintTargetStatus>()) {
            // "等待 <account> 登录" only for an account not signed in.
            for (const std::string& account : printer.parked_accounts) {
                if (!m_signed_in || account != m_account) continue;
                Fail("the strip shows " + account + "'s jobs waiting for its sign-in while it is signed in");
            }
            if (printer.parked > printer.waiting) Fail("the strip shows more jobs parked than waiting on " + printer.target);
        }
        // The rows a refused write kept off the disk go with the next one.
        const bool durable = m_disk.Usable() && m_disk.refused == refused;
        // An abandon binds for good only once it can be on the disk. After a refused write it
        // waits in m_abandoned_unwritten, and the first batch without a refusal moves it over.
        for (const auto& abandon : m_abandons_posted) (durable ? m_abandoned : m_abandoned_unwritten).insert(abandon);
        m_abandons_posted.clear();
        if (durable) {
            m_abandoned.insert(m_abandoned_unwritten.begin(), m_abandoned_unwritten.end());
            m_abandoned_unwritten.clear();
        }
        // Exited clears m_engine, so the next turn of the loop returns true.
        if (m_quitting && m_engine->Finished()) Exited();
    }
    return false;
}

void Day::Exited() {
    if (Trace()) *m_trace << "the client has quit\n";
    if (m_executor->InFlight()) Fail("the engine finished with ops still in flight");
    DropProcess();
    if (m_restart_after_quit) At(Now() - m_start + 5 * kSecond + Rand(kMinute), Event{Kind::kBoot});
}

// The printers, the disk and the executor each hold their own copy of the time, so this has to
// follow each move of the clock.
void Day::SyncTime() {
    m_printers.now_ms = m_disk.true_now = Now();
    if (m_executor) m_executor->now_ms = Now();
}

void Day::BeforeStep() {
    if (!m_faults) return;
    if (m_executor->PrintsInFlight() && m_signed_in && !m_quitting && Rand(1000) < 3) {
        // Signed out and straight back in while a lane prints.
        if (Trace()) *m_trace << "sign out and in during an attempt\n";
        Happened("sign-out-during-attempt");
        const std::string account = m_account;
        SignOut();
        SignIn(account);
        return;
    }
    // The vendor has the confirmation and the engine has not heard yet. A crash is made likelier
    // here, 10 in a thousand against 3 elsewhere.
    if (m_executor->ConfirmationAtVendor()) {
        try {
            MaybeCrash(10, false);
        } catch (const SimCrash& crash) {
            Happened("crash-after-vendor-accepted");
            Died(crash);
        }
        return;
    }
    try {
        MaybeCrash(3, false);
    } catch (const SimCrash& crash) {
        Died(crash);
    }
}

ShopDayVerdict Day::Play() {
    Script();
    // Lets a crash strike in the middle of a journal write; the exception then passes out through
    // the engine's own code.
    m_disk.before_write = [this] { MaybeCrash(2, true); };
    // A few dozen orders' rows fit in the room the reserve leaves; a day's worth would not.
    m_disk.reserve_room = 8;
    SyncTime();
    try {
        Boot(kShops[0]);
    } catch (const SimCrash& crash) {
        Died(crash);
    }
    std::int64_t same_time = 0;
    std::int64_t last = Now();
    while (true) {
        // After a deferred step the engine is not run, so two results can wait for it together.
        // This lasts one turn only.
        if (!m_deferred && !Settle()) {
            Fail("the engine never settles: it keeps working without time passing");
            break;
        }
        m_deferred = false;
        if (m_quitting && Now() - m_quit_at > kMinute) {
            Fail("a quit did not complete within a minute");
            break;
        }
        // INT64_MAX stands for nothing scheduled; if the executor has nothing either, the day is
        // over.
        std::int64_t next = m_events.empty() ? INT64_MAX : m_events.begin()->first;
        if (m_executor) next = std::min({next, m_executor->NextDueMs(), m_executor->WakeMs()});
        if (next == INT64_MAX || next > m_end) break;
        m_clock.AdvanceTo(next);
        SyncTime();
        // Counts turns in a row at the same instant. An engine that keeps asking to be woken at
        // once would otherwise hold the loop forever.
        same_time = Now() == last ? same_time + 1 : 0;
        last = Now();
        if (same_time > 100000) {
            Fail("the engine never lets time pass");
            break;
        }
        if (!m_events.empty() && m_events.begin()->first <= Now()) {
            // Copied before the erase, which would leave a reference dangling. Apply may also add
            // events of its own, such as the boot after a crash.
            const Event event = m_events.begin()->second;
            m_events.erase(m_events.begin());
            try {
                Apply(event);
            } catch (const SimCrash& crash) {
                Died(crash);
            }
        } else if (m_executor && m_executor->NextDueMs() <= Now()) {
            BeforeStep();
            // BeforeStep may have crashed the client, which leaves no executor to step.
            if (!m_executor) continue;
            m_executor->Step();
            // Now and then another result comes before the engine takes this one: one batch for both.
            m_deferred = m_executor->NextDueMs() <= Now() + 3 && Chance(25);
        } else if (m_executor) {
            m_executor->TookWake();
            Post(ev::Tick{});
        }
    }
    // A day is expected to end with the client closed. Dropping it here still brings the
    // executor's faults to Judge.
    if (m_engine) {
        Fail("the client was still running at the end of the day");
        DropProcess();
    }
    Judge();
    return m_verdict;
}

}  // namespace shopday

ShopDayVerdict PlayShopDay(std::uint64_t seed, std::ostream* trace) {
    shopday::Day day(seed, trace);
    return day.Play();
}

const std::vector<std::string>& ShopDaySituations() {
    // The names must match the strings given to Happened letter for letter. The list is static, so
    // the reference returned stays valid.
    static const std::vector<std::string> all{
        "crash-between-paper-and-outcome", "crash-inside-journal-write", "crash-after-vendor-accepted",
        "restart-while-disk-full",         "restart-after-disk-freed",   "quit-with-ops-in-flight",
        "sign-out-during-attempt",         "parked-jobs-resumed",        "mid-job-failure-waited-out",
        "queued-receipt-settled-at-start", "power-cut-lost-unsynced-rows", "kitchen-tickets-moved",
        "moved-ticket-marked",             "fallback-failing-with-moved-tickets",
        "printer-back-after-its-tickets-moved", "moved-ticket-cancelled",
    };
    return all;
}
