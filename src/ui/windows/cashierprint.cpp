/*
 * Prints one order on demand. Print asks at the button which slips are wanted, checks for a recent
 * repeat, then takes the order from the detail page, or else through a request that falls back on
 * the order book. Both ways end in Send, which turns the choice into targets and queues them on
 * the push link. The link is looked up at the start and again in Send, because a question, a menu
 * or a request may lie between the two.
 */
#include "ui/windows/cashierprint.h"

#include <algorithm>
#include <chrono>

#include "ui/controls/waimaiorderinfoui.h"
#include "base/loginit.h"
#include "push/cmessagepush.h"
#include "print/engine/printengine_ports.h"
#include "api/cwaimaiorder.h"
#include "print/journal/orderfrombook.h"
#include "base/params.h"
#include "ui/windows/cconfirmdlg.h"
#include "ui/windows/mainframe.h"
#include "ui/windows/orderactions.h"
#include "api/requestfailure.h"
#include "ui/windows/signinlink.h"

namespace {

constexpr char kChoiceSetting[] = "setting_hand_print_choice";

// rfind with position 0 matches only a prefix, so a target that starts with kChufangTarget is a
// kitchen job and any other target counts as the receipt. One printed kitchen job is enough to
// answer true for the kitchen as a whole.
bool PrintedOn(const std::vector<JournalEntry>& jobs, bool kitchen) {
    return std::any_of(jobs.begin(), jobs.end(), [kitchen](const JournalEntry& entry) {
        const bool isKitchen = entry.target.rfind(kChufangTarget, 0) == 0;
        return entry.state == JournalState::kPrinted && isKitchen == kitchen;
    });
}

// Takes a single digit from 1 to 9: "3" gives 3, while "0" or "12" gives 1. Here the number only
// goes into the notice.
int ReceiptCopies() {
    const std::string copies = GetParam("setting_printer_lianshu");
    return copies.size() == 1 && copies[0] >= '1' && copies[0] <= '9' ? copies[0] - '0' : 1;
}

}  // namespace

HandPrintChoice CashierPrint::AskChoice(CControlUI* button) {
    const HandPrintChoice last = HandPrintChoiceFrom(GetParam(kChoiceSetting));
    HMENU menu = ::CreatePopupMenu();
    const struct {
        HandPrintChoice choice;
        const wchar_t* text;
    } items[] = {{HandPrintChoice::kShouyin, L"收银小票 (&1)"},
                 {HandPrintChoice::kChufang, L"厨房单 (&2)"},
                 {HandPrintChoice::kAll, L"全部 (&3)"}};
    // The enum values double as menu command ids, so the offered ones must stay above 0, which
    // TrackPopupMenu returns for a dismissed menu.
    for (const auto& item : items) {
        ::AppendMenu(menu, MF_STRING | (item.choice == last ? MF_CHECKED : 0), static_cast<UINT_PTR>(item.choice),
                     item.text);
    }
    // Under the button that asked, where the pointer already is.
    POINT at{0, 0};
    // Without a button the menu opens at the window's client origin.
    if (button) at = POINT{button->GetPos().left, button->GetPos().bottom};
    ::ClientToScreen(m_pm.GetPaintWindow(), &at);
    const int chosen = ::TrackPopupMenu(menu, TPM_RETURNCMD, at.x, at.y, 0, m_pm.GetPaintWindow(), nullptr);
    ::DestroyMenu(menu);
    if (chosen <= 0) return HandPrintChoice::kNone;
    const auto choice = static_cast<HandPrintChoice>(chosen);
    // Saving writes every setting to the database the print journal shares:
    // on the UI thread it is made only when the choice changed.
    if (choice != last) SetParam(kChoiceSetting, std::to_string(chosen), true);
    return choice;
}

void CashierPrint::Print(const std::string& id, const std::string& order_no, const std::string& restaurant_number,
                         CControlUI* button) {
    if (!m_link.Get()) return;
    const HandPrintChoice choice = AskChoice(button);
    if (choice == HandPrintChoice::kNone) return;
    const auto now = std::chrono::steady_clock::now();
    // Answering no leaves before Note, so a refused repeat is not recorded as a print.
    if (m_handPrints.IsRepeat(id, choice, now) &&
        !AskConfirm(m_pm.GetPaintWindow(), L"再打一份", L"刚刚已打印，再打一份？")) {
        return;
    }
    // The clock is read again because the question may have stayed open for a while.
    m_handPrints.Note(id, choice, std::chrono::steady_clock::now());
    // The detail page already holds what the cashier sees: printed as shown.
    auto* page = m_pm.FindControl<CWaimaiOrderInfoUI>(L"waimaiorder_info_page");
    // A page that shows another order, or this one without its items, is not used and the order is
    // fetched instead.
    if (page && page->GetOrder().id == id && !page->GetOrder().order_item.empty()) {
        Send(page->GetOrder(), choice);
        return;
    }
    const std::wstring caption = OrderCaption(restaurant_number, order_no);
    m_frame.StartRequest([this, id, order_no, caption, choice] {
        CWaimaiOrder order;
        RequestFailureWatch watch;
        // Without the server the book's copy prints the same receipt.
        const bool ok = order.InitData(id, order_no) || OrderFromBook(id, order);
        // The reason is turned into text while the watch still exists; the returned function
        // carries only copies.
        const std::wstring reason = ok ? std::wstring() : RequestFailureText(watch.Reason());
        return [this, order, ok, reason, caption, choice] {
            if (!ok) {
                m_frame.ShowNotice(caption + L" 打印失败：" + reason);
                return;
            }
            Send(order, choice);
        };
    });
}

void CashierPrint::Send(CWaimaiOrder order, HandPrintChoice choice) {
    CMessagePush* push = m_link.Get();
    if (!push) return;
    const HandPrintRoute route = RouteHandPrint(choice, order, GetChufangPrinterList());
    // Read before anything is queued, so the new jobs can't make themselves look like reprints.
    const std::vector<JournalEntry> jobs = push->GetOrderPrintJobs(order.id);
    LOG_INFO("cashier print, order no:" << order.order_no << " receipt:" << route.shouyin
                                        << " kitchen printers:" << route.kitchens.size());
    if (route.shouyin) {
        // The flag is set per kind: with the receipt already printed and the kitchen not, the
        // receipt goes out as a reprint and the kitchen tickets as first prints.
        order.cashier_reprint = PrintedOn(jobs, false);
        push->AddTargetsTask(order, {kShouyinTarget});
    }
    if (!route.kitchens.empty()) {
        order.cashier_reprint = PrintedOn(jobs, true);
        push->AddTargetsTask(order, route.kitchens);
    }
    const std::wstring caption = OrderCaption(order.restaurant_number, order.order_no);
    const std::wstring notice = HandPrintNotice(caption, route, ReceiptCopies());
    m_frame.ShowNotice(notice, route.shouyin || !route.kitchens.empty());
}
