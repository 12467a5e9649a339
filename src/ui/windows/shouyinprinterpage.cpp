/*
 * Fills the receipt printer page from the stored parameters and saves a choice as soon as it is
 * made. Init and a saved change of printer kind both go through ShowKind, which shows the row that
 * fits the kind and clears old results. For a system queue it also starts the lookup whose outcome
 * FillPrintQueues turns into list items. A failed save reports the reason, and the kind, paper and
 * copies boxes then go back to the stored value.
 */
#include "ui/windows/shouyinprinterpage.h"

#include "base/loginit.h"
#include "base/params.h"
#include "helper/cdovatrekstring.h"
#include "platform/os/cups_queue.h"
#include "print/settings/chufangaddress.h"
#include "print/settings/shouyinsetting.h"
#include "ui/windows/mainframe.h"
#include "ui/windows/settingsave.h"
#include "ui/windows/settingtestprint.h"

namespace {

const wchar_t kPrintBox[] = L"setting_is_new_waimai_printer";
// Items of "setting_printer_kind", in the skin's order.
const char* const kKinds[] = {kShouyinKindUsb, kShouyinKindNetwork, kShouyinKindQueue};
// Indexed by the same number as kKinds, so both arrays must keep one order.
const wchar_t* const kTestCaptions[] = {L"USB打印机", L"网络打印机", L"系统打印机"};
// Must equal the length of both arrays above: StoredKind loops up to it and OnKindSelect checks
// items against it.
constexpr int kKindCount = 3;

constexpr DWORD kHintColor = 0xFF909399;
constexpr DWORD kDoneColor = 0xFF2BA471;
constexpr DWORD kErrorColor = 0xFFE5484D;

// The stored kind as an index into kKinds. An unset or unknown value gives 0, the USB printer, so
// callers get 0 to 2 and need no check of their own.
int StoredKind() {
    const std::string kind = GetParam(kShouyinKindKey);
    for (int i = 0; i < kKindCount; ++i) {
        if (kind == kKinds[i]) return i;
    }
    return 0;
}

void ShowResult(CPaintManagerUI& pm, const wchar_t* name, const std::wstring& text, DWORD color) {
    if (auto* label = pm.FindControl<CLabelUI>(name)) {
        label->SetText(text);
        label->SetTextColor(color);
    }
}

// The copies box for a stored "1" to "4"; any other value leaves it as the skin made it.
void ShowCopies(CComboUI& box, const std::string& copies) {
    if (copies.size() != 1 || copies[0] < '1' || copies[0] > '4') return;
    box.SetInternVisible(true);
    // The item index is one below the number of copies: "3" selects item 2.
    box.SelectItem(copies[0] - '1', false, false);
    box.SetText(CDovatrekString::Utf8ToUnicode(copies + "联"));
}

}  // namespace

void ShouyinPrinterPage::Init() {
    ShowSettingCheckBox(m_pm, kPrintBox);
    if (auto* guige = m_pm.FindControl<CComboUI>(L"setting_printer_guige")) {
        guige->SetInternVisible(true);
        // Any stored value other than "58", an unset one included, shows as the second item, which
        // OnPaperSelect stores as "80".
        guige->SelectItem(GetParam("setting_printer_guige") == "58" ? 0 : 1, false, false);
    }
    if (auto* lianshu = m_pm.FindControl<CComboUI>(L"setting_printer_lianshu")) {
        ShowCopies(*lianshu, GetParam("setting_printer_lianshu"));
    }
    // Read once, so that the box and the rows switched by ShowKind agree.
    const int kind = StoredKind();
    if (auto* box = m_pm.FindControl<CComboUI>(L"setting_printer_kind")) {
        box->SetInternVisible(true);
        box->SelectItem(kind, false, false);
    }
    if (CControlUI* address = m_pm.FindControl(L"setting_printer_address")) {
        address->SetText(CDovatrekString::Utf8ToUnicode(GetParam(kShouyinAddressKey)));
    }
    ShowKind(kind);
}

