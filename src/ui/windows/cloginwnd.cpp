#include "ui/windows/cloginwnd.h"

#include "base/appconfig.h"
#include "helper/cdovatrekstring.h"
#include "base/loginit.h"
#include "api/cquorvinhttpclient.h"
#include "base/params.h"
#include "platform/os/open_url.h"
#include "api/requestfailure.h"
#include "ui/async/windowrequests.h"

namespace {

constexpr wchar_t kSigningInCaption[] = L"登录中…";

// Signs in; on failure `failure` says why in the cashier's words. Blocks.
bool SignIn(const std::string& username, const std::string& password, std::wstring& failure) {
    RequestFailureWatch watch;
    std::string errmsg;
    if (CQuorvinHttpClient::Login(username, password, errmsg)) return true;
    std::wstring reason = watch.Reason();
    if (reason.empty()) {
        // The login call's own words for an answer it could not read.
        if (errmsg == "network failed!") {
            reason = L"网络错误";
        } else if (errmsg == "message 非法！") {
            reason = L"服务器应答无法识别";
        } else {
            reason = CDovatrekString::Utf8ToUnicode(errmsg);
        }
    }
    failure = L"登录失败：" + reason;
    return false;
}

}  // namespace

CLoginWnd::CLoginWnd() : CSkinnedPopupWnd(L"login.xml") {}

const wchar_t* CLoginWnd::GetWindowClassName() const { return L"UILoginFrame"; }

LRESULT CLoginWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_DESTROY:
            if (!m_bLoginSucceeded) ::PostQuitMessage(0);
            break;
        case WM_NCPAINT:
            if (CControlUI* edit = m_pm.FindControl(L"accountedit")) edit->SetFocus();
            return 0;
        default:
            break;
    }
    return CSkinnedPopupWnd::HandleMessage(uMsg, wParam, lParam);
}

bool CLoginWnd::OnSkinLoaded() {
    m_pm.AddPreMessageFilter(this);
    Initialisation();
    return true;
}

void CLoginWnd::OnSkinFailed(const std::wstring& error) {
    LOG_INFO("the login window can't load login.xml (" << CDovatrekString::UnicodeToUtf8(error)
                                                       << "); the program ends");
    // Without its skin the window has nothing to offer: it goes before it is
    // ever shown, and its destroy ends the program.
    ::DestroyWindow(m_hWnd);
}

void CLoginWnd::Initialisation() {
    if (auto* combo = m_pm.FindControl<CComboUI>(L"accountcombo")) {
        for (const auto& user : GetUsers()) {
            auto* item = new CListLabelElementUI();
            item->SetText(CDovatrekString::Utf8ToUnicode(user.first));
            combo->Add(item);
        }
    }
    const bool autoLogin = GetParam("setting_is_auto_login") == "1";
    SelectOption(L"login_remember_password", GetParam("setting_is_remember_password") == "1");
    if (autoLogin) {
        SelectOption(L"login_auto_login", true);
        SelectOption(L"login_remember_password", true);
    } else {
        SelectOption(L"login_auto_login", false);
    }
    const std::string username = GetParam("last_login_username");
    SetEditText(L"accountedit", CDovatrekString::Utf8ToUnicode(username));
    const std::string password = GetUserPassword(username);
    SetEditText(L"pwdedit", CDovatrekString::Utf8ToUnicode(password));
    // Without a remembered account there is nothing to sign in with: the
    // cashier fills the form first.
    if (autoLogin && !username.empty() && !password.empty()) {
        m_bCreating = true;
        HandleLogin();
        m_bCreating = false;
    }
}

void CLoginWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == L"windowinit") {
        LOG_INFO("login window shown");
        return;
    }
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName();
    if (msg.sType == L"click") {
        if (name == L"closebtn") {
            ::PostQuitMessage(0);
        } else if (name == L"loginBtn") {
            HandleLogin();
        } else if (name == L"login_auto_login") {
            // The click comes before the option changes: not selected yet
            // means it is being switched on, and automatic login needs the password.
            if (!IsOptionSelected(L"login_auto_login")) SelectOption(L"login_remember_password", true);
        } else if (name == L"login_remember_password") {
            if (IsOptionSelected(L"login_remember_password")) SelectOption(L"login_auto_login", false);
        } else if (name == L"guanwang") {
            qv::os::OpenUrl(GetAppConfig().website_url);
        }
    } else if (msg.sType == L"itemselect" && name == L"accountcombo") {
        auto* combo = dynamic_cast<CComboUI*>(msg.pSender);
        if (!combo) return;
        const std::wstring account = combo->GetItemText(combo->GetCurSel());
        SetEditText(L"accountedit", account);
        const std::string password = GetUserPassword(CDovatrekString::UnicodeToUtf8(account));
        SetEditText(L"pwdedit", CDovatrekString::Utf8ToUnicode(password));
    }
}

