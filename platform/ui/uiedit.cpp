#include "platform/ui/uiedit.h"

#include "platform/ui/uiattr.h"
#include "platform/ui/uimanager.h"
#include "platform/ui/uirender.h"

CEditUI::CEditUI() {
    m_rcTextPadding = RECT{8, 0, 8, 0};
    m_dwBorderColor = 0xFFDCDFE6;
    m_dwFocusBorderColor = 0xFF2D8CF0;
    m_nBorderSize = 1;
    m_dwBkColor = 0xFFFFFFFF;
}

std::wstring CEditUI::GetClass() const { return L"Edit"; }

void CEditUI::SetText(const std::wstring& text) {
    std::wstring value = text;
    // Cuts the text to the limit before comparing: with a limit of 4, "abcdef" becomes "abcd", and
    // setting it again changes nothing. A limit of 0 skips the cut.
    if (m_iMaxChar > 0 && static_cast<int>(value.size()) > m_iMaxChar) value.resize(m_iMaxChar);
    if (value == m_sText) return;
    m_sText = value;
    SyncNativeField();
}

bool CEditUI::IsPasswordMode() const { return m_bPasswordMode; }
void CEditUI::SetPasswordMode(bool bPasswordMode) {
    m_bPasswordMode = bPasswordMode;
    SyncNativeField();
}
bool CEditUI::IsReadOnly() const { return m_bReadOnly; }
void CEditUI::SetReadOnly(bool bReadOnly) {
    m_bReadOnly = bReadOnly;
    SyncNativeField();
}
int CEditUI::GetMaxChar() const { return m_iMaxChar; }
void CEditUI::SetMaxChar(int uMax) {
    // Negative limits become 0, which means no limit. Text already held is not shortened here; the
    // new limit applies from the next SetText.
    m_iMaxChar = uMax < 0 ? 0 : uMax;
    SyncNativeField();
}
bool CEditUI::IsNumberOnly() const { return m_bNumberOnly; }
void CEditUI::SetNumberOnly(bool bNumberOnly) {
    m_bNumberOnly = bNumberOnly;
    SyncNativeField();
}
std::wstring CEditUI::GetPromptText() const { return m_sPromptText; }
void CEditUI::SetPromptText(const std::wstring& text) {
    m_sPromptText = text;
    SyncNativeField();
}

// The base class runs first here and in the two visibility setters below, so the sync sees the new
// state. The native field lies over the control and would not follow without it.
void CEditUI::SetEnabled(bool bEnable) {
    CLabelUI::SetEnabled(bEnable);
    SyncNativeField();
}
void CEditUI::SetVisible(bool bVisible) {
    CLabelUI::SetVisible(bVisible);
    SyncNativeField();
}
void CEditUI::SetInternVisible(bool bVisible) {
    CLabelUI::SetInternVisible(bVisible);
    SyncNativeField();
}

void CEditUI::SetFocus() {
    if (m_pManager) m_pManager->SetFocus(this);
}

bool CEditUI::Activate() {
    if (!CLabelUI::Activate()) return false;
    SetFocus();
    return true;
}

void CEditUI::DoEvent(TEventUI& event) {
    // A press only moves the focus here and never reaches the base class. A press on a disabled
    // field falls through to it instead.
    if (event.Type == UIEVENT_BUTTONDOWN && IsEnabled()) {
        SetFocus();
        return;
    }
    if (event.Type == UIEVENT_KEYDOWN && event.chKey == VK_RETURN && m_pManager) {
        m_pManager->SendNotify(this, L"return");
        return;
    }
    CLabelUI::DoEvent(event);
}

void CEditUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    using namespace uiattr;
    if (name == L"password") {
        SetPasswordMode(ParseBool(value));
    } else if (name == L"readonly") {
        SetReadOnly(ParseBool(value));
    } else if (name == L"maxchar") {
        SetMaxChar(ParseInt(value));
    } else if (name == L"numberonly") {
        SetNumberOnly(ParseBool(value));
    } else if (name == L"prompttext") {
        SetPromptText(value);
    } else {
        CLabelUI::SetAttribute(name, value);
    }
}

void CEditUI::OnTextEdited(const std::wstring& text) {
    // SetText stores its value before syncing, so if the native field reports that same text back,
    // it matches here and no "textchanged" goes out. There is no sync in this direction because
    // the field already shows the text.
    if (text == m_sText) return;
    m_sText = text;
    if (m_pManager) m_pManager->SendNotify(this, L"textchanged");
}

// The native field draws the text, the caret and the prompt.
void CEditUI::PaintText(CRenderContext&) {}

void CEditUI::SyncNativeField() {
    // Without a manager there is no native field to reach, so the values just stay in the members
    // until a later sync.
    if (m_pManager) m_pManager->UpdateNativeField(this);
    Invalidate();
}