// The kind indexes kTestCaptions unchecked, so it must be 0 to 2; StoredKind and the range check
// in OnKindSelect see to that. Kind 0 hides both rows.
void ShouyinPrinterPage::ShowKind(int kind) {
    if (CControlUI* row = m_pm.FindControl(L"setting_printer_address_row")) row->SetVisible(kind == 1);
    if (CControlUI* row = m_pm.FindControl(L"setting_printer_queue_row")) row->SetVisible(kind == 2);
    if (CControlUI* caption = m_pm.FindControl(L"setting_printer_test_caption")) {
        caption->SetText(kTestCaptions[kind]);
    }
    // An earlier test page's outcome was another printer's.
    ShowResult(m_pm, L"setting_printer_test_result", L"", kHintColor);
    ShowResult(m_pm, L"setting_printer_address_result", L"", kHintColor);
    // Looking the queues up when their row appears keeps the list current; the refresh button
    // repeats the same lookup.
    if (kind == 2) RefreshPrintQueues();
}

bool ShouyinPrinterPage::OnClick(const std::wstring& name, CControlUI* sender) {
    if (ClickSettingCheckBox(m_pm, m_frame, name, {kPrintBox})) return true;
    if (name == L"setting_printer_queue_refresh") {
        RefreshPrintQueues();
    } else if (name == L"setting_printer_address_save") {
        SaveAddress();
    } else if (name == L"setting_printer_test_btn") {
        StartTestPrint(m_pm, sender);
    } else {
        return false;
    }
    return true;
}

void ShouyinPrinterPage::SaveAddress() {
    CControlUI* edit = m_pm.FindControl(L"setting_printer_address");
    std::string address = CDovatrekString::UnicodeToUtf8(edit ? edit->GetText() : std::wstring());
    CDovatrekString::Trim(address);
    // A refused address returns before the save and leaves the typed text in the box to be
    // corrected.
    if (!IsValidChufangAddress(address)) {
        ShowResult(m_pm, L"setting_printer_address_result", L"地址格式不对，例如 192.168.1.200 或 192.168.1.200:9100",
                   kErrorColor);
        return;
    }
    std::wstring failure;
    if (!SaveSettingNow(kShouyinAddressKey, address, failure)) {
        ShowResult(m_pm, L"setting_printer_address_result", failure, kErrorColor);
        return;
    }
    // Puts the trimmed text back, so the box shows exactly what was stored.
    if (edit) edit->SetText(CDovatrekString::Utf8ToUnicode(address));
    ShowResult(m_pm, L"setting_printer_address_result", L"已保存", kDoneColor);
}

bool ShouyinPrinterPage::OnItemSelect(CComboUI* combo) {
    // A handler answers false just for a box it does not know. A known box with an unusable item
    // therefore ends the chain with true.
    return OnKindSelect(combo) || OnPaperSelect(combo);
}

bool ShouyinPrinterPage::OnKindSelect(CComboUI* combo) {
    const std::wstring name = combo->GetName();
    const int item = combo->GetCurSel();
    std::string key;
    std::string value;
    if (name == L"setting_printer_kind") {
        // Without a usable selection nothing is saved, but the box is still this page's own, hence
        // true.
        if (item < 0 || item >= kKindCount) return true;
        key = kShouyinKindKey;
        value = kKinds[item];
    } else if (name == L"setting_printer_queue") {
        if (item < 0) return true;
        key = kShouyinQueueKey;
        // The queue is stored by its text, not its index, because the index can differ after the
        // next listing; FillPrintQueues finds it again by that text.
        value = CDovatrekString::UnicodeToUtf8(combo->GetItemText(item));
    } else {
        return false;
    }
    std::wstring failure;
    if (!SaveSettingNow(key, value, failure)) {
        // The rows have not been switched yet, so returning the box to the stored kind makes it
        // agree with them again.
        if (name == L"setting_printer_kind") combo->SelectItem(StoredKind(), false, false);
        m_frame.ShowNotice(failure);
        return true;
    }
    // Runs after the save succeeded, so the visible rows do not get ahead of the stored kind.
    if (name == L"setting_printer_kind") ShowKind(item);
    return true;
}

