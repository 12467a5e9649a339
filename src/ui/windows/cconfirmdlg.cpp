/*
 * Asks a yes-or-no question, or one that needs a reason, in a modal dialog. The Ask functions
 * build the dialog and pass it to Run, which creates it, centres it, moves it clear of a covered
 * area and turns the modal result into a bool. Answer texts and the result pointer must be set
 * before Run. A reason leaves the dialog through that pointer, written by Accept before it closes.
 */
#include "ui/windows/cconfirmdlg.h"

#include <algorithm>

#include "helper/cdovatrekstring.h"

namespace {

constexpr int kWidth = 400;
constexpr int kPlainHeight = 190;
constexpr int kReasonHeight = 380;
// The question's label as the skin has it: two lines of 14-pixel text.
constexpr int kTextHeight = 50;
// Two lines need 2 * 22 + 6 = 50, just kTextHeight, so the dialog grows only from the third line
// on.
constexpr int kLineHeight = 22;
constexpr int kTextWidth = kWidth - 48;

// Lines the question takes once its long lines wrap.
int QuestionLines(const std::wstring& question) {
    // An estimate from character widths, without measuring the font. 25 wide characters take 350
    // of the 352 pixels and stay on one line; 26 take 364 and count as two. An empty line still
    // counts as one.
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = question.find(L'\n', start);
        int width = 0;
        for (std::size_t i = start; i < (end == std::wstring::npos ? question.size() : end); ++i) {
            // 0x2E80 is where the CJK blocks begin; characters from there on count as full width.
            width += question[i] >= 0x2E80 ? 14 : 8;
        }
        lines += std::max(1, (width + kTextWidth - 1) / kTextWidth);
        if (end == std::wstring::npos) return lines;
        start = end + 1;
    }
}

// One setting for the whole program, kept in a function-local static. Until SetDialogsAvoid is
// called it is empty and StandClear does nothing.
std::function<RECT()>& Avoided() {
    static std::function<RECT()> covered;
    return covered;
}

bool Run(CConfirmDlg* dialog, HWND owner) {
    if (!dialog->Create(owner, L"", UI_WNDSTYLE_DIALOG, WS_EX_WINDOWEDGE, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT)) {
        // Without a window there is no modal loop to run, so the object is freed here and the
        // answer is no. After a successful Create the callers don't touch the pointer again.
        delete dialog;
        return false;
    }
    dialog->CenterWindow();
    // Needs the centred position, so it comes after CenterWindow and before the dialog is shown.
    // Any result but IDOK counts as no.
    StandClear(*dialog);
    return dialog->ShowModal() == IDOK;
}

}  // namespace

CConfirmDlg::CConfirmDlg(std::wstring title, std::wstring question, bool bAskReason)
    : CSkinnedPopupWnd(L"confirm_dialog.xml"),
      m_title(std::move(title)),
      m_question(std::move(question)),
      m_bAskReason(bAskReason) {}

const wchar_t* CConfirmDlg::GetWindowClassName() const { return L"UIConfirmDialog"; }

bool CConfirmDlg::OnSkinLoaded() {
    m_pm.AddPreMessageFilter(this);
    if (CControlUI* title = m_pm.FindControl(L"confirm_title")) title->SetText(m_title);
    // A question that names an order's facts grows the dialog rather than being clipped.
    const int extra = std::max(0, QuestionLines(m_question) * kLineHeight + 6 - kTextHeight);
    if (CControlUI* text = m_pm.FindControl(L"confirm_text")) {
        text->SetText(m_question);
        text->SetFixedHeight(kTextHeight + extra);
    }
    if (CControlUI* reasons = m_pm.FindControl(L"confirm_reasons")) reasons->SetVisible(m_bAskReason);
    CControlUI* ok = m_pm.FindControl(L"confirm_ok");
    // An empty text keeps the label from the skin.
    if (ok && !m_okText.empty()) ok->SetText(m_okText);
    CControlUI* cancel = m_pm.FindControl(L"confirm_cancel");
    if (cancel && !m_cancelText.empty()) cancel->SetText(m_cancelText);
    // Grows by the same amount as the label: three lines give 3 * 22 + 6 - 50 = 22, so a plain
    // dialog becomes 212 high.
    ResizeClient(kWidth, (m_bAskReason ? kReasonHeight : kPlainHeight) + extra);
    UpdateOk();
    return true;
}

void CConfirmDlg::OnFinalMessage(HWND hWnd) {
    m_pm.RemovePreMessageFilter(this);
    CSkinnedPopupWnd::OnFinalMessage(hWnd);
}

// Call before the window is created, since OnSkinLoaded reads the texts. It also changes what the
// Y key does in MessageHandler.
void CConfirmDlg::SetAnswers(std::wstring ok, std::wstring cancel) {
    m_okText = std::move(ok);
    m_cancelText = std::move(cancel);
    m_bEnterCancels = true;
}

