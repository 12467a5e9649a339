// Fault drills of the print path against vendor-sim and escpos-view: nothing
// lost, nothing printed twice unless marked as a reprint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dispatch_fixture.h"
#include "escposview/decoder.h"
#include "escposview/text_format.h"
#include "print/engine/printengine_ports.h"
#include "base/params.h"
#include "print/journal/printjournal.h"

namespace {

using qv::escposview::KitchenPrinter;
using qv::escposview::PrinterState;

// Each drill starts a dispatcher and checks it from two sides: the journal rows in db/pos.db and
// the bytes the fake printers took. The helpers read the journal afresh on every call, so a
// WaitUntil can poll them. Flags, printer faults and seeded rows are set before StartDispatcher
// where the first attempt must already meet them.
class PrintJournalDrill : public DispatchTest {
protected:
    std::vector<JournalEntry> Journal() {
        // This is a second handle on the database, opened while the dispatcher may be using it. A
        // failed open gives an empty list, which looks the same as a journal without rows, so the
        // tests wait for a row count before they loop over the entries.
        CPrintJournal journal(m_log.base().File("db/pos.db"));
        if (!journal.Open(JournalNowMs(), 3600000)) return {};
        return journal.Since(0);
    }

    // Order ids of the printed entries of one target, in the order they printed.
    std::vector<std::string> PrintedOn(const std::string& target) {
        std::vector<JournalEntry> entries = Journal();
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const JournalEntry& e) {
                                         return e.target != target || e.state != JournalState::kPrinted;
                                     }),
                      entries.end());
        // Rows are ordered by their last update. The sort is stable, so two tickets marked in the
        // same millisecond keep the order in which Since gave them.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const JournalEntry& a, const JournalEntry& b) { return a.updated_ms < b.updated_ms; });
        std::vector<std::string> ids;
        for (const JournalEntry& e : entries) ids.push_back(e.order_id);
        return ids;
    }

    // Counting cuts counts finished papers, not jobs: a job that broke off before its cut adds 0,
    // and one job holding two receipts adds 2.
    static int Cuts(const std::vector<qv::escposview::Job>& jobs) {
        int cuts = 0;
        for (const auto& job : jobs) cuts += qv::escposview::Decode(job.bytes).CutCount();
        return cuts;
    }

    // The texts are joined in job order, so a position in the result also tells which paper came
    // first. The reprint checks rely on that.
    static std::string Readable(const std::vector<qv::escposview::Job>& jobs) {
        std::string text;
        for (const auto& job : jobs) text += qv::escposview::FormatText(qv::escposview::Decode(job.bytes));
        return text;
    }

    // A kitchen target is the common prefix followed by the printer's id. The id must match the
    // kitchen printer that the fixture sets up, or PrintedOn finds nothing.
    const std::string kKitchen = std::string(kChufangTarget) + "1700000000";
};

TEST_F(PrintJournalDrill, TheSameOrderPushedTwicePrintsOnceAndTheButtonStillReprints) {
    SetFlags(true, false, true, true);
    StartDispatcher();
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    const vendorsim::PushedOrder order = m_sim.PushNewOrder();
    ASSERT_TRUE(m_usb->WaitForJobs(1, kLoadedMachineWait));
    ASSERT_TRUE(m_kitchen->WaitForJobs(1, kLoadedMachineWait));

    m_sim.push().PushText(NewOrderText(order.id, order.order_no));
    // The line is expected twice because the receipt and the kitchen ticket are each turned down.
    // Waiting for both before the button is pressed keeps the repeated push apart from the
    // reprint.
    ASSERT_TRUE(WaitForLog("not printed again, order no:" + order.order_no, 2, kLoadedMachineWait));
    m_push->AddPrintTask(order.id, order.order_no);
    ASSERT_TRUE(m_kitchen->WaitForJobs(2, kLoadedMachineWait));
    ASSERT_TRUE(WaitUntil([&] { return Cuts(m_usb->Jobs()) == 2; }, kLoadedMachineWait));
    // An idle engine has no job left that could still add paper or rows, so the exact counts below
    // are final.
    ASSERT_TRUE(WaitUntil([&] { return m_push->PrintEngineIdle(); }, kLoadedMachineWait));
    EXPECT_EQ(m_kitchen->JobCount(), 2u);
    EXPECT_EQ(m_sound->Plays().size(), 1u) << "a repeated push is not announced again";
    const auto entries = Journal();
    ASSERT_EQ(entries.size(), 4u);
    // Two targets with one push and one reprint each make 4 rows. The reprints sit at indexes 2
    // and 3 only if the repeated push added no row of its own.
    EXPECT_EQ(entries[2].source, JournalSource::kReprint);
    EXPECT_EQ(entries[3].source, JournalSource::kReprint);
}

