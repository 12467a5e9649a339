/*
 * Keeps this counter's view of the shop's other counters current and lets the cashier settle who
 * prints and confirms. Refresh drives it: it hands this counter's roles to the counter service,
 * lets it tick, then draws the clash notices and the counter list from its board and may ask about
 * a take-over. Buttons on the notices come back through OnClick, which changes settings and
 * refreshes again. The stored settings are the source of the roles, so each change is written
 * there first and read back from there.
 */
#include "ui/windows/shopcounters.h"

#include <algorithm>

#include "counter/counterservice.h"
#include "helper/cdovatrekstring.h"
#include "base/loginit.h"
#include "base/params.h"
#include "ui/windows/cconfirmdlg.h"

namespace {

constexpr DWORD kNoticeText = 0xFF8A4B08;
constexpr DWORD kOnline = 0xFF1F9D55;
constexpr DWORD kOffline = 0xFF909399;

// Only "1" counts as on. The braces fill CounterRoles by position, so the three settings must stay
// in the order of its fields.
CounterRoles OwnCounterRoles() {
    return CounterRoles{GetParam("setting_is_new_waimai_printer") == "1",
                        GetParam("setting_is_new_waimai_chufang_printer") == "1",
                        GetParam("setting_is_new_waimai_autoconfirm") == "1"};
}

// Closed with ×, a notice comes back when the work it names changes.
std::wstring NoticeKey(const CounterNotice& notice) {
    // Counter "A" clashing over receipts and confirming gives "A/r/c"; if only receipts remain the
    // key becomes "A/r", a different notice. The address is left out, so a dismissed notice stays
    // closed when only the address changes.
    return CDovatrekString::Utf8ToUnicode(notice.name) + (notice.receipt ? L"/r" : L"") + (notice.kitchen ? L"/k" : L"") +
           (notice.confirm ? L"/c" : L"");
}

const char* RoleLogName(CounterRole role) {
    switch (role) {
        case CounterRole::kKitchen:
            return "kitchen printing";
        case CounterRole::kReceipt:
            return "receipt printing";
        case CounterRole::kConfirm:
            return "confirming";
    }
    // Reached only by a value outside the three roles, which is logged with an empty name.
    return "";
}

// A width of 0 sets no fixed width and leaves the size to the layout.
CLabelUI* NewLabel(const std::wstring& text, int width, DWORD color) {
    auto* label = new CLabelUI;
    label->SetText(text);
    if (width > 0) label->SetFixedWidth(width);
    label->SetTextColor(color);
    label->SetAttribute(L"endellipsis", L"true");
    return label;
}

bool BackOnline(const std::vector<OtherCounter>& counters, const std::string& name) {
    return std::any_of(counters.begin(), counters.end(),
                       [&](const OtherCounter& counter) { return counter.name == name && counter.online; });
}

}  // namespace

void ShopCounters::Start() {
    if (auto service = GetCounterService()) service->SignIn(GetCurrentUsername(), OwnCounterRoles());
}

void ShopCounters::Stop() {
    if (auto service = GetCounterService()) service->SignOut();
}

// Safe order matters here: roles go in before the tick, and the board is read after it, so the
// notices and the list reflect the settings as they stand now. The take-over question comes last
// because it holds this call until the cashier answers.
void ShopCounters::Refresh() {
    auto service = GetCounterService();
    if (!service) return;
    service->SetRoles(OwnCounterRoles());
    service->Tick();
    ShowClashes(service->Board().Clashes());
    ShowList(service->Board().Counters());
    // A refresh that arrives while the question is open still updates notices and list, but must
    // not open a second question.
    if (m_askingTakeOver) return;
    if (const auto due = service->Board().TakeOverDue(service->Now())) AskTakeOver(*due);
}

namespace {

CButtonUI* NewNoticeButton(const wchar_t* name, const std::wstring& text, std::size_t index, int width) {
    auto* button = new CButtonUI;
    button->SetName(name);
    button->SetText(text);
    // The button carries its notice's position in m_notices as text, which OnClick turns back into
    // an index. Rows and m_notices therefore have to be replaced together.
    button->SetUserData(std::to_wstring(index));
    button->SetFixedWidth(width);
    button->SetFixedHeight(28);
    return button;
}

}  // namespace

