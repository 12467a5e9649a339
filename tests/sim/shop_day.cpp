/*
 * Plays one random shop day against the print engine in simulated time and returns a verdict on
 * it. A seed draws a script of timed events; Play applies them as they fall due, lets Settle run
 * the engine's steps one by one in shuffled order, then jumps the clock to the next event or wake
 * time. Crashes are exceptions thrown out of the middle of engine calls; the handler drops the
 * engine and queues a new sign-in. Clock, store, printers and vendor belong to the day and outlive
 * every engine. At the end Judge weighs the paper, the journal and the vendor's records against
 * what the day noted on the way.
 */
#include "sim/shop_day.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "print/engine/cprintspool.h"
#include "print/engine/orderintake.h"
#include "sim/sim_world.h"

namespace {

// Times are in milliseconds: kMinute is 60,000 and kDay comes to 10,800,000, which is three hours
// and not twenty-four.
constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kDay = 3 * 60 * kMinute;  // the busy part of the day
// Judge's limit between journaling a job, or its latest retry, and the start of a copy. Setting
// the wall clock back widens it.
constexpr std::int64_t kGiveUp = 30 * kMinute;
// The day opens on the first shop and returns to it. The second gets orders on some days only, but
// it is signed in at closing every day.
const char* const kShops[] = {"shop01", "shop02"};

enum class Kind {
    kPush, kHandPrint, kCancel, kLinkDown, kLinkUp, kCrash, kPowerCut, kSignIn, kAbandon, kRetry,
    kMood, kDelete, kDiskFull, kDiskFine, kWallJump, kHeal, kForgedId,
};

struct Event {
    explicit Event(Kind kind_, std::string order_id_ = "", std::string target_ = "", std::int64_t arg_ = 0)
        : kind(kind_), order_id(std::move(order_id_)), target(std::move(target_)), arg(arg_) {}
    Kind kind;
    std::string order_id;   // or the account, for kSignIn
    std::string target;
    // A printer mood's number for kMood, a signed shift in milliseconds for kWallJump.
    std::int64_t arg = 0;
};

// One sign-in's engine.
struct Engine {
    // Counts from 1 and tells two sign-ins of the same account apart in m_awaiting_details.
    int generation = 0;
    std::string account;
    std::unique_ptr<CPrintSpool> spool;
    // Built on a reference to *spool, so it is declared after it: members are destroyed in reverse
    // order and the intake goes first.
    std::unique_ptr<OrderIntake> intake;
};

// The engine gets bare pointers to the clock, store, printers and vendor, so these are declared
// above m_engine and m_leaving and are destroyed after them.
class Day {
public:
    // m_printers is built from m_clock, m_store and m_rng, which must stay declared above it:
    // members are initialised in the order of declaration, whatever this list says. A null trace
    // means a silent day.
    Day(std::uint64_t seed, std::ostream* trace)
        : m_rng(seed), m_forger(seed * 37 + 1), m_printers(m_clock, m_store, m_rng), m_vendor(m_rng), m_trace(trace) {}
    ShopDayVerdict Play();

private:
    // Gives 0 to below - 1. For below <= 0 it returns 0 without drawing, so the stream does not
    // move on.
    std::int64_t Rand(std::int64_t below) { return below <= 0 ? 0 : static_cast<std::int64_t>(m_rng() % below); }
    // Chance(15) is true for the draws 0 to 14 out of 0 to 99, and it uses up one draw whatever
    // the answer.
    bool Chance(int percent) { return Rand(100) < percent; }
    // `when` counts from the start of the day, while m_events is keyed by absolute time. Events of
    // the same millisecond are played in the order they were added.
    void At(std::int64_t when, Event event) { m_events.emplace(m_start + when, std::move(event)); }
    void Script();
    void Apply(const Event& event);
    void Start(const std::string& account);
    void SignOut();
    void Died(const SimCrash& crash);
    void Recover();
    void Hooks();
    void CashierDuringAttempt(const std::string& target, const std::string& order_id, bool paper);
    // The window's side of an order's details, handed over by the engine.
    void HandedDetails(Engine& engine, const std::string& order_id, const std::string& order_no,
                       const CWaimaiOrder* details);
    void MaybeCrash(int per_mille, bool may_cut_power);
    // Runs the engine until nothing is due now, and says when something
    // falls due next; false when it never settles.
    bool Settle(std::int64_t& wake);
    void Judge();
    void Fail(const std::string& what) { m_verdict.failures.push_back(what); }
    std::ostream* Trace();

    // Drives both the script and the play (step order, chance crashes), so one more draw anywhere
    // changes the rest of the day for the same seed.
    std::mt19937_64 m_rng;
    // Its own stream, so that the days a seed played before keep their script.
    std::mt19937_64 m_forger;
    SimClock m_clock;
    SimStore m_store;
    SimPrinters m_printers;
    SimVendor m_vendor;
    std::ostream* m_trace;
    // Read from m_clock, so it has to be declared after it.
    std::int64_t m_start = m_clock.TrueMs();
    std::multimap<std::int64_t, Event> m_events;
    ShopDayVerdict m_verdict;