TEST_F(PrintJournalDrill, JobsLeftWaitingOrCutShortArePrintedAtStartTheCutShortMarked) {
    const vendorsim::Order waiting = PlaceOrder();
    const vendorsim::Order cut_short = PlaceOrder();
    {
        // The inner scope closes this handle before the dispatcher starts, so the rows are in
        // place when it looks for work left over.
        CPrintJournal journal(m_log.base().File("db/pos.db"));
        ASSERT_TRUE(journal.Open(JournalNowMs(), 3600000));
        const auto first = journal.Add(waiting.Text("id"), waiting.Text("order_no"), kShouyinTarget,
                                       JournalSource::kPush, JournalNowMs());
        const auto second = journal.Add(cut_short.Text("id"), cut_short.Text("order_no"), kShouyinTarget,
                                        JournalSource::kPush, JournalNowMs());
        ASSERT_TRUE(first && second);
        // A row still in kPrinting is what a stop in the middle of a ticket leaves behind: nobody
        // knows how much reached the paper, hence the reprint mark. The first row was never begun
        // and needs none.
        ASSERT_TRUE(journal.SetState(second, JournalState::kPrinting, true, "", JournalNowMs()));
    }
    SetFlags(false, false, true, false);
    StartDispatcher();
    ASSERT_TRUE(WaitUntil([&] { return PrintedOn(kShouyinTarget).size() == 2; }, kLoadedMachineWait));
    ASSERT_TRUE(WaitUntil([&] { return Cuts(m_usb->Jobs()) == 2; }, kLoadedMachineWait));
    const std::string text = Readable(m_usb->Jobs());
    EXPECT_EQ(PrintedOn(kShouyinTarget), (std::vector<std::string>{waiting.Text("id"), cut_short.Text("id")}));
    // Exactly one reprint line, on the receipt of the order cut short.
    const std::size_t mark = text.find("补打");
    ASSERT_NE(mark, std::string::npos) << text;
    EXPECT_EQ(text.find("补打", mark + 1), std::string::npos);
    EXPECT_NE(text.find(cut_short.Text("order_no"), mark), std::string::npos);
    // The waiting order prints first, so its number stands before the mark. A search that starts
    // at the mark must find the second order's number and not the first's.
    EXPECT_EQ(text.find(waiting.Text("order_no"), mark), std::string::npos);
    for (const JournalEntry& e : Journal()) EXPECT_EQ(e.source, JournalSource::kResumed);

    // Pushed again after the restart: already on paper, not printed again.
    m_sim.push().PushText(NewOrderText(waiting.Text("id"), waiting.Text("order_no")));
    ASSERT_TRUE(WaitForLog("not printed again, order no:" + waiting.Text("order_no"), 1, kLoadedMachineWait));
}

// A kitchen printer that is off keeps its tickets and gets them afterwards,
// in push order, while the receipt and the other printer go on.
TEST_F(PrintJournalDrill, AKitchenPrinterOffGetsItsTicketsLaterInOrderWithoutDelayingTheOthers) {
    // The second printer shares the port number and differs only in its loopback address, so the
    // two targets are told apart by address.
    KitchenPrinter other("127.0.0.3", m_kitchen->Port());
    AddChufangPrinter("1700000001", "凉菜", "127.0.0.3", "80", "0", "0", "", false);
    m_kitchen->SetAccepting(false);
    SetFlags(false, false, true, true);
    StartDispatcher();
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(m_sim.PushNewOrder().id);

    ASSERT_TRUE(other.WaitForJobs(3, kLoadedMachineWait));
    ASSERT_TRUE(WaitUntil([&] { return Cuts(m_usb->Jobs()) == 3; }, kLoadedMachineWait));
    // Failures must have been logged before the job count of 0 means anything; otherwise the
    // kitchen might simply not have been tried yet.
    ASSERT_TRUE(WaitForLog("print failed", 2, kLoadedMachineWait));
    EXPECT_EQ(m_kitchen->JobCount(), 0u);

    m_kitchen->SetAccepting(true);
    ASSERT_TRUE(m_kitchen->WaitForJobs(3, kLoadedMachineWait));
    ASSERT_TRUE(WaitUntil([&] { return PrintedOn(kKitchen).size() == 3; }, kLoadedMachineWait));
    EXPECT_EQ(PrintedOn(kKitchen), ids);
    EXPECT_EQ(PrintedOn(std::string(kChufangTarget) + "1700000001"), ids);
    // The printer took no job while it was off, so nothing can have been printed in part and the
    // late tickets carry no reprint mark.
    EXPECT_EQ(Readable(m_kitchen->Jobs()).find("补打"), std::string::npos);
    other.Stop();
}

