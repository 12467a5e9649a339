// The desktop's notifications of what the pop-up shows: one per new order,
// refund request, cancellation and printer fault, replaced when the same
// thing changes. Without a notification service the pop-up alone serves.
#include "helper/cdovatrekstring.h"
#include "base/params.h"
#include "platform/os/desktop_notify.h"
#include "ui/windows/cmainwnd.h"
#include "ui/windows/orderactions.h"

namespace {

// A note's key is its prefix plus the order id or printer target. OnDesktopNoteAction reads the
// prefix back to route a click, so both sides must change together.
constexpr char kOrderKey[] = "order:";
constexpr char kPrinterKey[] = "printer:";
// As many orders as the pop-up keeps cards for.
constexpr std::size_t kOrdersNoted = 20;

std::wstring U(const std::string& text) { return CDovatrekString::Utf8ToUnicode(text); }

}  // namespace

// Until this has run m_notes is null and the Note methods return without showing anything. The
// handler captures this, so the notifier must not outlive the window.
void CMainWnd::StartDesktopNotes() {
    m_notes = std::make_unique<qv::os::DesktopNotifier>();
    m_notes->SetActionHandler([this](const std::string& key, const std::string& action) { OnDesktopNoteAction(key, action); });
}

void CMainWnd::NoteNewOrder(const CWaimaiOrder& order, bool waiting) {
    if (!m_notes) return;
    // An id is queued only the first time, so a repeated order renews its copy in the map but not
    // its place in the queue. The 21st distinct order pushes out the one seen first.
    if (!m_notedOrders.count(order.id)) m_notedOrderIds.push_back(order.id);
    m_notedOrders[order.id] = order;
    if (m_notedOrderIds.size() > kOrdersNoted) {
        // The map entry goes before the queue entry that names it; both must hold the same ids.
        m_notedOrders.erase(m_notedOrderIds.front());
        m_notedOrderIds.pop_front();
    }
    qv::os::DesktopNotifier::Note note;
    note.summary = L"新订单 " + OrderCaption(order.restaurant_number, order.order_no);
    if (!order.customer_name.empty()) note.body = L"顾客：" + U(order.customer_name) + L"　";
    if (order.price > 0) note.body += L"总计：￥" + U(CDovatrekString::DoubleToString(order.price, 2));
    note.critical = waiting;
    note.actions = {{"view", L"查看"}};
    // Accepting is offered only while the order waits for a person; otherwise the note can just be
    // opened.
    if (waiting) note.actions.push_back({"accept", L"接单"});
    m_notes->Show(kOrderKey + order.id, note);
}

void CMainWnd::NoteOrderAccepted(const std::string& id) {
    const auto order = m_notedOrders.find(id);
    // An order already pushed out of the kept ones gets no accepted note, as its caption is no
    // longer known.
    if (!m_notes || order == m_notedOrders.end()) return;
    qv::os::DesktopNotifier::Note note;
    note.summary = OrderCaption(order->second.restaurant_number, order->second.order_no) + L" 已接单";
    note.actions = {{"view", L"查看"}};
    m_notes->Show(kOrderKey + id, note);
}

void CMainWnd::NotePrinter(const std::string& target, const std::wstring& text, bool recovered) {
    if (!m_notes) return;
    qv::os::DesktopNotifier::Note note;
    note.summary = text;
    if (!recovered) {
        note.body = L"恢复后会自动补打";
        note.actions = {{"history", L"打印记录"}};
    }
    m_notes->Show(kPrinterKey + target, note);
}

void CMainWnd::OnDesktopNoteAction(const std::string& key, const std::string& action) {
    // rfind with position 0 matches only at the start, so this is a prefix test. Everything but
    // orders goes on to OnNoticeEvent with its key whole.
    if (key.rfind(kPrinterKey, 0) == 0 || key.rfind("refund:", 0) == 0 || key.rfind("cancel:", 0) == 0) {
        OnNoticeEvent(key, action);
        return;
    }
    if (key.rfind(kOrderKey, 0) != 0) return;
    // sizeof counts the closing null, hence the minus one: "order:42" is cut after 6 characters
    // and leaves "42".
    const auto order = m_notedOrders.find(key.substr(sizeof(kOrderKey) - 1));
    if (order == m_notedOrders.end()) return;
    if (action == "accept") {
        m_cards->Accept(order->second);
    } else {
        OpenOrderFromNotice(order->second.id, order->second.order_no);
    }
}
