// The engine's status gate over any detail answer: a pushed order prints,
// and its automatic confirmation may go out, only when the details fetched
// for it are that very order and say it waits for the shop.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api/cwaimaiorder.h"
#include "api/orderdetailanswer.h"
#include "fuzz_support.h"
#include "print/engine/engine_ops.h"
#include "print/engine/printengine.h"
#include "print/journal/printjournal.h"
#include "push/cmessagepush_frame.h"

namespace {

class StillClock : public EngineClock {
public:
    TimePoint Now() override { return TimePoint(std::chrono::hours(1)); }
    std::int64_t WallMs() override { return 1767240000000; }
};

class CountingPorts : public PrintPorts {
public:
    int printed = 0;
    PrintOutcome Print(const std::string&, CWaimaiOrder&, bool) override {
        ++printed;
        PrintOutcome outcome;
        outcome.kind = PrintOutcome::Kind::kPrinted;
        outcome.status = "online";
        return outcome;
    }
    bool Exists(const std::string&) override { return true; }
    bool Ready(const std::string&) override { return true; }
    std::string Name(const std::string& target) override { return target; }
    std::vector<std::string> Routes() override { return {kShouyinTarget}; }
    std::vector<std::string> KitchenTargets() override { return {}; }
};

class AnswerFetcher : public OrderFetcher {
public:
    explicit AnswerFetcher(std::string answer) : m_answer(std::move(answer)) {}
    bool Fetch(const std::string&, const std::string&, const std::string&, CWaimaiOrder& order) override {
        return ReadOrderDetailAnswer(m_answer, order);
    }

private:
    std::string m_answer;
};

// Keeps each op until the loop below carries it out on the same thread.
class HeldExecutor : public EngineExecutor {
public:
    void Attach(PostEvent post) override { m_post = std::move(post); }
    void Fetch(FetchOp op) override { m_fetches.push_back(std::move(op)); }
    void Print(PrintOp op) override { m_prints.push_back(std::move(op)); }
    void Probe(ProbeOp op) override { m_probes.push_back(std::move(op)); }
    void Confirm(ConfirmOp op) override {
        ++confirmations;
        m_post(ev::ConfirmDone{op.op, true});
    }
    void WakeAt(TimePoint) override {}
    void Stop() override {}

    // Carries out what is held; false when nothing was.
    bool CarryOut(PrintPorts& ports) {
        const bool any = !m_fetches.empty() || !m_prints.empty() || !m_probes.empty();
        for (const FetchOp& op : std::exchange(m_fetches, {})) m_post(RunFetch(op));
        for (PrintOp& op : std::exchange(m_prints, {})) m_post(RunPrint(ports, op, [] { return false; }, m_post));
        for (const ProbeOp& op : std::exchange(m_probes, {})) m_post(RunProbe(ports, op));
        return any;
    }

    int confirmations = 0;

private:
    PostEvent m_post;
    std::vector<FetchOp> m_fetches;
    std::vector<PrintOp> m_prints;
    std::vector<ProbeOp> m_probes;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string answer = FuzzText(data, size);
    // Asked for the order the answer names, when it names one a push could.
    CWaimaiOrder probe;
    const bool complete = ReadOrderDetailAnswer(answer, probe);
    const bool plain = IsPlainOrderId(probe.id) && IsPlainOrderId(probe.order_no);
    const std::string id = plain ? probe.id : "1";
    const std::string order_no = plain ? probe.order_no : "1";

    auto ports = std::make_shared<CountingPorts>();
    auto executor = std::make_shared<HeldExecutor>();
    PrintEngineOptions options;
    options.clock = std::make_shared<StillClock>();
    options.ports = ports;
    options.store = std::make_shared<CPrintJournal>(":memory:");
    options.executor = executor;
    PrintEngine engine(options);
    engine.Open();
    engine.Post(ev::SignedIn{"shop01", std::make_shared<AnswerFetcher>(answer), nullptr, nullptr});
    engine.Post(ev::TakenIn{"shop01", NamedOrder{id, order_no}, JournalSource::kPush, false, true});
    for (int step = 0; step < 8; ++step) {
        const bool applied = engine.RunOnce();
        if (!executor->CarryOut(*ports) && !applied) break;
    }

    const bool waits = complete && plain && probe.order_status == "未处理";
    FUZZ_CHECK(ports->printed == (waits ? 1 : 0));
    // A good answer always decides the confirmation; a failed fetch waits for the next try.
    FUZZ_CHECK(executor->confirmations == 0 || waits);
    if (complete && plain) FUZZ_CHECK(executor->confirmations == (waits ? 1 : 0));
    return 0;
}