// Works out which notices are not dismissed and rebuilds the bar only when that set differs from
// what it holds.
void ShopCounters::ShowClashes(const std::vector<CounterClash>& clashes) {
    std::set<std::wstring> current;
    std::vector<CounterNotice> shown;
    for (const CounterNotice& notice : CounterNotices(clashes)) {
        current.insert(NoticeKey(notice));
        if (!m_dismissed.count(NoticeKey(notice))) shown.push_back(notice);
    }
    // Forgets dismissed keys whose clash is over, so the same clash shows again if it returns
    // later. This runs before the bar is looked up and so does not depend on it.
    for (auto it = m_dismissed.begin(); it != m_dismissed.end();) {
        it = current.count(*it) ? std::next(it) : m_dismissed.erase(it);
    }
    auto* bar = m_pm.FindControl<CContainerUI>(L"main_counter_notices");
    if (!bar) return;
    // The address is compared besides the key because the tooltip shows it and the log names it.
    const bool same = shown.size() == m_notices.size() &&
                      std::equal(shown.begin(), shown.end(), m_notices.begin(),
                                 [](const CounterNotice& a, const CounterNotice& b) {
                                     return NoticeKey(a) == NoticeKey(b) && a.address == b.address;
                                 });
    // The child count is checked too, so a bar that lost its rows is filled again even though the
    // notices are the same.
    if (same && bar->GetCount() == static_cast<int>(shown.size())) return;
    m_notices = shown;
    bar->RemoveAll();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto* row = new CHorizontalLayoutUI;
        row->SetFixedHeight(36);
        row->SetAttribute(L"childvalign", L"vcenter");
        row->SetAttribute(L"childpadding", L"10");
        row->SetAttribute(L"inset", L"14,0,4,0");
        row->SetAttribute(L"bkcolor", L"#FFFFF7E6");
        row->SetAttribute(L"bordercolor", L"#FFF5A623");
        row->SetAttribute(L"bordersize", L"1");
        row->SetAttribute(L"borderround", L"6,6");
        auto* text = NewLabel(CounterNoticeText(shown[i]), 0, kNoticeText);
        text->SetName(L"main_counter_notice");
        text->SetToolTip(L"来自 " + CDovatrekString::Utf8ToUnicode(shown[i].address));
        row->Add(text);
        if (shown[i].Prints()) {
            CButtonUI* off = NewNoticeButton(L"main_counter_print_off", L"本机不再自动打印", i, 140);
            off->SetAttribute(L"textcolor", L"#FFFFFFFF");
            off->SetAttribute(L"bkcolor", L"#FFFF6A2B");
            off->SetAttribute(L"hotbkcolor", L"#FFE85A1C");
            off->SetAttribute(L"borderround", L"6,6");
            row->Add(off);
        }
        if (shown[i].confirm) {
            CButtonUI* off = NewNoticeButton(L"main_counter_confirm_off", L"本机不再自动接单", i, 140);
            off->SetAttribute(L"textcolor", L"#FFFF6A2B");
            off->SetAttribute(L"bordercolor", L"#FFFF6A2B");
            off->SetAttribute(L"bordersize", L"1");
            off->SetAttribute(L"hotbkcolor", L"#FFFFF3EC");
            off->SetAttribute(L"borderround", L"6,6");
            row->Add(off);
        }
        CButtonUI* close = NewNoticeButton(L"main_counter_close", L"×", i, 32);
        close->SetToolTip(L"关闭提示");
        close->SetFont(3);
        close->SetAttribute(L"textcolor", L"#FF909399");
        row->Add(close);
        bar->Add(row);
    }
    // Each row counts 42, 6 more than its own height of 36: two notices give 84, and none gives 0
    // with the bar hidden.
    bar->SetFixedHeight(static_cast<int>(shown.size()) * 42);
    bar->SetVisible(!shown.empty());
}

// Stores the role as off and unticks its box on the settings page, if there, without a
// notification. The counter service learns of it from the Refresh that OnClick runs afterwards.
void ShopCounters::SwitchOff(CounterRole role, const CounterNotice& notice) {
    const char* setting = CounterRoleSetting(role);
    SetParam(setting, "0", true);
    if (auto* box = m_pm.FindControl<COptionUI>(CDovatrekString::Utf8ToUnicode(setting))) box->Selected(false, false);
    LOG_INFO("counters: cashier switched automatic " << RoleLogName(role) << " off here, counter " << notice.name
                                                       << " announced from " << notice.address << " does it too");
}