    // Handed to one sign-in after another, and replaced only when the process dies.
    std::shared_ptr<PrintProcessState> m_process = std::make_shared<PrintProcessState>();
    std::unique_ptr<Engine> m_engine;   // null while the client is down
    // The attempt that signed it out is still running inside its step, further up the stack, so it
    // cannot be destroyed on the spot. Settle drops it once that step has returned.
    std::unique_ptr<Engine> m_leaving;  // signed out while one of its attempts runs
    std::string m_account = kShops[0];  // who signs in after a restart
    bool m_link_up = true;
    bool m_faults = true;  // off once the day heals
    // Crashes MaybeCrash may still throw. The scripted ones are not taken off it.
    int m_crash_budget = 0;
    // The sum of the wall clock's backward jumps, kept as a positive number of milliseconds.
    std::int64_t m_wall_set_back = 0;

    // What the verdict needs beyond the world's own records.
    std::map<std::string, int> m_hand_prints;          // order + target
    // Filled with emplace, so the first abandon of an entry keeps its time.
    std::map<std::int64_t, std::int64_t> m_abandoned;  // journal id -> when
    // Abandons the full disk kept out of the journal: a crash may forget them.
    std::map<std::int64_t, std::int64_t> m_abandoned_unjournaled;
    std::map<std::int64_t, std::vector<std::int64_t>> m_retried;
    // Kept through crashes, unlike m_awaiting_details: Judge asks whether an order popped up at
    // any time in the day.
    std::set<std::string> m_announced;
    // Orders announced to the window whose details it still waits for, by sign-in.
    std::set<std::pair<int, std::string>> m_awaiting_details;
    int m_generations = 0;
    std::set<std::string> m_hand_first;
    // Orders the shop is not waiting on, named by forged frames.
    std::set<std::string> m_forged;
    // Copies whose outcome a crash hid from the journal. For each of them Judge allows one more
    // copy of that order on that printer.
    std::vector<PaperCopy> m_interrupted;
    bool m_journal_warned_late = false;
    std::int64_t m_last_crash_ms = 0;
    std::set<std::int64_t> m_crash_times;
    std::map<std::string, std::vector<std::int64_t>> m_push_times;  // pushed or listed to a running client
};

// The tallies in Judge and m_hand_prints meet through this string, so each of them has to build
// its keys here.
std::string Key(const std::string& order_id, const std::string& target) { return order_id + " on " + target; }

// Writes the time stamp as a side effect, so call it once for a line and then write to m_trace. It
// returns null when nothing is traced. The parts are not padded: 65,007 ms into the day reads
// "1:5.7".
std::ostream* Day::Trace() {
    if (m_trace) {
        const std::int64_t t = m_clock.TrueMs() - m_start;
        *m_trace << (t / kMinute) << ":" << (t / kSecond % 60) << "." << (t % kSecond) << " ";
    }
    return m_trace;
}

void Day::Script() {
    // Rand(31) gives 0 to 30, so a day has 10 to 40 orders.
    const int orders = 10 + static_cast<int>(Rand(31));
    const bool second_shop = Chance(15);
    for (int i = 0; i < orders; ++i) {
        // The second draw is made only on days with a second shop.
        const std::string account = second_shop && Chance(20) ? kShops[1] : kShops[0];
        const std::int64_t placed = Rand(kDay);
        SimVendor::Order& order = m_vendor.Add(account, m_start + placed);
        if (Chance(5)) {
            // The cashier prints it from the list before its push comes.
            m_hand_first.insert(order.id);
            At(placed + 10 * kSecond, Event{Kind::kHandPrint, order.id});
            At(placed + 60 * kSecond, Event{Kind::kPush, order.id});
        } else {
            At(placed + Rand(5 * kSecond), Event{Kind::kPush, order.id});
        }
        // A repeated push. It may fall before the regular one, since both are drawn from the
        // moment the order was placed.
        if (Chance(10)) At(placed + Rand(10 * kMinute), Event{Kind::kPush, order.id});
        if (Chance(5)) At(placed + Rand(3 * kMinute), Event{Kind::kCancel, order.id});
        // Can land almost six hours after the start, past the closing sign-ins, which is why Play
        // works out the end of the day from the last event.
        if (Chance(5)) At(placed + Rand(kDay), Event{Kind::kHandPrint, order.id});
    }
    // Frames forged for orders taken by another counter, delivering, done, or
    // in an empty or unknown state: nothing of them prints or is confirmed.
    if (m_forger() % 100 < 30) {
        const char* const states[] = {"已确认", "配送中", "交易成功", "", "待定"};
        for (std::uint64_t i = 1 + m_forger() % 3; i > 0; --i) {
            const std::int64_t placed = static_cast<std::int64_t>(m_forger() % kDay);
            SimVendor::Order& order = m_vendor.Add(kShops[0], m_start + placed);
            // Overwrites the status Add gave the order, and the id goes into m_forged so that
            // Judge holds it to the opposite rules: no confirmation and no paper.
            order.status = states[m_forger() % 5];
            m_forged.insert(order.id);
            At(placed + static_cast<std::int64_t>(m_forger() % (5 * kSecond)), Event{Kind::kPush, order.id});
        }
    }
    // And for ids the vendor never had, some named twice.
    for (std::uint64_t i = m_forger() % 4; i > 0; --i) {
        // A count of 3 gives the ids "83", "82" and "81".
        const std::string id = "8" + std::to_string(i);
        At(static_cast<std::int64_t>(m_forger() % kDay), Event{Kind::kForgedId, id});
        if (m_forger() % 2) At(static_cast<std::int64_t>(m_forger() % kDay), Event{Kind::kForgedId, id});
    }
    // Up to three outages, each from one to just under sixteen minutes. They may overlap; the link
    // is a single flag, so the first kLinkUp ends them all.
    for (int i = Rand(4); i > 0; --i) {
        const std::int64_t when = Rand(kDay);
        At(when, Event{Kind::kLinkDown});
        At(when + kMinute + Rand(15 * kMinute), Event{Kind::kLinkUp});
    }
    const bool unreadable = Chance(5);
    m_store.unreadable = unreadable;
    // The zero budget stops both the crashes scheduled below and those of MaybeCrash.
    m_crash_budget = unreadable ? 0 : static_cast<int>(Rand(5));
    // The budget is also the number of scheduled crashes, which do not use it up: with 4 there may
    // be 4 at set times and 4 more by chance.
    for (int i = 0; i < m_crash_budget; ++i) At(Rand(kDay), Event{Chance(30) ? Kind::kPowerCut : Kind::kCrash});
    for (const std::string& target : SimPrinters::All()) {
        for (int i = Rand(4); i > 0; --i) {
            At(Rand(kDay), Event{Kind::kMood, "", target, Rand(kPrinterMoods)});
        }
    }
    // Needs at least three printers in All().
    if (Chance(15)) At(Rand(kDay), Event{Kind::kDelete, "", SimPrinters::All()[2]});
    if (Chance(10)) {
        const std::int64_t when = Rand(kDay);
        At(when, Event{Kind::kDiskFull});
        At(when + kMinute + Rand(10 * kMinute), Event{Kind::kDiskFine});
    }
    if (Chance(10)) {
        // Either forward by anything under 48 hours or back by less than five minutes.
        At(Rand(kDay), Event{Kind::kWallJump, "", "", Chance(50) ? Rand(2 * 24 * 60 * kMinute) : -Rand(5 * kMinute)});
    }
    for (int i = Rand(4); i > 0; --i) At(Rand(kDay), Event{Kind::kAbandon});
    for (int i = Rand(4); i > 0; --i) At(Rand(kDay), Event{Kind::kRetry});
    // A visit of 5 to 30 minutes to the other shop.
    if (Chance(10)) {
        const std::int64_t when = Rand(kDay);
        At(when, Event{Kind::kSignIn, kShops[1]});
        At(when + 5 * kMinute + Rand(25 * kMinute), Event{Kind::kSignIn, kShops[0]});
    }
    m_vendor.fetch_failure_percent = static_cast<int>(Rand(30));
    m_vendor.confirm_failure_percent = static_cast<int>(Rand(30));
    At(kDay + 10 * kMinute, Event{Kind::kHeal});
    // Each shop signs in once more at closing, so that its own jobs end.
    At(kDay + 11 * kMinute, Event{Kind::kSignIn, kShops[1]});
    // The second shop has had 49 minutes by now, more than kGiveUp, so its jobs had time to print
    // or give up. The first shop then gets at least an hour before the day ends.
    At(kDay + 60 * kMinute, Event{Kind::kSignIn, kShops[0]});
}

// The hooks run in the middle of engine calls, and a SimCrash thrown there unwinds through the
// engine to Settle or Play. They capture this, so the Day must stay where it is.
void Day::Hooks() {
    m_store.after_write = [this](const char* what) {
        if (Trace()) *m_trace << "journal write: " << what << "\n";
        MaybeCrash(2, true);
    };
    m_printers.during_attempt = [this](const std::string& target, const std::string& order_id, bool paper) {
        CashierDuringAttempt(target, order_id, paper);
    };
    // A crash here falls after the vendor has taken the confirmation and before the call returns
    // to the engine, so the next process has to cope with an order already confirmed.
    m_vendor.after_confirm = [this](const std::string& order_id) {
        if (Trace()) *m_trace << "vendor accepts the confirmation of #" << m_vendor.Orders()[order_id].order_no << "\n";
        MaybeCrash(10, false);
    };
}

// Returns before drawing once the faults are over or the budget is spent. With per_mille 20 about
// one call in fifty throws; a place that may cut the power does so in 30 of 100 of those crashes.
void Day::MaybeCrash(int per_mille, bool may_cut_power) {
    if (!m_faults || m_crash_budget <= 0 || Rand(1000) >= per_mille) return;
    --m_crash_budget;
    throw SimCrash{may_cut_power && Chance(30)};
}

// Called while a lane's attempt is under way, so whatever it does to the engine re-enters it from
// inside its own step. Once paper is out, a crash is the only thing that can still happen here.
void Day::CashierDuringAttempt(const std::string& target, const std::string& order_id, bool paper) {
    if (!m_faults) return;
    if (paper) {
        if (Trace()) *m_trace << "paper: " << Key(order_id, target) << " entry " << m_store.Printing(target) << "\n";
        MaybeCrash(20, true);
        return;
    }
    // The entry the store shows as printing on this target; 0 or less means there is none to
    // abandon.
    const std::int64_t id = m_store.Printing(target);
    if (Chance(2) && id > 0 && m_engine && m_engine->spool->Abandon(id)) {
        if (Trace()) *m_trace << "abandon during the attempt, " << Key(order_id, target) << "\n";
        (m_store.full ? m_abandoned_unjournaled : m_abandoned).emplace(id, m_clock.TrueMs());
    }
    // Skipped while an earlier sign-in is still leaving, because m_leaving holds just one.
    if (Chance(1) && m_engine && !m_leaving) {
        // Signed out and straight back in while the lane prints.
        if (Trace()) *m_trace << "sign out and in during the attempt, " << Key(order_id, target) << "\n";
        // Copied first, because the move on the next line empties m_engine.
        const std::string account = m_engine->account;
        m_leaving = std::move(m_engine);
        m_leaving->spool->Stop(true);
        m_leaving->intake->Stop(true);
        Start(account);
    }
    MaybeCrash(10, true);
}

// Checks that an announced order gets its details once and that they are its own. Details may be
// null, which still ends the wait.
void Day::HandedDetails(Engine& engine, const std::string& order_id, const std::string& order_no,
                        const CWaimaiOrder* details) {
    if (Trace()) *m_trace << "window gets #" << order_no << (details ? " with" : " without") << " details\n";
    // The sign-in's announcement put the pair in, so erasing nothing means a second hand-over or
    // one without an announcement.
    if (m_awaiting_details.erase({engine.generation, order_id}) == 0) {
        Fail("details of #" + order_no + " handed to the window twice, or before it was announced");
    }
    if (details && (details->id != order_id || details->order_no != order_no)) {
        Fail("another order's details handed to the window for #" + order_no);
    }
    // The window reads the engine while it takes an order; a hand-off made
    // under the engine's lock would stall here, and every printer with it.
    engine.spool->LaneTargets();
}

// Expects m_engine to be empty: the callers sign out, crash or move it to m_leaving first. The
// intake is built on the spool, then the journal is opened, pending confirmations are resumed, and
// last the vendor's list is read.
void Day::Start(const std::string& account) {
    m_account = account;
    m_printers.ForgetPauses();
    auto engine = std::make_unique<Engine>();
    engine->account = account;
    PrintSpoolOptions options;
    options.account = account;
    // The deleters do nothing: the Day owns these objects as plain members, and a real delete
    // would free memory that was never allocated on its own.
    options.clock = std::shared_ptr<EngineClock>(&m_clock, [](EngineClock*) {});
    options.ports = std::shared_ptr<PrintPorts>(&m_printers, [](PrintPorts*) {});
    options.fetcher = std::shared_ptr<OrderFetcher>(&m_vendor, [](OrderFetcher*) {});
    options.store = std::shared_ptr<StepwiseJobStore>(&m_store, [](StepwiseJobStore*) {});
    options.process = m_process;
    options.fetchers = 1;
    // Looked at less often than in a shop, so that a day plays in milliseconds.
    options.probe_every = std::chrono::seconds(15);
    options.probe_soon = std::chrono::seconds(5);
    engine->spool = std::make_unique<CPrintSpool>(options);
    OrderIntakeOptions intake;
    intake.clock = options.clock;
    intake.sender = std::shared_ptr<ConfirmationSender>(&m_vendor, [](ConfirmationSender*) {});
    engine->generation = ++m_generations;
    // The number is captured by value, so an order announced by two sign-ins counts as two waits.
    intake.on_new_order = [this, generation = engine->generation](const std::string& id, const std::string&) {
        m_announced.insert(id);
        m_awaiting_details.emplace(generation, id);
    };
    // The engine's own pointer and not m_engine: a sign-in that is leaving can still call back
    // after m_engine has become the next one.
    intake.on_new_order_details = [this, raw = engine.get()](const std::string& id, const std::string& order_no,
                                                             const CWaimaiOrder* details) {
        HandedDetails(*raw, id, order_no, details);
    };
    intake.on_confirmation_ended = [this, raw = engine.get()](const std::string& id, bool accepted) {
        if (accepted && m_vendor.Orders()[id].confirmations == 0) {
            Fail("the window told #" + m_vendor.Orders()[id].order_no + " was confirmed, the vendor never got it");
        }
        // Reads the engine from inside its callback for the same reason as HandedDetails does.
        raw->spool->LaneTargets();
    };
    engine->intake = std::make_unique<OrderIntake>(*engine->spool, intake);
    // Has to come before Recover, which works through m_engine.
    m_engine = std::move(engine);
    if (Trace()) *m_trace << "start, signed in as " << account << "\n";
    // The store keeps its own copy of the true time, so it is set again before the engine gets to
    // work; Recover, Apply and Settle do the same.
    m_store.true_now = m_clock.TrueMs();
    m_engine->spool->Open();
    if (m_store.unreadable && m_engine->spool->JournalUsable()) Fail("the journal could not be opened and nobody was told");
    m_engine->intake->ResumeConfirmations();
    // With the link down the list has to wait; kLinkUp or kHeal calls Recover later.
    if (m_link_up) Recover();
}

// Runs between steps, so no attempt is on the stack and the engine can be destroyed at once,
// without the detour through m_leaving. Does nothing while the client is down.
void Day::SignOut() {
    if (!m_engine) return;
    m_engine->spool->Stop(true);
    m_engine->intake->Stop(true);
    m_engine.reset();
}

// Called from the catch blocks, after the exception has left the engine's code, so both engines
// can be destroyed. They get no Stop, since a dead process tidies nothing up. Before that it
// collects the copies the journal cannot vouch for: marks refused by the store, marks lost in the
// crash, and attempts cut short.
void Day::Died(const SimCrash& crash) {
    if (Trace()) *m_trace << (crash.power_cut ? "power cut" : "crash") << "\n";
    ++m_verdict.crashes;
    m_last_crash_ms = m_clock.TrueMs();
    m_crash_times.insert(m_last_crash_ms);
    for (const JournalEntry& entry : m_store.MarksRefused()) {
        // On paper, and the journal never heard.
        m_interrupted.push_back(PaperCopy{entry.order_id, entry.target, entry.id, false, false, m_clock.TrueMs()});
    }
    for (const JournalEntry& entry : m_store.Crash(crash.power_cut)) {
        // Its printed mark is lost: the copy already out is not known.
        m_interrupted.push_back(PaperCopy{entry.order_id, entry.target, entry.id, false, false, m_clock.TrueMs()});
    }
    for (const PaperCopy& copy : m_printers.TakeInterrupted()) m_interrupted.push_back(copy);
    m_engine.reset();
    m_leaving.reset();
    // The window died with the process.
    m_awaiting_details.clear();
    // The new process knows nothing of the old one, whereas a plain sign-out keeps this state.
    m_process = std::make_shared<PrintProcessState>();
    // The same account comes back after 5 seconds to just over two minutes. m_start is taken off
    // because At adds it again.
    At(m_clock.TrueMs() - m_start + 5 * kSecond + Rand(2 * kMinute), Event{Kind::kSignIn, m_account});
}

void Day::Recover() {
    if (!m_engine) return;
    m_store.true_now = m_clock.TrueMs();
    const std::vector<NamedOrder> listed = m_vendor.NewOrders(m_engine->account, m_clock.TrueMs());
    // Noted before the orders are taken in: a crash inside that call would skip it, and Judge
    // needs the time to excuse an order that never popped up.
    for (const NamedOrder& order : listed) m_push_times[order.order_id].push_back(m_clock.TrueMs());
    const int taken = m_engine->intake->TakeInListed(listed, true, true, [] { return true; });
    if (Trace()) *m_trace << "recovered " << taken << " of " << listed.size() << " orders in the list\n";
}

// May leave by a SimCrash, which Play catches. Whatever Judge must allow for is therefore noted
// before the engine is called.
void Day::Apply(const Event& event) {
    m_store.true_now = m_clock.TrueMs();
    switch (event.kind) {
        case Kind::kPush: {
            const SimVendor::Order& order = m_vendor.Orders()[event.order_id];
            // A push is lost for good when the client is down, offline or signed in to the other
            // shop. Such an order has to come in through the list in Recover.
            const bool delivered = m_engine && m_link_up && m_engine->account == order.account;
            if (Trace()) *m_trace << "push #" << order.order_no << (delivered ? "" : " (lost)") << "\n";
            if (delivered) m_push_times[order.id].push_back(m_clock.TrueMs());
            if (delivered) m_engine->intake->TakeIn(NamedOrder{order.id, order.order_no}, JournalSource::kPush, true, true);
            // No engine step runs between TakeIn and this, because steps run in Settle, so entries
            // found waiting here were made just now or earlier and nothing new has been fetched.
            if (delivered && m_faults && Chance(3)) {
                // The cashier gives the order up at once, before its details come.
                for (const JournalEntry& entry : m_engine->spool->OrderJobs(order.id)) {
                    if (entry.state != JournalState::kWaiting) continue;
                    if (!m_engine->spool->Abandon(entry.id)) continue;
                    if (Trace()) *m_trace << "cashier abandons entry " << entry.id << "\n";
                    (m_store.full ? m_abandoned_unjournaled : m_abandoned).emplace(entry.id, m_clock.TrueMs());
                }
            }
            break;
        }
        case Kind::kHandPrint: {
            const SimVendor::Order& order = m_vendor.Orders()[event.order_id];
            if (!m_engine || m_engine->account != order.account) break;
            if (Trace()) *m_trace << "cashier prints #" << order.order_no << "\n";
            // One more copy is allowed on every routed printer, counted before Submit so that a
            // crash inside it does not lose the allowance.
            for (const std::string& target : m_printers.Routes()) ++m_hand_prints[Key(order.id, target)];
            m_engine->spool->Submit(order.id, order.order_no, JournalSource::kReprint);
            break;
        }
        case Kind::kCancel:
            // Changes the vendor's record only; the engine is not told.
            m_vendor.Orders()[event.order_id].status = "已取消";
            if (Trace()) *m_trace << "the customer cancels #" << m_vendor.Orders()[event.order_id].order_no << "\n";
            break;
        case Kind::kLinkDown:
            m_link_up = false;
            break;
        case Kind::kLinkUp:
            m_link_up = true;
            Recover();
            break;
        case Kind::kCrash:
        case Kind::kPowerCut:
            if (m_engine) throw SimCrash{event.kind == Kind::kPowerCut};
            break;
        case Kind::kSignIn:
            // Signing in to the account already in use changes nothing. This also covers a restart
            // queued by a crash when another sign-in came first.
            if (m_engine && m_engine->account == event.order_id) break;
            SignOut();
            Start(event.order_id);
            break;
        case Kind::kAbandon:
        case Kind::kRetry: {
            if (!m_engine) break;
            std::vector<std::int64_t> ids;
            // What the history page shows, oldest first.
            const std::vector<JournalEntry> history = m_engine->spool->History(200);
            for (auto it = history.rbegin(); it != history.rend(); ++it) {
                const JournalEntry& entry = *it;
                const bool open = entry.state == JournalState::kWaiting || entry.state == JournalState::kPrinting;
                // Abandoning is offered for open entries, a retry for whatever is not printed,
                // waiting and printing entries included.
                if (event.kind == Kind::kAbandon ? open : entry.state != JournalState::kPrinted) ids.push_back(entry.id);
            }
            if (ids.empty()) break;
            const std::int64_t id = ids[Rand(static_cast<std::int64_t>(ids.size()))];
            // An abandon is recorded only if the engine accepts it; a refused one leaves no trace
            // for Judge.
            if (event.kind == Kind::kAbandon && m_engine->spool->Abandon(id)) {
                if (Trace()) *m_trace << "cashier abandons entry " << id << "\n";
                (m_store.full ? m_abandoned_unjournaled : m_abandoned).emplace(id, m_clock.TrueMs());
            } else if (event.kind == Kind::kRetry) {
                // Noted before the click: a crash inside it may leave it half done.
                if (Trace()) *m_trace << "cashier retries entry " << id << "\n";
                m_retried[id].push_back(m_clock.TrueMs());
                JournalEntry entry;
                if (m_store.Get(id, entry)) {
                    // The retry earns one more copy on this printer, an unmarked one included.
                    ++m_hand_prints[Key(entry.order_id, entry.target)];
                    m_printers.ForgetPause(entry.target);
                }
                m_engine->spool->Retry(id);
            }
            break;
        }
        case Kind::kMood:
            m_printers.SetMood(event.target, static_cast<PrinterMood>(event.arg));
            if (Trace()) *m_trace << event.target << " mood " << event.arg << "\n";
            break;
        case Kind::kDelete:
            m_printers.Delete(event.target);
            if (Trace()) *m_trace << event.target << " deleted\n";
            break;
        case Kind::kDiskFull:
        case Kind::kDiskFine:
            m_store.full = event.kind == Kind::kDiskFull;
            if (Trace()) *m_trace << (m_store.full ? "disk full" : "disk has room again") << "\n";
            break;
        case Kind::kWallJump:
            m_clock.ShiftWall(event.arg);
            // The shift is negative here, so subtracting it adds: a jump of -120,000 raises the
            // sum by two minutes.
            if (event.arg < 0) m_wall_set_back -= event.arg;
            if (Trace()) *m_trace << "wall clock moved by " << event.arg / kMinute << " min\n";
            break;
        case Kind::kForgedId:
            if (Trace()) *m_trace << "forged push of unknown id " << event.order_id << "\n";
            if (m_engine && m_link_up) {
                m_engine->intake->TakeIn(NamedOrder{event.order_id, event.order_id}, JournalSource::kPush, true, true);
            }
            break;
        case Kind::kHeal:
            // Ends chance crashes and the cashier's meddling during attempts. Events already in
            // the script, such as a late hand print, still come.
            m_faults = false;
            m_store.full = false;
            m_vendor.fetch_failure_percent = 0;
            m_vendor.confirm_failure_percent = 0;
            for (const std::string& target : SimPrinters::All()) m_printers.SetMood(target, PrinterMood::kHealthy);
            if (Trace()) *m_trace << "the shop's troubles end\n";
            // The outage ends early here, and the list is read at once because the pushes lost in
            // it are not repeated.
            if (!m_link_up) {
                m_link_up = true;
                Recover();
            }
            break;
    }
}

// Runs rounds in which every step of the engine gets one turn in random order, until a whole round
// finds no work. wake then holds the earliest time a step asked for, or INT64_MAX if none did. Ten
// thousand busy rounds without time passing count as never settling.
bool Day::Settle(std::int64_t& wake) {
    for (int round = 0; round < 10000; ++round) {
        bool worked = false;
        // Reset for each round, so that the times asked for in an earlier, busy round do not
        // linger.
        wake = INT64_MAX;
        std::vector<std::function<bool()>> steps;
        for (Engine* engine : {m_engine.get(), m_leaving.get()}) {
            if (!engine) continue;
            CPrintSpool* spool = engine->spool.get();
            OrderIntake* intake = engine->intake.get();
            auto noted = [&wake](bool did, CPrintSpool::TimePoint when) {
                wake = std::min(wake, SimClock::Ms(when));
                return did;
            };
            steps.push_back([spool, noted] {
                CPrintSpool::TimePoint when;
                return noted(spool->FetchStep(when), when);
            });
            // Asked again in each round, since a round can change which lanes there are. The
            // target is captured by value because this list is gone before the steps run.
            for (const std::string& target : spool->LaneTargets()) {
                steps.push_back([spool, target, noted] {
                    CPrintSpool::TimePoint when;
                    return noted(spool->LaneStep(target, when), when);
                });
            }
            steps.push_back([intake, noted] {
                CPrintSpool::TimePoint when;
                return noted(intake->ConfirmStep(when), when);
            });
        }
        // The order comes from the seed, so different seeds try different interleavings of
        // fetching, printing and confirming.
        std::shuffle(steps.begin(), steps.end(), m_rng);
        for (auto& step : steps) {
            m_store.true_now = m_clock.TrueMs();
            try {
                // The step stands on the left of || so that it runs even when an earlier one has
                // already worked.
                worked = step() || worked;
            } catch (const SimCrash& crash) {
                // Died destroys the engine that the remaining steps point to, so none of them may
                // run and Settle returns at once. Waking now sends Play back to its events.
                Died(crash);
                wake = m_clock.TrueMs();
                return true;
            }
            if (m_store.LastWriteFailed() && m_engine && m_engine->spool->JournalUsable()) m_journal_warned_late = true;
            // The remaining steps may point into the old sign-in, so the round stops here. Setting
            // worked forces another round, built from the new engine's steps.
            if (m_leaving) {
                // Its attempt is over: the old sign-in is gone.
                m_leaving.reset();
                worked = true;
                break;
            }
        }
        if (!worked) return true;
    }
    return false;
}

// The script comes first because it sets whether the store is readable, which Start checks. After
// that the loop applies due events, settles the engine and moves the clock, until nothing is due
// before the end.
ShopDayVerdict Day::Play() {
    Script();
    Hooks();
    Start(kShops[0]);
    // A cashier may still print after closing: the day lasts until an hour
    // after the last thing that happens in it.
    const std::int64_t end =
        std::max(m_start + kDay + 2 * 60 * kMinute, m_events.empty() ? 0 : m_events.rbegin()->first + 60 * kMinute);
    while (true) {
        while (!m_events.empty() && m_events.begin()->first <= m_clock.TrueMs()) {
            // Copied and erased before it is applied: Apply may throw, and the event must not play
            // again after the restart.
            const Event event = m_events.begin()->second;
            m_events.erase(m_events.begin());
            try {
                Apply(event);
            } catch (const SimCrash& crash) {
                Died(crash);
            }
        }
        std::int64_t next;
        if (!Settle(next)) {
            Fail("the engine never settles: it keeps working without time passing");
            break;
        }
        if (!m_events.empty()) next = std::min(next, m_events.begin()->first);
        if (next == INT64_MAX || next > end) break;
        // Moves on by at least a millisecond, so a wake time of now or earlier cannot hold the day
        // in place.
        m_clock.AdvanceTo(std::max(next, m_clock.TrueMs() + 1));
    }
    Judge();
    return m_verdict;
}

// True for a failed entry whose note gives one of the reasons the cashier may be shown; a failure
// with another note does not excuse a missing copy.
bool EndedWithReason(const JournalEntry& entry) {
    if (entry.state != JournalState::kFailed) return false;
    for (const char* reason : {kFailAbandoned, kFailGaveUp, kFailPrinterDeleted, kFailNoDetails}) {
        if (entry.note == reason) return true;
    }
    // With position 0 rfind can match at the start only, so this tests for the prefix and lets
    // further text follow it.
    return entry.note.rfind(kFailStatusNotForPrint, 0) == 0;
}

// Collects failures instead of stopping at the first. It checks the day as a whole, then tallies
// the paper by order and printer, and last holds each order against those tallies.
void Day::Judge() {
    for (const std::string& foreign : m_vendor.foreign_fetches) Fail("fetched with another shop's sign-in: " + foreign);
    if (m_journal_warned_late) Fail("a journal write failed and the status strip still said all is well");
    for (const std::string& early : m_printers.EarlyAttempts()) Fail("printer failing mid-job attempted again " + early);
    // A crash clears these waits but a sign-out does not, so the engine owes the window an answer
    // even for orders announced just before it.
    for (const auto& awaiting : m_awaiting_details) {
        Fail("order #" + m_vendor.Orders()[awaiting.second].order_no + " announced, its details never reached the window");
    }

    // A copy is unmarked and single unless it may have been had already: a
    // write cut short or under way at a crash, or a copy the full disk kept
    // out of the journal before a crash.
    std::map<std::string, int> complete, unmarked, ambiguous, forgotten;
    for (const PaperCopy& copy : m_printers.Paper()) {
        const std::string key = Key(copy.order_id, copy.target);
        // A torn copy is not counted as a copy, yet it allows one more, since the engine cannot
        // know how much of it came out.
        if (!copy.complete) {
            ++ambiguous[key];
            continue;
        }
        ++complete[key];
        if (copy.ambiguous) ++ambiguous[key];
        if (!copy.reprint_mark) ++unmarked[key];
        ++m_verdict.copies;
        // Without a journal id there is no entry to date the copy by. If it started before the
        // last crash, the next process may have forgotten it and printed again.
        if (copy.journal_id <= 0) {
            if (copy.started_ms <= m_last_crash_ms) ++forgotten[key];
            continue;
        }
        // The copy's age runs from journaling or from the latest retry before it started:
        // journaled at minute 0, retried at 40 and printed at 45, it is 5 minutes old and not 45.
        std::int64_t since = m_store.CreatedTrueMs(copy.journal_id);
        for (std::int64_t retried : m_retried[copy.journal_id]) {
            if (retried <= copy.started_ms) since = std::max(since, retried);
        }
        auto unjournaled = m_abandoned_unjournaled.find(copy.journal_id);
        // An abandon the full disk kept out counts as a real one only if no crash came after it.
        if (unjournaled != m_abandoned_unjournaled.end() && m_last_crash_ms < unjournaled->second) {
            m_abandoned.insert(*unjournaled);
        }
        auto abandoned = m_abandoned.find(copy.journal_id);
        // A retry made after the abandon moves since past it and so lifts the ban.
        if (abandoned != m_abandoned.end() && copy.started_ms > abandoned->second && since < abandoned->second) {
            Fail("printed after the cashier abandoned it: " + key);
        }
        // With the wall clock set back by 4 minutes in all, a copy may start up to 34 minutes
        // after its entry was journaled.
        if (copy.started_ms - since > kGiveUp + m_wall_set_back) {
            Fail("printed " + std::to_string((copy.started_ms - since) / kMinute) + " min after it was journaled: " + key);
        }
    }
    for (const PaperCopy& copy : m_interrupted) ++ambiguous[Key(copy.order_id, copy.target)];

    if (m_vendor.unknown_confirms > 0) Fail("a forged id was confirmed");
    // Once refused, an id is not asked for again by that sign-in (a start
    // asks once more when a crash kept its confirmation), unless the cashier
    // asks to print it again.
    for (const auto& fetched : m_vendor.unknown_fetches) {
        int retries = 0;
        for (const auto& retry : m_retried) {
            auto entry = m_store.Entries().find(retry.first);
            if (entry != m_store.Entries().end() && entry->second.order_id == fetched.first) {
                retries += static_cast<int>(retry.second.size());
            }
        }
        // With 3 sign-ins and 1 retry, 4 fetches of the same id pass and a fifth fails.
        if (fetched.second <= m_generations + retries) continue;
        Fail("forged id " + fetched.first + " fetched " + std::to_string(fetched.second) + " times in " +
             std::to_string(m_generations) + " sign-ins");
    }
    for (const PaperCopy& copy : m_printers.Paper()) {
        if (m_vendor.Orders().count(copy.order_id) == 0) Fail("a forged id was printed: " + copy.order_id);
    }
    for (const auto& entry : m_vendor.Orders()) {
        const SimVendor::Order& order = entry.second;
        ++m_verdict.orders;
        if (m_forged.count(order.id)) {
            if (order.confirmations > 0) Fail("a forged push's order was confirmed: #" + order.order_no);
            // The cashier's retry from the history prints whatever the order's state.
            const bool retried = std::any_of(m_retried.begin(), m_retried.end(), [&](const auto& retry) {
                auto entry = m_store.Entries().find(retry.first);
                return entry != m_store.Entries().end() && entry->second.order_id == order.id;
            });
            for (const PaperCopy& copy : m_printers.Paper()) {
                if (copy.order_id != order.id || retried) continue;
                Fail("a forged push's order was printed: #" + order.order_no + " on " + copy.target);
                break;
            }
            // The rules below demand paper and a confirmation, which would be wrong for a forged
            // push.
            continue;
        }
        // Any journal entry or any paper shows that the engine knew of the order.
        bool taken = false;
        for (const auto& e : m_store.Entries()) taken = taken || e.second.order_id == order.id;
        for (const PaperCopy& copy : m_printers.Paper()) taken = taken || copy.order_id == order.id;
        // Without a journal, a confirmation or a pop-up is all that shows it was taken in.
        taken = taken || order.confirmations > 0 || m_announced.count(order.id) != 0;
        if (!taken) {
            if (order.status != "已取消") Fail("order #" + order.order_no + " was never taken in");
            continue;
        }
        if (order.status != "已取消" && order.confirmations == 0) {
            Fail("order #" + order.order_no + " was taken in but never confirmed");
        }
        // A crash between journaling a push and announcing it leaves the order
        // printed and confirmed, unannounced.
        const bool cut_off = std::any_of(m_push_times[order.id].begin(), m_push_times[order.id].end(),
                                         [&](std::int64_t at) { return m_crash_times.count(at) != 0; });
        if (m_hand_first.count(order.id) && !m_announced.count(order.id) && order.status != "已取消" && !cut_off) {
            Fail("order #" + order.order_no + ", printed by hand before its push, never popped up");
        }
        for (const std::string& target : SimPrinters::All()) {
            const std::string key = Key(order.id, target);
            const int hand = m_hand_prints[key];
            // With one hand print, a copy put in doubt by a crash and none forgotten, three
            // complete copies pass, but no more than two of them without the reprint mark.
            if (unmarked[key] > 1 + hand) Fail("unmarked copies: " + std::to_string(unmarked[key]) + " of " + key);
            if (complete[key] > 1 + hand + ambiguous[key] + forgotten[key]) {
                Fail("copies: " + std::to_string(complete[key]) + " of " + key);
            }
            bool shown = false, open = false;
            std::string states;
            // One pass over the journal gathers this order's entries for the printer: their states
            // as text for the messages, whether one failed with a known reason, and whether one is
            // still open.
            for (const auto& e : m_store.Entries()) {
                if (e.second.order_id != order.id || e.second.target != target) continue;
                states += std::string(" ") + JournalStateName(e.second.state) + "(" + e.second.note + ")";
                shown = shown || EndedWithReason(e.second);
                open = open || e.second.state == JournalState::kWaiting || e.second.state == JournalState::kPrinting;
            }
            if (open) Fail("still unprinted at closing: " + key);
            // Without a journal the strip says so all day, in place of the history.
            const bool cancelled = order.status == "已取消";
            // Here an order reads confirmed only once this client confirmed it.
            const bool taken_here = order.confirmations > 0 && !cancelled;
            // Comes before the check below, where this same note would count as a failure properly
            // shown. An order this client confirmed itself cannot be turned down for its status.
            if (complete[key] == 0 && taken_here && !m_printers.Deleted(target) &&
                states.find(kFailStatusNotForPrint) != std::string::npos) {
                Fail("confirmed by this client, never printed: #" + order.order_no + " on " + target + ", journal:" + states);
            }
            // No paper is accepted if the printer was deleted, the failure was shown with its
            // reason, the journal was unreadable or the customer cancelled.
            if (m_printers.Deleted(target) || complete[key] > 0 || shown || m_store.unreadable || cancelled) continue;
            Fail("never printed and not shown failed: #" + order.order_no + " on " + target + ", journal:" + states);
        }
    }
}

}  // namespace

// Each call builds a world of its own, so days share nothing. Pass a stream to see the events of a
// failing seed, or null for none.
ShopDayVerdict PlayShopDay(std::uint64_t seed, std::ostream* trace) {
    Day day(seed, trace);
    return day.Play();
}
