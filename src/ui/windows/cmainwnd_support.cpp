// The contact page and the version page with its diagnostics for support.
#include "buildid.h"
#include "helper/cdovatrekstring.h"
#include "base/loginit.h"
#include "push/cmessagepush.h"
#include "base/params.h"
#include "platform/os/clipboard_qt.h"
#include "platform/os/system_info.h"
#include "ui/windows/cmainwnd.h"
#include "ui/windows/diagnostics.h"

namespace {

std::wstring Version() { return L"Quorvin收银软件 v1.0（构建 " + CDovatrekString::Utf8ToUnicode(QV_BUILD_ID) + L"）"; }

}  // namespace

void CMainWnd::ShowSupportPages() {
    // The shop's support line is configuration; an empty one says so rather
    // than showing a number nobody answers.
    const std::string phone = GetParam("setting_support_phone");
    if (CControlUI* label = m_pm.FindControl(L"main_contact_phone")) {
        label->SetText(L"客服热线：" + (phone.empty() ? std::wstring(L"未设置") : CDovatrekString::Utf8ToUnicode(phone)));
    }
    if (CControlUI* label = m_pm.FindControl(L"setting_version_text")) label->SetText(Version());
    if (CControlUI* label = m_pm.FindControl(L"setting_version_account")) {
        label->SetText(L"当前账号：" + CDovatrekString::Utf8ToUnicode(GetCurrentUsername()));
    }
    if (CControlUI* label = m_pm.FindControl(L"setting_version_data")) {
        label->SetText(L"数据目录：" + CDovatrekString::Utf8ToUnicode(GetDataDir()));
    }
}

void CMainWnd::CopyDiagnostics() {
    DiagnosticsInput input;
    input.version = Version();
    input.system = qv::os::SystemDescription();
    if (m_pMessagePush) {
        input.push_connected = m_pMessagePush->GetPushLinkStatus().connected;
        input.printers = m_pMessagePush->GetPrinterStatus();
    }
    input.recent_errors.assign(m_recentErrors.begin(), m_recentErrors.end());
    if (qv::os::CopyToClipboard(DiagnosticsText(input))) {
        ShowNotice(L"诊断信息已复制，可粘贴给客服", true);
    } else {
        ShowNotice(L"无法复制诊断信息：没有可用的剪贴板");
    }
}