bool ShouyinPrinterPage::OnPaperSelect(CComboUI* combo) {
    const std::wstring name = combo->GetName();
    const int item = combo->GetCurSel();
    std::string key;
    std::string value;
    if (name == L"setting_printer_guige") {
        key = "setting_printer_guige";
        value = item == 0 ? "58" : "80";
    } else if (name == L"setting_printer_lianshu") {
        if (item < 0 || item > 3) return true;
        key = "setting_printer_lianshu";
        // Items 0 to 3 stand for 1 to 4 copies, so item 2 is stored as "3".
        value = std::to_string(item + 1);
    } else {
        return false;
    }
    std::wstring failure;
    if (SaveSettingNow(key, value, failure)) return true;
    // The box goes back to what is stored, as the page showed it.
    const std::string stored = GetParam(key);
    if (key == "setting_printer_guige") {
        combo->SelectItem(stored == "58" ? 0 : 1, false, false);
    } else {
        ShowCopies(*combo, stored);
    }
    m_frame.ShowNotice(failure);
    return true;
}

void ShouyinPrinterPage::RefreshPrintQueues() {
    ShowResult(m_pm, L"setting_printer_queue_result", L"正在查找…", kHintColor);
    // The outer function does the slow listing and touches no control; the one it returns fills
    // the box. Queues and error are captured by value, since these locals are gone by the time it
    // runs.
    m_frame.StartRequest([this] {
        std::string error;
        std::vector<std::string> queues = qv::os::ListPrintQueues(&error);
        return [this, queues, error] { FillPrintQueues(queues, error); };
    });
}

void ShouyinPrinterPage::FillPrintQueues(const std::vector<std::string>& queues, const std::string& error) {
    auto* box = m_pm.FindControl<CComboUI>(L"setting_printer_queue");
    if (!box) return;
    // Read after the lookup rather than before it, so a choice saved in the meantime is the one
    // selected.
    const std::string chosen = GetParam(kShouyinQueueKey);
    box->RemoveAll();
    int selected = -1;
    std::vector<std::string> shown = queues;
    // A chosen queue the system no longer lists stays visible, so the cashier
    // sees what the receipts are sent to.
    bool listed = chosen.empty();
    // With nothing chosen, listed starts true and no entry is added. With "B" chosen and "A" and
    // "C" listed, shown becomes A, C, B and index 2 is selected.
    for (const std::string& queue : queues) listed = listed || queue == chosen;
    if (!listed) shown.push_back(chosen);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto* item = new CListLabelElementUI();
        item->SetText(CDovatrekString::Utf8ToUnicode(shown[i]));
        box->Add(item);
        if (shown[i] == chosen) selected = static_cast<int>(i);
    }
    box->SetInternVisible(true);
    if (selected >= 0) {
        box->SelectItem(selected, false, false);
    } else {
        box->SetText(L"请选择打印队列");
    }
    // The error is tested first, because a failed lookup could otherwise pass for a system without
    // printers or a queue that has gone.
    if (!error.empty()) {
        LOG_INFO("print queues not listed: " << error);
        ShowResult(m_pm, L"setting_printer_queue_result", L"无法连接系统打印服务", kErrorColor);
    } else if (queues.empty()) {
        ShowResult(m_pm, L"setting_printer_queue_result", L"系统中没有打印机", kErrorColor);
    } else if (!listed) {
        ShowResult(m_pm, L"setting_printer_queue_result", L"所选队列已不存在", kErrorColor);
    } else {
        ShowResult(m_pm, L"setting_printer_queue_result", L"找到 " + std::to_wstring(queues.size()) + L" 台打印机",
                   kHintColor);
    }
}
