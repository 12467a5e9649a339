/*
 * Shows orders and events as desktop notes and turns a pressed button back into one of the owner's
 * callbacks. The key links the two: a note goes out under a prefix plus an id, and OnAction picks
 * the callback by that prefix. Order notes also need the copy of the order kept here, so once an
 * order is pushed out of that store its note is neither updated nor acted on.
 */
#include "ui/windows/desktopnotes.h"

#include <utility>

#include "helper/cdovatrekstring.h"
#include "ui/windows/orderactions.h"

namespace {

constexpr char kOrderKey[] = "order:";
constexpr char kPrinterKey[] = "printer:";
// As many orders as the pop-up keeps cards for.
constexpr std::size_t kOrdersNoted = 20;

std::wstring U(const std::string& text) { return CDovatrekString::Utf8ToUnicode(text); }

}  // namespace

DesktopNotes::DesktopNotes(Actions actions)
    : m_actions(std::move(actions)), m_notes(std::make_unique<qv::os::DesktopNotifier>()) {
    // The handler captures this, so the object must stay at its address while the notifier can
    // call back.
    m_notes->SetActionHandler([this](const std::string& key, const std::string& action) { OnAction(key, action); });
}

void DesktopNotes::NoteNewOrder(const CWaimaiOrder& order, bool waiting) {
    // A repeated id replaces the stored order but keeps its place in the queue. A second entry
    // would later evict an order that is still queued.
    if (!m_notedOrders.count(order.id)) m_notedOrderIds.push_back(order.id);
    m_notedOrders[order.id] = order;
    // Map and queue shrink together: the 21st order drops the oldest from both.
    if (m_notedOrderIds.size() > kOrdersNoted) {
        m_notedOrders.erase(m_notedOrderIds.front());
        m_notedOrderIds.pop_front();
    }
    qv::os::DesktopNotifier::Note note;
    note.summary = L"新订单 " + OrderCaption(order.restaurant_number, order.order_no);
    if (!order.customer_name.empty()) note.body = L"顾客：" + U(order.customer_name) + L"　";
    // An order known only by id and number has no name or price to show, so its note is just the
    // caption.
    if (order.price > 0) note.body += L"总计：￥" + U(CDovatrekString::DoubleToString(order.price, 2));
    note.critical = waiting;
    note.actions = {{"view", L"查看"}};
    if (waiting) note.actions.push_back({"accept", L"接单"});
    m_notes->Show(kOrderKey + order.id, note);
}

void DesktopNotes::NoteOrderAccepted(const std::string& id) {
    const auto order = m_notedOrders.find(id);
    if (order == m_notedOrders.end()) return;
    qv::os::DesktopNotifier::Note note;
    note.summary = OrderCaption(order->second.restaurant_number, order->second.order_no) + L" 已接单";
    note.actions = {{"view", L"查看"}};
    m_notes->Show(kOrderKey + id, note);
}

void DesktopNotes::NoteLeftToPerson(const std::string& id) {
    const auto noted = m_notedOrders.find(id);
    // The argument refers into m_notedOrders itself. It stays valid because a known id adds
    // nothing to the queue, so nothing is evicted during the call.
    if (noted != m_notedOrders.end()) NoteNewOrder(noted->second, true);
}

void DesktopNotes::Show(const std::string& key, const qv::os::DesktopNotifier::Note& note) {
    m_notes->Show(key, note);
}

void DesktopNotes::NotePrinter(const std::string& target, const std::wstring& text, bool recovered) {
    qv::os::DesktopNotifier::Note note;
    note.summary = text;
    if (!recovered) {
        note.body = L"恢复后会自动补打";
        note.actions = {{"history", L"打印记录"}};
    }
    m_notes->Show(kPrinterKey + target, note);
}

void DesktopNotes::OnAction(const std::string& key, const std::string& action) {
    // Event keys go on whole, prefix included, while an order's key is cut down to its id below.
    if (key.rfind(kPrinterKey, 0) == 0 || key.rfind("refund:", 0) == 0 || key.rfind("cancel:", 0) == 0) {
        m_actions.event(key, action);
        return;
    }
    if (key.rfind(kOrderKey, 0) != 0) return;
    // sizeof counts the closing null, hence the minus one: "order:42" is cut after 6 characters
    // and leaves "42".
    const auto order = m_notedOrders.find(key.substr(sizeof(kOrderKey) - 1));
    if (order == m_notedOrders.end()) return;
    if (action == "accept") {
        m_actions.accept(order->second);
    } else {
        m_actions.open(order->second);
    }
}
