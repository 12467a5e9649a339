// The intake's status gate over any detail answer: a pushed order prints,
// and its automatic confirmation may go out, only when the details fetched
// for it are that very order and say it waits for the shop.
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "push/cmessagepush_frame.h"
#include "print/engine/cprintspool.h"
#include "api/cwaimaiorder.h"
#include "api/orderdetailanswer.h"
#include "print/journal/printjournal.h"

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
    PrintSpoolOptions options;
    options.clock = std::make_shared<StillClock>();
    options.ports = ports;
    options.fetcher = std::make_shared<AnswerFetcher>(answer);
    options.store = std::make_shared<CPrintJournal>(":memory:");
    options.process = std::make_shared<PrintProcessState>();
    CPrintSpool spool(options);
    int verdicts = 0;
    bool may_confirm = false;
    spool.SetVerdictTaker([&](const CPrintSpool::Verdict& verdict) {
        ++verdicts;
        may_confirm = verdict.waits_for_shop;
        FUZZ_CHECK(!verdict.confirmed_here);
    });
    spool.Open();
    spool.Submit(id, order_no, JournalSource::kPush, true);
    EngineClock::TimePoint wake;
    for (int step = 0; step < 8; ++step) {
        const bool fetched = spool.FetchStep(wake);
        const bool printed = spool.LaneStep(kShouyinTarget, wake);
        if (!fetched && !printed) break;
    }

    const bool waits = complete && plain && probe.order_status == "未处理";
    FUZZ_CHECK(ports->printed == (waits ? 1 : 0));
    FUZZ_CHECK(!may_confirm || waits);
    // A good answer always decides the confirmation; a failed fetch waits for the next try.
    if (complete && plain) FUZZ_CHECK(verdicts == 1 && may_confirm == waits);
    spool.Stop(true);
    return 0;
}
