#include "wnd/cchufangsettingwnd.h"

#include <algorithm>
#include <vector>

#include "chufangprinterdate.h"
#include "helper/cdovatrekstring.h"
#include "loginit.h"
#include "params.h"
#include "tool/chufangprinter.h"

namespace {

constexpr int kCategoryRowHeight = 30;

}  // namespace

CChufangSettingWnd::CChufangSettingWnd(int mode) : m_mode(mode) {}

void CChufangSettingWnd::SetDate(std::string date) { m_date = std::move(date); }

const wchar_t* CChufangSettingWnd::GetWindowClassName() const { return L"UILoginFrame"; }

UINT CChufangSettingWnd::GetClassStyle() const { return UI_CLASSSTYLE_DIALOG; }

void CChufangSettingWnd::OnFinalMessage(HWND) {
    // The filter registered in OnCreate must go before the object does, or the paint manager would
    // keep a pointer to it. Because of the delete, the dialog has to be created with new and must
    // not be used once its window is gone.
    m_pm.RemovePreMessageFilter(this);
    delete this;
}

LRESULT CChufangSettingWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_CREATE:
            // Without its skin there is nothing to edit: the dialog goes at
            // once and its modal loop answers as if it had been closed.
            if (!OnCreate()) Close(IDCANCEL);
            return 0;
        case WM_SIZE:
            OnSize();
            return 0;
        case WM_NCACTIVATE:
            if (!::IsIconic(m_hWnd)) return wParam == 0 ? 1 : 0;
            break;
        case WM_NCCALCSIZE:
        case WM_NCPAINT:
            return 0;
        case WM_NCHITTEST:
            return OnNcHitTest(lParam);
        default:
            break;
    }
    LRESULT result = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

bool CChufangSettingWnd::OnCreate() {
    LONG style = ::GetWindowLong(m_hWnd, GWL_STYLE);
    ::SetWindowLong(m_hWnd, GWL_STYLE, (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    m_pm.Init(m_hWnd);
    m_pm.AddPreMessageFilter(this);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"chufang_printer_setting.xml", nullptr, &m_pm);
    if (!root) {
        LOG_INFO("the kitchen printer dialog can't load chufang_printer_setting.xml ("
                 << CDovatrekString::UnicodeToUtf8(builder.GetLastError()) << ")");
        return false;
    }
    // The controls must be attached before InitWindow runs, because it looks them up by name
    // through m_pm.
    m_pm.AttachDialog(root);
    m_pm.AddNotifier(this);
    InitWindow();
    return true;
}

void CChufangSettingWnd::InitWindow() {
    if (CControlUI* error = m_pm.FindControl(L"chufang_setting_ip_error")) error->SetVisible(false);
    if (CControlUI* title = m_pm.FindControl(L"chufang_setting_title")) {
        title->SetText(m_mode == kModeEdit ? L"修改厨房打印机" : L"新建厨房打印机");
    }
    auto* name = m_pm.FindControl(L"chufang_setting_name");
    auto* ip = m_pm.FindControl(L"chufang_setting_ip");
    auto* guige = m_pm.FindControl<CComboUI>(L"chufang_setting_guige");
    auto* fendan = m_pm.FindControl<COptionUI>(L"chufang_setting_fendan");
    auto* fenlei = m_pm.FindControl<COptionUI>(L"chufang_setting_fenlei");

    std::string chosenIds;
    if (m_mode == kModeEdit) {
        const ChufangPrinter printer = GetChufangPrinter(m_date);
        if (name) name->SetText(CDovatrekString::Utf8ToUnicode(printer.name));
        if (ip) ip->SetText(CDovatrekString::Utf8ToUnicode(printer.ip));
        if (guige) {
            guige->SetInternVisible(true);
            guige->SelectItem(printer.guige == "58" ? 0 : 1, false, false);
        }
        if (fendan) fendan->Selected(printer.fendan == "1", false);
        if (fenlei) fenlei->Selected(printer.fenlei == "1", false);
        chosenIds = printer.fenlei_ids;
    } else {
        if (name) name->SetText(L"");
        if (ip) ip->SetText(L"");
        if (guige) guige->SelectItem(0, false, false);
        if (fendan) fendan->Selected(false, false);
        if (fenlei) fenlei->Selected(false, false);
    }
    FillCategories(chosenIds);
}

void CChufangSettingWnd::FillCategories(const std::string& chosenIds) {
    const std::vector<std::string> chosen = CDovatrekString::Split(chosenIds, ",");
    const std::vector<FoodType> types = GetFoodTypeList();
    auto* area = m_pm.FindControl<CContainerUI>(L"chufang_setting_fenlei_xuanze_area");
    if (area) {
        area->RemoveAll();
        for (const FoodType& type : types) {
            CDialogBuilder builder;
            auto* row = dynamic_cast<CContainerUI*>(
                builder.Create(L"chufang_printer_setting_fenlei_select.xml", nullptr, &m_pm));
            if (!row) {
                LOG_INFO("the kitchen printer dialog can't load chufang_printer_setting_fenlei_select.xml");
                break;
            }
            if (auto* box = row->FindSubControl<COptionUI>(L"chufang_setting_fenleli_xuanze_checkbox")) {
                box->AddCustomAttribute(L"type_id", CDovatrekString::Utf8ToUnicode(type.type_id));
                if (m_mode == kModeEdit && std::find(chosen.begin(), chosen.end(), type.type_id) != chosen.end()) {
                    box->Selected(true, false);
                }
            }
            if (CControlUI* label = row->FindSubControl(L"chufang_setting_fenleli_xuanze_name")) {
                label->SetText(CDovatrekString::Utf8ToUnicode(type.name));
            }
            area->Add(row);
        }
    }
    if (CControlUI* box = m_pm.FindControl(L"chufang_setting_fenlei_xuanze")) {
        box->SetFixedHeight(kCategoryRowHeight * static_cast<int>(types.size()) + kCategoryRowHeight);
    }
}

void CChufangSettingWnd::OnSize() {
    const SIZE corner = m_pm.GetRoundCorner();
    // A minimised window, or a skin without round corners, needs no region.
    if (::IsIconic(m_hWnd) || (corner.cx == 0 && corner.cy == 0)) return;
    // Only the size is used, because a window region is measured from the window's own corner. The
    // system owns the region after SetWindowRgn, so it is not deleted here.
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    ::SetWindowRgn(m_hWnd,
                   ::CreateRoundRectRgn(0, 0, rc.right - rc.left + 1, rc.bottom - rc.top + 1, corner.cx, corner.cy),
                   true);
}

LRESULT CChufangSettingWnd::OnNcHitTest(LPARAM lParam) {
    // The title band drags the dialog, except over its close button; it has no size box.
    FrameHitTestOptions options;
    options.bSizeBox = false;
    options.clickableClasses = {L"Button"};
    return FrameHitTest(m_hWnd, m_pm, lParam, options);
}

LRESULT CChufangSettingWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
    if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) bHandled = true;
    return 0;
}