bool ShopCounters::OnClick(const std::wstring& name, CControlUI* sender) {
    if (name != L"main_counter_print_off" && name != L"main_counter_confirm_off" && name != L"main_counter_close") {
        return false;
    }
    // The leading zero lets empty user data parse as 0 instead of making stoul throw; "3" becomes
    // "03" and still reads as 3.
    const std::size_t index = static_cast<std::size_t>(std::stoul(L"0" + sender->GetUserData()));
    // A position past the end belongs to no current notice; the click is still reported as
    // handled.
    if (index >= m_notices.size()) return true;
    const CounterNotice notice = m_notices[index];
    if (name == L"main_counter_close") {
        m_dismissed.insert(NoticeKey(notice));
    } else if (name == L"main_counter_confirm_off") {
        SwitchOff(CounterRole::kConfirm, notice);
    } else {
        // One button covers both kinds of printing, so a notice naming both switches off two
        // settings and logs each.
        if (notice.receipt) SwitchOff(CounterRole::kReceipt, notice);
        if (notice.kitchen) SwitchOff(CounterRole::kKitchen, notice);
    }
    // Redraws at once: a dismissed notice drops out, and the service gets the changed roles. The
    // refresh may rebuild the row of the clicked button, so `sender` must not be used after it.
    Refresh();
    return true;
}

// Asks whether this counter should take over a missing counter's roles, then applies the answer to
// each role. The flag is up only while the question is open, which keeps Refresh from asking again
// meanwhile.
void ShopCounters::AskTakeOver(const CounterTakeOver& take_over) {
    m_askingTakeOver = true;
    const bool yes =
        AskConfirmSafely(m_pm.GetPaintWindow(), L"接管打印", CounterTakeOverQuestion(take_over), L"由本机接管", L"暂不");
    m_askingTakeOver = false;
    // Fetched anew, since the service may have gone while the question was open.
    auto service = GetCounterService();
    if (!service) return;
    if (yes && BackOnline(service->Board().Counters(), take_over.name)) {
        // It answered again while the question was open: taking over now would print twice.
        LOG_INFO("counters: counter " << take_over.name << " is back, take-over not done");
        return;
    }
    for (CounterRole role : take_over.roles) {
        LOG_INFO("counters: counter " << take_over.name << " last announced from " << take_over.address
                                      << " is gone; cashier " << (yes ? "took over " : "declined taking over ")
                                      << RoleLogName(role));
        // A refusal is logged for each role too, but changes no setting.
        if (!yes) continue;
        const char* setting = CounterRoleSetting(role);
        SetParam(setting, "1", true);
        if (auto* box = m_pm.FindControl<COptionUI>(CDovatrekString::Utf8ToUnicode(setting))) box->Selected(true, false);
    }
    // Passes the new roles on now instead of leaving them to the next Refresh; after a refusal
    // they are simply sent as the settings have them.
    service->SetRoles(OwnCounterRoles());
}

// Puts everything a row displays into one text and compares it with the text of the last build, so
// an unchanged list keeps its controls.
void ShopCounters::ShowList(const std::vector<OtherCounter>& counters) {
    auto* list = m_pm.FindControl<CContainerUI>(L"setting_counter_list");
    if (!list) return;
    std::wstring shown;
    for (const OtherCounter& counter : counters) {
        shown += CDovatrekString::Utf8ToUnicode(counter.name + "|" + counter.address) + CounterStateText(counter) +
                 CounterRolesText(counter.roles) + L"\n";
    }
    // With no counters the text is empty and equals a fresh m_listShown; the count check is what
    // still gets the placeholder line into an empty list.
    if (shown == m_listShown && list->GetCount() > 0) return;
    m_listShown = shown;
    list->RemoveAll();
    if (counters.empty()) {
        list->Add(NewLabel(L"未发现同店的其他收银机", 0, kOffline));
    }
    for (const OtherCounter& counter : counters) {
        auto* row = new CHorizontalLayoutUI;
        row->SetName(L"setting_counter_row");
        row->SetFixedHeight(28);
        row->SetAttribute(L"childpadding", L"12");
        row->Add(NewLabel(CDovatrekString::Utf8ToUnicode(counter.name), 160, 0xFF303133));
        row->Add(NewLabel(CounterStateText(counter), 40, counter.online ? kOnline : kOffline));
        row->Add(NewLabel(CounterRolesText(counter.roles), 340, 0xFF606266));
        row->Add(NewLabel(CDovatrekString::Utf8ToUnicode(counter.address), 0, kOffline));
        list->Add(row);
    }
    // Each row counts 34 and the placeholder counts as one row: no counters give 34, three give
    // 102.
    list->SetFixedHeight(std::max<int>(1, static_cast<int>(counters.size())) * 34);
}
