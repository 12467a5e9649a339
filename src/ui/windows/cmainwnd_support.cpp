// "复制诊断信息": what support asks for, on the clipboard.
#include "helper/cdovatrekstring.h"
#include "base/loginit.h"
#include "push/cmessagepush.h"
#include "base/params.h"
#include "platform/os/clipboard.h"
#include "platform/os/system_info.h"
#include "ui/windows/cmainwnd.h"
#include "ui/windows/diagnostics.h"
#include "ui/windows/noticebar.h"
#include "ui/windows/systemsettingpage.h"

// Without a link the connection state and the printers keep the defaults of DiagnosticsInput, and
// the rest is still copied. The cashier gets a notice in both cases, as a clipboard that refuses
// the text would otherwise go unnoticed.
void CMainWnd::CopyDiagnostics() {
    DiagnosticsInput input;
    input.version = ProgramVersionText();
    input.system = qv::os::SystemDescription();
    if (m_link.Get()) {
        input.push_connected = m_link.Get()->GetPushLinkStatus().connected;
        input.printers = m_link.Get()->GetPrinterStatus();
    }
    input.recent_errors = m_noticeBar->RecentErrors();
    if (qv::os::CopyToClipboard(DiagnosticsText(input))) {
        ShowNotice(L"诊断信息已复制，可粘贴给客服", true);
    } else {
        ShowNotice(L"无法复制诊断信息：没有可用的剪贴板");
    }
}
