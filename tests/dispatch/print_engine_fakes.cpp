/*
 * Replaces the clock, the printers and the detail fetch around the print engine with versions a
 * test steers by hand. Time moves only when told to, print results come from a function the test
 * installs, and fetched orders are made up on the spot. The print calls all end in
 * FakePorts::Attempted, which records the attempt, waits while prints are held and then asks for
 * the outcome. Each fake guards its state with its own mutex, so a test can change or read it
 * while other threads call in.
 */
#include "print_engine_fakes.h"

#include <chrono>

namespace {

// Real time, not FakeClock's: it bounds how long a test waits for another thread.
constexpr std::chrono::seconds kWait{10};

}  // namespace

EngineClock::TimePoint FakeClock::Now() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}

std::int64_t FakeClock::WallMs() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_wall;
}

// Moves both clocks by the same amount: 250 ms takes a wall time of 1000 to 1250. It notifies
// nobody, so a thread already waiting does not wake through this call.
void FakeClock::Advance(std::chrono::milliseconds by) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now += by;
    m_wall += by.count();
}

// Moves the wall clock alone, forwards or back, as when a machine's time is reset; time measured
// with Now is not touched.
void FakeClock::SetWall(std::int64_t wall_ms) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wall = wall_ms;
}

PrintOutcome FakePorts::Print(const std::string& target, CWaimaiOrder& order, bool reprint) {
    return Attempted(Attempt{target, order.id, reprint});
}

PrintOutcome FakePorts::PrintCancellation(const std::string& target, CWaimaiOrder& order, bool reprint) {
    // The last field tells a cancellation from an ordinary print of the same order; Print leaves
    // it at its default.
    return Attempted(Attempt{target, order.id, reprint, true});
}

PrintOutcome FakePorts::PrintNoting(const std::string& target, CWaimaiOrder& order, bool reprint,
                                    const QueuedHook& queued) {
    // After QueueJobsFrom(7) the first call reports 7 and "job 7", the next 8 and "job 8". While
    // the number is 0 or less no job is reported.
    int job = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_next_queue_job > 0) job = m_next_queue_job++;
    }
    // Called with the mutex released, so the hook may use this object, and before the attempt, so
    // the caller knows the job even if the print is held or fails.
    if (job > 0) queued(job, "job " + std::to_string(job));
    return Print(target, order, reprint);
}

// The target is ignored: whichever job is asked about gets the fate set last.
QueuedFate FakePorts::SettleQueuedJob(const std::string&, int job, const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settled.emplace_back(job, name);
    return m_fate;
}

void FakePorts::QueueJobsFrom(int first) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_next_queue_job = first;
}

void FakePorts::SetQueuedFate(QueuedFate fate) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fate = fate;
}

std::vector<std::pair<int, std::string>> FakePorts::Settled() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settled;
}

// The attempt is recorded before the hold, so a test can call Hold, see the attempt through
// WaitForAttempts, act while the print is under way, and then Release.
PrintOutcome FakePorts::Attempted(Attempt attempt) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Copied first, because the attempt is moved away on the next line.
    const std::string target = attempt.target;
    m_attempts.push_back(std::move(attempt));
    // notify_all, as held prints and WaitForAttempts share this condition variable and wait for
    // different things.
    m_cv.notify_all();
    m_cv.wait(lock, [this] { return !m_hold; });
    // Asked after the hold, so a behaviour set meanwhile decides the outcome. It runs under the
    // mutex and must not call back into this object's locking methods.
    const PrintOutcome outcome = m_behaviour(target);
    if (outcome.kind == PrintOutcome::Kind::kPrinted) m_printed.push_back(m_attempts.back());
    return outcome;
}

bool FakePorts::Exists(const std::string& target) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_removed.count(target) == 0;
}

bool FakePorts::Ready(const std::string& target) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Uses the same behaviour as a print, so readiness and print result agree. A behaviour that
    // counts its calls sees these questions too, though they are not recorded as attempts.
    return m_removed.count(target) == 0 && m_behaviour(target).kind == PrintOutcome::Kind::kPrinted;
}

void FakePorts::SetBehaviour(Behaviour behaviour) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_behaviour = std::move(behaviour);
}

void FakePorts::Remove(const std::string& target) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_removed.insert(target);
}

// Stops prints that have not yet passed the wait in Attempted. That wait has no time limit, so a
// test must call Release before it joins the printing thread.
void FakePorts::Hold() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hold = true;
}

void FakePorts::Release() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hold = false;
    m_cv.notify_all();
}

// Counts all attempts since the object was made, not those since the last call.
bool FakePorts::WaitForAttempts(std::size_t count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, kWait, [&] { return m_attempts.size() >= count; });
}

std::vector<FakePorts::Attempt> FakePorts::Attempts() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_attempts;
}

std::vector<FakePorts::Attempt> FakePorts::Printed() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_printed;
}

PrintOutcome FakePorts::Prints(const std::string&) {
    PrintOutcome outcome;
    outcome.kind = PrintOutcome::Kind::kPrinted;
    outcome.status = "online";
    return outcome;
}

PrintOutcome FakePorts::Offline(const std::string&) {
    PrintOutcome outcome;
    outcome.kind = PrintOutcome::Kind::kNotReady;
    outcome.status = outcome.reason = "offline";
    return outcome;
}

// The partial flag is what sets this apart from Refuses, which has the same status: here part of
// the job went out before the write failed.
PrintOutcome FakePorts::CutShort(const std::string&) {
    PrintOutcome outcome;
    outcome.partial = true;
    outcome.status = "unreachable";
    outcome.reason = "write failed";
    return outcome;
}

PrintOutcome FakePorts::Refuses(const std::string&) {
    PrintOutcome outcome;
    outcome.status = "unreachable";
    outcome.reason = "connect: Connection refused";
    return outcome;
}

// Not ready like Offline, but with the state unknown because the printer gave no answer.
PrintOutcome FakePorts::Silent(const std::string&) {
    PrintOutcome outcome;
    outcome.kind = PrintOutcome::Kind::kNotReady;
    outcome.status = "unknown";
    outcome.reason = "no status answer";
    return outcome;
}

bool FakeFetcher::Fetch(const std::string& order_id, const std::string& order_no, const std::string& account,
                        CWaimaiOrder& order) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Noted before the failure check, so Accounts lists failed fetches too.
    m_accounts.push_back(account);
    if (m_failing) return false;
    order.id = order_id;
    order.order_no = order_no;
    const auto status = m_status.find(order_id);
    // Without a status of its own an order gets the one that hostile_push_test.cpp shows being
    // printed and confirmed.
    order.order_status = status == m_status.end() ? "未处理" : status->second;
    return true;
}

void FakeFetcher::SetStatus(const std::string& order_id, const std::string& status) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_status[order_id] = status;
}

void FakeFetcher::SetFailing(bool failing) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failing = failing;
}

std::vector<std::string> FakeFetcher::Accounts() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_accounts;
}
