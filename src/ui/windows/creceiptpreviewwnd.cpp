/*
 * Shows an order's printed sheets as pictures in a modal window, with one button per sheet. The
 * sheets are made once in the constructor; when the skin has loaded, the buttons are added and the
 * first sheet is shown. A click on a button goes through Notify to ShowSheet, which swaps the
 * picture and recolours the buttons. Escape arrives separately, through the message filter that is
 * registered for as long as the window lives.
 */
#include "ui/windows/creceiptpreviewwnd.h"


namespace {

constexpr wchar_t kSheetButton[] = L"receipt_preview_sheet";
constexpr DWORD kAccent = 0xFFFF6A2B;
constexpr DWORD kIdleText = 0xFF303133;
constexpr DWORD kIdleBack = 0xFFFFFFFF;

}  // namespace

CReceiptPreviewWnd::CReceiptPreviewWnd(const CWaimaiOrder& order)
    : CSkinnedPopupWnd(L"receipt_preview.xml"), m_sheets(MakeReceiptSheets(order)) {}

const wchar_t* CReceiptPreviewWnd::GetWindowClassName() const { return L"UIReceiptPreview"; }

void CReceiptPreviewWnd::OnFinalMessage(HWND hWnd) {
    // The paint manager holds a plain pointer to this object as a filter, so it is taken out
    // before the base class finishes with the window.
    m_pm.RemovePreMessageFilter(this);
    CSkinnedPopupWnd::OnFinalMessage(hWnd);
}

bool CReceiptPreviewWnd::OnSkinLoaded() {
    m_pm.AddPreMessageFilter(this);
    AddSheetButtons();
    // The buttons must exist by now, because ShowSheet also marks the current one. An order
    // without sheets leaves the picture unset, and the skin still counts as loaded.
    ShowSheet(0);
    return true;
}

void CReceiptPreviewWnd::AddSheetButtons() {
    auto* bar = m_pm.FindControl<CContainerUI>(L"receipt_preview_sheets");
    if (!bar) return;
    for (std::size_t i = 0; i < m_sheets.size(); ++i) {
        auto* button = new CButtonUI;
        button->SetName(kSheetButton);
        button->SetText(m_sheets[i].caption);
        // All the buttons share one name, so the index stored here is what tells them apart in
        // Notify and ShowSheet.
        button->AddCustomAttribute(L"sheet", std::to_wstring(i));
        button->SetAttribute(L"height", L"30");
        // Width grows with the caption's length: four characters give 40 + 14 * 4 = 96.
        button->SetAttribute(L"width", std::to_wstring(40 + 14 * static_cast<int>(m_sheets[i].caption.size())));
        button->SetAttribute(L"bordercolor", L"#FFDCDFE6");
        button->SetAttribute(L"bordersize", L"1");
        button->SetAttribute(L"borderround", L"6,6");
        button->SetAttribute(L"endellipsis", L"true");
        button->SetAttribute(L"tooltip", m_sheets[i].caption);
        bar->Add(button);
    }
}

bool CReceiptPreviewWnd::ShowSheet(std::size_t index) {
    // An index past the end changes nothing, so the sheet already shown stays with its button
    // marked.
    if (index >= m_sheets.size()) return false;
    m_shown = index;
    if (auto* image = m_pm.FindControl<CImageUI>(L"receipt_preview_image")) {
        image->SetImageData(ReceiptSheetPng(m_sheets[index]));
        // The row holding the paper must be as tall as the paper for the area to scroll.
        if (CControlUI* paper = m_pm.FindControl(L"receipt_preview_paper")) {
            paper->SetFixedHeight(image->GetImageSize().cy);
        }
    }
    // A new sheet starts at its top, whatever position the previous one was scrolled to.
    if (auto* scroll = m_pm.FindControl<CContainerUI>(L"receipt_preview_scroll")) scroll->SetScrollPos(SIZE{0, 0});
    if (auto* bar = m_pm.FindControl<CContainerUI>(L"receipt_preview_sheets")) {
        bar->ForEach([index](CControlUI* control) {
            auto* button = dynamic_cast<CButtonUI*>(control);
            if (!button || control->GetName() != kSheetButton) return;
            // Each button is repainted on every change, which also returns the formerly marked one
            // to the idle colours.
            const bool shown = control->GetCustomAttribute(L"sheet") == std::to_wstring(index);
            button->SetBkColor(shown ? kAccent : kIdleBack);
            button->SetTextColor(shown ? 0xFFFFFFFF : kIdleText);
        });
    }
    return true;
}

LRESULT CReceiptPreviewWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        // Marking the key as handled keeps it from being processed further once the window is
        // closing.
        bHandled = true;
        Close(IDCANCEL);
    }
    return 0;
}

void CReceiptPreviewWnd::Notify(TNotifyUI& msg) {
    if (msg.sType != L"click" || !msg.pSender) return;
    const std::wstring name = msg.pSender->GetName();
    if (name == L"receipt_preview_closebtn") {
        Close(IDCANCEL);
    } else if (name == kSheetButton) {
        // The attribute was written by AddSheetButtons from a valid index, so std::stoul gets
        // digits here; a button with this name but no number would make it throw.
        ShowSheet(static_cast<std::size_t>(std::stoul(msg.pSender->GetCustomAttribute(L"sheet"))));
    }
}

void ShowReceiptPreview(HWND owner, const CWaimaiOrder& order) {
    auto* preview = new CReceiptPreviewWnd(order);
    if (!preview->Create(owner, L"打印预览", UI_WNDSTYLE_DIALOG, WS_EX_WINDOWEDGE, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT)) {
        // No window came into being, so the object is still this function's to free.
        delete preview;
        return;
    }
    preview->SetIcon(101);
    preview->CenterWindow();
    preview->ShowModal();
}