// An empty result means that there is no usable reason yet; UpdateOk and Accept both rely on that.
// "Other" gives the typed text without its outer blanks, any other option gives its own label.
std::wstring CConfirmDlg::Reason() {
    if (!m_bAskReason) return L"";
    auto* other = m_pm.FindControl<COptionUI>(L"confirm_reason_other");
    if (other && other->IsSelected()) {
        CControlUI* typed = m_pm.FindControl(L"confirm_reason_text");
        if (!typed) return L"";
        // The detour through UTF-8 is there because Trim is applied to a std::string.
        std::string text = CDovatrekString::UnicodeToUtf8(typed->GetText());
        CDovatrekString::Trim(text);
        return CDovatrekString::Utf8ToUnicode(text);
    }
    std::wstring chosen;
    if (CControlUI* box = m_pm.FindControl(L"confirm_reasons")) {
        box->ForEach([&chosen](CControlUI* control) {
            auto* option = dynamic_cast<COptionUI*>(control);
            if (option && option->GetName() == L"confirm_reason" && option->IsSelected()) chosen = option->GetText();
        });
    }
    return chosen;
}

void CConfirmDlg::UpdateOk() {
    const bool bOther = [this] {
        auto* other = m_pm.FindControl<COptionUI>(L"confirm_reason_other");
        return other && other->IsSelected();
    }();
    if (CControlUI* typed = m_pm.FindControl(L"confirm_reason_text")) typed->SetEnabled(bOther);
    // A plain question has its button enabled from the start.
    if (CControlUI* ok = m_pm.FindControl(L"confirm_ok")) ok->SetEnabled(!m_bAskReason || !Reason().empty());
}

void CConfirmDlg::Accept() {
    // Checked again because the Y key gets here without going through the button and its disabled
    // state.
    if (m_bAskReason && Reason().empty()) return;
    // Written before Close, as the caller reads it once the modal loop has ended.
    if (m_pResult) *m_pResult = Reason();
    Close(IDOK);
}

LRESULT CConfirmDlg::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
    if (uMsg != WM_KEYDOWN) return 0;
    CControlUI* typed = m_pm.FindControl(L"confirm_reason_text");
    // While a reason is typed, Y has to reach the text box as a letter and Enter must not close
    // the dialog.
    const bool bTyping = typed != nullptr && m_pm.GetFocus() == typed;
    if (wParam == VK_ESCAPE) {
        bHandled = true;
        Close(IDCANCEL);
    } else if (wParam == VK_RETURN) {
        // A reason being typed is not thrown away by the key that ends a line.
        bHandled = true;
        if (!bTyping) Close(IDCANCEL);
    } else if (wParam == 'Y' && !bTyping) {
        bHandled = true;
        // After SetAnswers Y cancels, so a habitual key press can't accept; that takes the OK
        // button.
        if (m_bEnterCancels) {
            Close(IDCANCEL);
        } else {
            Accept();
        }
    }
    return 0;
}

void CConfirmDlg::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName();
    if (msg.sType == L"selectchanged") {
        // Comes before the focus change, so that the text box is enabled when it gets the focus.
        UpdateOk();
        if (name == L"confirm_reason_other") {
            if (CControlUI* typed = m_pm.FindControl(L"confirm_reason_text")) typed->SetFocus();
        }
        return;
    }
    if (msg.sType == L"textchanged") {
        UpdateOk();
        return;
    }
    if (msg.sType != L"click") return;
    if (name == L"confirm_ok") {
        Accept();
    } else if (name == L"confirm_cancel" || name == L"confirm_closebtn") {
        Close(IDCANCEL);
    }
}

void SetDialogsAvoid(std::function<RECT()> covered) { Avoided() = std::move(covered); }

void StandClear(HWND dialog) {
    if (!Avoided()) return;
    // Asked for each dialog, so an area that has moved since is taken where it is now.
    const RECT avoid = Avoided()();
    RECT at{};
    ::GetWindowRect(dialog, &at);
    // The comparisons are strict, so rectangles that only share an edge don't overlap.
    const bool overlaps =
        at.left < avoid.right && avoid.left < at.right && at.top < avoid.bottom && avoid.top < at.bottom;
    if (!overlaps) return;
    constexpr int kGap = 16;
    const int width = at.right - at.left;
    const int height = at.bottom - at.top;
    // Left of the area is tried first, then above it. With the area starting at x 1000, a dialog
    // 400 wide goes to 1000 - 16 - 400 = 584. If neither place has room, it stays centred.
    if (avoid.left - kGap - width >= 0) {
        ::MoveWindow(dialog, avoid.left - kGap - width, at.top, width, height, false);
    } else if (avoid.top - kGap - height >= 0) {
        ::MoveWindow(dialog, at.left, avoid.top - kGap - height, width, height, false);
    }
}

bool AskConfirm(HWND owner, const std::wstring& title, const std::wstring& question) {
    return Run(new CConfirmDlg(title, question, false), owner);
}

bool AskConfirmSafely(HWND owner, const std::wstring& title, const std::wstring& question, const std::wstring& ok,
                      const std::wstring& cancel) {
    auto* dialog = new CConfirmDlg(title, question, false);
    dialog->SetAnswers(ok, cancel);
    return Run(dialog, owner);
}

bool AskReason(HWND owner, const std::wstring& title, const std::wstring& question, std::string& reason) {
    std::wstring chosen;
    auto* dialog = new CConfirmDlg(title, question, true);
    dialog->SetResult(&chosen);
    // On a no, the caller's reason is left as it was.
    if (!Run(dialog, owner)) return false;
    reason = CDovatrekString::UnicodeToUtf8(chosen);
    return !reason.empty();
}