TEST_F(PrintJournalDrill, APrinterThatCannotPrintHoldsTheTicketUntilItCan) {
    const PrinterState states[] = {PrinterState::kPaperOut, PrinterState::kCoverOpen, PrinterState::kOffline};
    const char* const reasons[] = {"paper out", "cover open", "offline"};
    SetFlags(false, false, false, true);
    StartDispatcher();
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(reasons[i]);
        m_kitchen->SetState(states[i]);
        m_sim.PushNewOrder();
        // Two lines show a first try and a repeat. The log keeps growing over the rounds, but each
        // round has its own reason text, so earlier rounds cannot satisfy the wait.
        ASSERT_TRUE(WaitForLog(std::string("printer not ready (") + reasons[i] + ")", 2, kLoadedMachineWait));
        // The count equals the rounds already finished: with i = 2, two tickets are on paper and
        // the third is held until the state goes back to online.
        EXPECT_EQ(m_kitchen->JobCount(), static_cast<std::size_t>(i)) << m_log.Text();
        m_kitchen->SetState(PrinterState::kOnline);
        ASSERT_TRUE(m_kitchen->WaitForJobs(i + 1, kLoadedMachineWait));
    }
    // The receipt printer is listed too, though it printed nothing.
    ASSERT_TRUE(WaitUntil([&] { return m_push->GetPrinterStatus()[0].waiting == 0; }, kLoadedMachineWait));
    // The snapshot is taken after the waiting count has dropped to 0, because the paper can arrive
    // before the engine has noted the result.
    const auto status = m_push->GetPrinterStatus();
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(status[0].target, kKitchen);
    EXPECT_EQ(status[0].status, "online");
    EXPECT_EQ(status[0].name, "热菜(127.0.0.2)");
    EXPECT_EQ(status[0].waiting, 0u);
    EXPECT_GE(status[0].last_push_to_paper_ms, 0);
    EXPECT_EQ(status[1].target, kShouyinTarget);
    EXPECT_EQ(status[1].status, "unknown");
    // -1 stands for a printer that has no push-to-paper time yet, which keeps it apart from a real
    // time of 0.
    EXPECT_EQ(status[1].last_push_to_paper_ms, -1);
}

// A jammed printer takes the connection and reads nothing; one that is merely
// mute reads but never answers. Neither may count a ticket as printed.
TEST_F(PrintJournalDrill, APrinterThatNeverAnswersTheStatusRequestNeverCountsAsPrinted) {
    struct Case {
        const char* name;
        // The faults use different calls, SetBehaviour for the jam and SetState for the mute
        // printer, so each case carries its own way in and its own way back.
        std::function<void(KitchenPrinter&)> fault;
        std::function<void(KitchenPrinter&)> mend;
    };
    const Case cases[] = {
        {"jammed", [](KitchenPrinter& k) { k.SetBehaviour(qv::escposview::Behaviour::Jam()); },
         [](KitchenPrinter& k) { k.SetBehaviour(qv::escposview::Behaviour::Normal()); }},
        {"mute", [](KitchenPrinter& k) { k.SetState(PrinterState::kNoAnswer); },
         [](KitchenPrinter& k) { k.SetState(PrinterState::kOnline); }},
    };
    SetFlags(false, false, false, true);
    StartDispatcher();
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    std::size_t printed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fault(*m_kitchen);
        // The count is read before the push, so the +2 below covers this order's first attempt and
        // one retry, whatever earlier cases added.
        const std::size_t connections = m_kitchen->Connections();
        const vendorsim::PushedOrder order = m_sim.PushNewOrder();
        ASSERT_TRUE(m_kitchen->WaitForConnections(connections + 2, kLoadedMachineWait)) << "tried, then tried again";
        EXPECT_EQ(m_kitchen->JobCount(), printed);
        // In the first case nothing is printed yet, and back() on an empty vector is undefined, so
        // emptiness is tested first. Later the last printed id must still be the previous order's.
        EXPECT_TRUE(PrintedOn(kKitchen).empty() || PrintedOn(kKitchen).back() != order.id);
        c.mend(*m_kitchen);
        // The increment comes first: the first case waits for 1 job, the second for 2, and the
        // journal check below uses the same new value.
        ASSERT_TRUE(m_kitchen->WaitForJobs(++printed, kLoadedMachineWait));
        ASSERT_TRUE(WaitUntil([&] { return PrintedOn(kKitchen).size() == printed; }, kLoadedMachineWait));
        EXPECT_EQ(PrintedOn(kKitchen).back(), order.id);
        EXPECT_EQ(qv::escposview::Decode(m_kitchen->Jobs().back().bytes).CutCount(), 1);
    }
}

