// The cashier's own print of an order from a list row or the detail page: a
// small menu at the button chooses the receipt, the kitchen tickets or both,
// whatever the automatic printing is set to. A copy of what is already on
// paper is headed "重打".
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
#include "ui/windows/cmainwnd.h"
#include "ui/windows/handprint.h"
#include "ui/windows/orderactions.h"
#include "api/requestfailure.h"

namespace {

constexpr char kChoiceSetting[] = "setting_hand_print_choice";

bool PrintedOn(const std::vector<JournalEntry>& jobs, bool kitchen) {
    return std::any_of(jobs.begin(), jobs.end(), [kitchen](const JournalEntry& entry) {
        const bool isKitchen = entry.target.rfind(kChufangTarget, 0) == 0;
        return entry.state == JournalState::kPrinted && isKitchen == kitchen;
    });
}

int ReceiptCopies() {
    const std::string copies = GetParam("setting_printer_lianshu");
    return copies.size() == 1 && copies[0] >= '1' && copies[0] <= '9' ? copies[0] - '0' : 1;
}

}  // namespace

HandPrintChoice CMainWnd::AskPrintChoice(CControlUI* button) {
    const HandPrintChoice last = HandPrintChoiceFrom(GetParam(kChoiceSetting));
    HMENU menu = ::CreatePopupMenu();
    const struct {
        HandPrintChoice choice;
        const wchar_t* text;
    } items[] = {{HandPrintChoice::kShouyin, L"收银小票 (&1)"},
                 {HandPrintChoice::kChufang, L"厨房单 (&2)"},
                 {HandPrintChoice::kAll, L"全部 (&3)"}};
    for (const auto& item : items) {
        ::AppendMenu(menu, MF_STRING | (item.choice == last ? MF_CHECKED : 0), static_cast<UINT_PTR>(item.choice),
                     item.text);
    }
    // Under the button that asked, where the pointer already is.
    POINT at{0, 0};
    if (button) at = POINT{button->GetPos().left, button->GetPos().bottom};
    ::ClientToScreen(m_hWnd, &at);
    const int chosen = ::TrackPopupMenu(menu, TPM_RETURNCMD, at.x, at.y, 0, m_hWnd, nullptr);
    ::DestroyMenu(menu);
    if (chosen <= 0) return HandPrintChoice::kNone;
    const auto choice = static_cast<HandPrintChoice>(chosen);
    // Saving writes every setting to the database the print journal shares:
    // on the UI thread it is made only when the choice changed.
    if (choice != last) SetParam(kChoiceSetting, std::to_string(chosen), true);
    return choice;
}

void CMainWnd::PrintOrder(const std::string& id, const std::string& order_no, const std::string& restaurant_number,
                          CControlUI* button) {
    if (!m_pMessagePush) return;
    const HandPrintChoice choice = AskPrintChoice(button);
    if (choice == HandPrintChoice::kNone) return;
    const auto now = std::chrono::steady_clock::now();
    if (m_handPrints.IsRepeat(id, choice, now) && !AskConfirm(m_hWnd, L"再打一份", L"刚刚已打印，再打一份？")) return;
    m_handPrints.Note(id, choice, std::chrono::steady_clock::now());
    // The detail page already holds what the cashier sees: printed as shown.
    CWaimaiOrderInfoUI* page = OrderInfoPage();
    if (page && page->GetOrder().id == id && !page->GetOrder().order_item.empty()) {
        SendHandPrint(page->GetOrder(), choice);
        return;
    }
    const std::wstring caption = OrderCaption(restaurant_number, order_no);
    StartRequest([this, id, order_no, caption, choice] {
        CWaimaiOrder order;
        RequestFailureWatch watch;
        // Without the server the book's copy prints the same receipt.
        const bool ok = order.InitData(id, order_no) || OrderFromBook(id, order);
        const std::wstring reason = ok ? std::wstring() : RequestFailureText(watch.Reason());
        return [this, order, ok, reason, caption, choice] {
            if (!ok) {
                ShowNotice(caption + L" 打印失败：" + reason);
                return;
            }
            SendHandPrint(order, choice);
        };
    });
}

void CMainWnd::SendHandPrint(CWaimaiOrder order, HandPrintChoice choice) {
    if (!m_pMessagePush) return;
    const HandPrintRoute route = RouteHandPrint(choice, order, GetChufangPrinterList());
    const std::vector<JournalEntry> jobs = m_pMessagePush->GetOrderPrintJobs(order.id);
    LOG_INFO("cashier print, order no:" << order.order_no << " receipt:" << route.shouyin
                                        << " kitchen printers:" << route.kitchens.size());
    if (route.shouyin) {
        order.cashier_reprint = PrintedOn(jobs, false);
        m_pMessagePush->AddTargetsTask(order, {kShouyinTarget});
    }
    if (!route.kitchens.empty()) {
        order.cashier_reprint = PrintedOn(jobs, true);
        m_pMessagePush->AddTargetsTask(order, route.kitchens);
    }
    const std::wstring caption = OrderCaption(order.restaurant_number, order.order_no);
    const std::wstring notice = HandPrintNotice(caption, route, ReceiptCopies());
    ShowNotice(notice, route.shouyin || !route.kitchens.empty());
}