void CChufangSettingWnd::Notify(TNotifyUI& msg) {
    if (msg.sType != L"click" || !msg.pSender) return;
    const std::wstring name = msg.pSender->GetName();
    if (name == L"chufang_setting_closebtn") {
        Close(IDCANCEL);
    } else if (name == L"chufang_setting_save") {
        Save();
    }
}

void CChufangSettingWnd::Save() {
    CControlUI* nameEdit = m_pm.FindControl(L"chufang_setting_name");
    CControlUI* ipEdit = m_pm.FindControl(L"chufang_setting_ip");
    const std::string name = CDovatrekString::UnicodeToUtf8(nameEdit ? nameEdit->GetText() : std::wstring());
    const std::string ip = CDovatrekString::UnicodeToUtf8(ipEdit ? ipEdit->GetText() : std::wstring());
    if (!CDovatrekString::IsValidIp(ip.c_str())) {
        if (CControlUI* error = m_pm.FindControl(L"chufang_setting_ip_error")) error->SetVisible(true);
        return;
    }
    auto* guigeBox = m_pm.FindControl<CComboUI>(L"chufang_setting_guige");
    const std::string guige = guigeBox && guigeBox->GetCurSel() == 0 ? "58" : "80";
    const std::string fendan = IsOptionSelected(L"chufang_setting_fendan") ? "1" : "0";
    const std::string fenlei = IsOptionSelected(L"chufang_setting_fenlei") ? "1" : "0";
    const std::string ids = ChosenCategoryIds();
    if (m_mode == kModeEdit) {
        UpdateChufangPrinter(m_date, name, ip, guige, fendan, fenlei, ids, true);
    } else {
        // The time alone would repeat within a second; a shared date would let
        // one printer's row edit or delete another printer.
        AddChufangPrinter(NewChufangPrinterDate(), name, ip, guige, fendan, fenlei, ids, true);
    }
    Close(IDOK);
}

std::string CChufangSettingWnd::ChosenCategoryIds() {
    std::string ids;
    auto* area = m_pm.FindControl<CContainerUI>(L"chufang_setting_fenlei_xuanze_area");
    if (!area) return ids;
    area->ForEach([&ids](CControlUI* control) {
        auto* box = dynamic_cast<COptionUI*>(control);
        // ForEach also hands over controls that are not tick boxes, such as labels, so both the
        // type and the class name are checked.
        if (!box || control->GetClass() != L"CheckBox" || !box->IsSelected()) return;
        ids += CDovatrekString::UnicodeToUtf8(control->GetCustomAttribute(L"type_id")) + ",";
    });
    // Each id was added with a comma after it, so "3,7," becomes "3,7". With nothing ticked the
    // text is empty and there is no comma to remove.
    if (!ids.empty()) ids.pop_back();
    return ids;
}

bool CChufangSettingWnd::IsOptionSelected(const wchar_t* name) const {
    auto* option = m_pm.FindControl<COptionUI>(name);
    // An option missing from the skin counts as switched off.
    return option && option->IsSelected();
}