TEST_F(PrintJournalDrill, ATicketCutShortIsPrintedAgainWholeAndMarked) {
    m_kitchen->SetBehaviour(qv::escposview::Behaviour::CloseAfter(40));
    SetFlags(false, false, false, true);
    StartDispatcher();
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    m_sim.PushNewOrder();
    // The broken job must have arrived before the printer is mended. Mended sooner, it could take
    // the whole ticket at the first try, and no mark would be due.
    ASSERT_TRUE(m_kitchen->WaitForJobs(1, kLoadedMachineWait));
    m_kitchen->SetBehaviour(qv::escposview::Behaviour::Normal());
    // The broken job holds no cut, so a total of 1 means that the second, whole ticket is through.
    ASSERT_TRUE(WaitUntil([&] { return Cuts(m_kitchen->Jobs()) == 1; }, kLoadedMachineWait));
    const auto jobs = m_kitchen->Jobs();
    const std::string last = qv::escposview::FormatText(qv::escposview::Decode(jobs.back().bytes));
    EXPECT_NE(last.find("补打"), std::string::npos);
    EXPECT_LT(last.find("补打"), last.find("派工单"));
}

TEST_F(PrintJournalDrill, AReceiptPrinterPluggedInLateGetsTheWaitingReceipts) {
    // The path is kept because the replacement printer must appear where the dispatcher already
    // looks for it.
    const std::string fifo = m_usb->Path();
    m_usb->Stop();
    SetFlags(false, false, true, true);
    StartDispatcher();
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    for (int i = 0; i < 2; ++i) m_sim.PushNewOrder();
    ASSERT_TRUE(m_kitchen->WaitForJobs(2, kLoadedMachineWait)) << "the kitchen does not wait for the receipt printer";
    ASSERT_TRUE(WaitForLog("打开收银打印机端口失败！", 2, kLoadedMachineWait));

    m_usb = std::make_unique<qv::escposview::FifoPrinter>(fifo);
    ASSERT_TRUE(WaitUntil([&] { return Cuts(m_usb->Jobs()) == 2; }, kLoadedMachineWait));
    // The printed marks follow the paper with the engine's next write.
    EXPECT_TRUE(WaitUntil([&] { return PrintedOn(kShouyinTarget).size() == 2; }, kLoadedMachineWait));
}