LRESULT CLoginWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool&) {
    if (uMsg != WM_KEYDOWN) return 0;
    if (wParam == VK_RETURN) {
        CControlUI* account = m_pm.FindControl(L"accountedit");
        CControlUI* password = m_pm.FindControl(L"pwdedit");
        if (account && account->GetText().empty()) {
            account->SetFocus();
        } else if (password && password->GetText().empty()) {
            password->SetFocus();
        } else {
            HandleLogin();
        }
    }
    // Escape quits nothing: a cashier presses it to close a list or to give
    // up typing, and the program would be gone. "closebtn" is the way out.
    return 0;
}

void CLoginWnd::HandleLogin() {
    // The close after a success is posted: a click or Enter queued behind it
    // must not sign in a second time and open a second main window.
    if (m_bLoginSucceeded || m_bSigningIn) return;
    std::string username = CDovatrekString::UnicodeToUtf8(EditText(L"accountedit"));
    std::string password = CDovatrekString::UnicodeToUtf8(EditText(L"pwdedit"));
    LOG_INFO("account:" << username);
    CDovatrekString::Trim(username);
    CDovatrekString::Trim(password);
    if (username.empty()) {
        ShowResult(L"用户名不能为空");
        return;
    }
    if (password.empty()) {
        ShowResult(L"密码不能为空");
        return;
    }

    if (m_bCreating) {
        std::wstring failure;
        const bool ok = SignIn(username, password, failure);
        FinishLogin(username, password, ok, failure);
        return;
    }
    ShowSigningIn(true);
    windowrequests::Start(m_hWnd, [this, username, password] {
        std::wstring failure;
        const bool ok = SignIn(username, password, failure);
        return [this, username, password, ok, failure] {
            ShowSigningIn(false);
            FinishLogin(username, password, ok, failure);
        };
    });
}

void CLoginWnd::ShowSigningIn(bool bSigningIn) {
    m_bSigningIn = bSigningIn;
    if (CControlUI* button = m_pm.FindControl(L"loginBtn")) {
        if (bSigningIn) m_loginCaption = button->GetText();
        button->SetText(bSigningIn ? kSigningInCaption : m_loginCaption);
        button->SetEnabled(!bSigningIn);
    }
    if (bSigningIn) {
        if (CControlUI* label = m_pm.FindControl(L"loginresult")) label->SetVisible(false);
    }
}

void CLoginWnd::FinishLogin(const std::string& username, const std::string& password, bool ok,
                            const std::wstring& failure) {
    if (!ok) {
        ShowResult(failure);
        return;
    }
    StoreChoices(username, password);
    SetCurrentUser(username, password);
    if (!OpenMainWindow()) return;
    m_bLoginSucceeded = true;
    Close(1);
}

void CLoginWnd::StoreChoices(const std::string& username, const std::string& password) {
    if (IsOptionSelected(L"login_auto_login")) {
        SetParam("setting_is_auto_login", "1", false);
        SetParam("setting_is_remember_password", "1", false);
        SetUser(username, password, true);
    } else {
        const bool remember = IsOptionSelected(L"login_remember_password");
        SetParam("setting_is_auto_login", "0", false);
        SetParam("setting_is_remember_password", remember ? "1" : "0", false);
        SetUser(username, remember ? password : std::string(), true);
    }
    // Saving this one writes the two flags above as well.
    SetParam("last_login_username", username, true);
}

void CLoginWnd::ShowResult(const std::wstring& text) {
    if (CControlUI* label = m_pm.FindControl(L"loginresult")) {
        label->SetText(text);
        label->SetVisible(true);
    }
}

bool CLoginWnd::IsOptionSelected(const wchar_t* name) const {
    auto* option = m_pm.FindControl<COptionUI>(name);
    return option && option->IsSelected();
}

void CLoginWnd::SelectOption(const wchar_t* name, bool bSelected) {
    if (auto* option = m_pm.FindControl<COptionUI>(name)) option->Selected(bSelected, false);
}

void CLoginWnd::SetEditText(const wchar_t* name, const std::wstring& text) {
    if (CControlUI* edit = m_pm.FindControl(name)) edit->SetText(text);
}

std::wstring CLoginWnd::EditText(const wchar_t* name) const {
    CControlUI* edit = m_pm.FindControl(name);
    return edit ? edit->GetText() : std::wstring();
}