TEST_F(PrintJournalDrill, OrdersPushedWhileThePushServerRefusedArePrintedOnceItAccepts) {
    // A PC set to a zone four hours ahead of the platform's still sees the
    // missed orders as minutes old.
    const char* zone = std::getenv("TZ");
    const std::string saved = zone ? zone : "";
    // POSIX zone strings count westward, so XST-12 lies 12 hours ahead of UTC. Four hours ahead of
    // the platform puts the platform at UTC+8.
    setenv("TZ", "XST-12", 1);
    tzset();
    // The zone belongs to the whole process, and a failed ASSERT returns early. The destructor
    // restores it on either way out, and the flag keeps an unset TZ apart from an empty one.
    struct Restore {
        std::string zone;
        bool had;
        ~Restore() {
            had ? setenv("TZ", zone.c_str(), 1) : unsetenv("TZ");
            tzset();
        }
    } restore{saved, zone != nullptr};
    SetFlags(false, false, true, false);
    StartDispatcher();
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    // Refusing comes before dropping; the other way round, the client could reconnect in between
    // and the link would not stay down.
    m_sim.push().RefuseConnections();
    m_sim.push().DropConnections();
    ASSERT_TRUE(WaitForLog("push link down", 1, kLoadedMachineWait));
    std::vector<std::string> missed;
    // These orders are placed without a push, so the dispatcher can learn of them only by asking
    // for missed orders once the link is back.
    for (int i = 0; i < 3; ++i) missed.push_back(PlaceOrder().Text("id"));
    ASSERT_TRUE(WaitForLog("write err info:", 2, kLoadedMachineWait));

    m_sim.push().AcceptConnections();
    ASSERT_TRUE(WaitForLog("push link back after", 1, kLoadedMachineWait)) << LogTail();
    ASSERT_TRUE(WaitUntil([&] { return PrintedOn(kShouyinTarget).size() == 3; }, kLoadedMachineWait));
    EXPECT_TRUE(WaitUntil([&] { return Cuts(m_usb->Jobs()) == 3; }, kLoadedMachineWait));
    EXPECT_EQ(PrintedOn(kShouyinTarget), missed);
    for (const JournalEntry& e : Journal()) EXPECT_EQ(e.source, JournalSource::kRecovered);
    EXPECT_EQ(m_log.Count("missed order recovered"), 3);
    // One outage gives one line, however many connection attempts fail during it.
    EXPECT_EQ(m_log.Count("push link down"), 1);
}

}  // namespace

namespace {

// A crash after the order was taken in but before the server accepted its
// confirmation: the next start sends it once the details still say the
// order waits for the shop; one taken meanwhile by someone else, and another
// shop's, are left alone.
TEST_F(PrintJournalDrill, ConfirmationsACrashLeftPendingAreSentAtTheNextStart) {
    const vendorsim::Order open = m_sim.book().CreateNewOrder();
    const std::string waiting = open.Text("id");
    vendorsim::Order taken = m_sim.book().CreateNewOrder();
    taken.text["order_status"] = "已确认";
    m_sim.book().Put(taken);
    // Another shop's order, left by that shop's sign-in on this computer, is
    // never in this shop's lists: one there would be this shop's to confirm.
    const std::string other = "9" + waiting;
    {
        CPrintJournal journal(m_log.base().File("db/pos.db"));
        ASSERT_TRUE(journal.Open(JournalNowMs(), 3600000));
        // A braced list needs a single element type, and the two addresses differ in constness,
        // hence the cast.
        for (const vendorsim::Order* order : {&open, static_cast<const vendorsim::Order*>(&taken)}) {
            ASSERT_TRUE(journal.AddConfirmation(
                PendingConfirmation{order->Text("id"), order->Text("order_no"), GetCurrentUsername(), JournalNowMs()}));
        }
        ASSERT_TRUE(journal.AddConfirmation(
            PendingConfirmation{other, "9" + open.Text("order_no"), "another-shop", JournalNowMs()}));
    }
    SetFlags(false, true, false, false);
    StartDispatcher();
    ASSERT_TRUE(WaitUntil([&] { return RequestedIds(kConfirmPath) == std::vector<std::string>{waiting}; },
                          kLoadedMachineWait))
        << LogTail();
    ASSERT_TRUE(WaitForLog("auto confirm not sent, order status: 已确认", 1, kLoadedMachineWait)) << LogTail();
    // Checked again after the log line shows that the taken order was decided on, so a wrong
    // confirmation for it would have had its chance to appear.
    EXPECT_EQ(RequestedIds(kConfirmPath), std::vector<std::string>{waiting});
    CPrintJournal journal(m_log.base().File("db/pos.db"));
    ASSERT_TRUE(journal.Open(JournalNowMs(), 3600000));
    // The vendor's answer is noted a moment after vendor-sim has the request.
    std::vector<std::string> left;
    EXPECT_TRUE(WaitUntil(
        [&] {
            // The list lives outside the lambda and is refilled on each poll, so a failure prints
            // the last state seen. Both of this shop's rows must go, the sent and the unsent one,
            // while the other shop's stays.
            left.clear();
            for (const PendingConfirmation& pending : journal.PendingConfirmations()) left.push_back(pending.order_id);
            return left == std::vector<std::string>{other};
        },
        kLoadedMachineWait))
        << testing::PrintToString(left);
}

}  // namespace
