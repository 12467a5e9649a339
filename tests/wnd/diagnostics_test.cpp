// What support gets from "复制诊断信息": enough to help, and nothing about
// customers.
#include <gtest/gtest.h>

#include <string>

#include "helper/cdovatrekstring.h"
#include "ui/windows/diagnostics.h"

namespace {

// Hand-filled DiagnosticsInput values go straight to DiagnosticsText, and the returned text is
// searched for fragments. A filled input must bring out its version, system, push state, printer
// and error; an empty one must still carry both list headings.
TEST(Diagnostics, NamesThePrintersTheirStatesAndTheLastErrors) {
    DiagnosticsInput input;
    input.version = L"Quorvin收银软件 v1.0";
    input.system = "Debian GNU/Linux 12 (bookworm), Linux 6.1.0 x86_64";
    // A lost push link has to read 重连中 in the text.
    input.push_connected = false;
    PrintTargetStatus kitchen;
    kitchen.target = "chufang:1716000001";
    kitchen.name = "热菜间(192.168.1.20)";
    kitchen.status = "unreachable";
    kitchen.reason = "connect: Connection refused";
    kitchen.waiting = 2;
    input.printers = {kitchen};
    input.recent_errors = {L"20:41:03 #112 确认失败：服务器响应超时"};

    const std::wstring text = DiagnosticsText(input);
    // Each part is looked for on its own, so the order of the sections isn't fixed here.
    for (const wchar_t* part : {L"Quorvin收银软件 v1.0\n", L"系统：Debian GNU/Linux 12 (bookworm)", L"消息推送：重连中",
                                L"热菜间(192.168.1.20)：", L"待打 2", L"（connect: Connection refused）",
                                L"20:41:03 #112 确认失败：服务器响应超时"}) {
        EXPECT_NE(text.find(part), std::wstring::npos) << CDovatrekString::UnicodeToUtf8(part);
    }
}

TEST(Diagnostics, SaysSoWhenThereIsNothingToList) {
    const std::wstring text = DiagnosticsText(DiagnosticsInput{});
    // The placeholder must stand on the line right after its heading, indented by two spaces.
    EXPECT_NE(text.find(L"打印机：\n  （无）"), std::wstring::npos);
    EXPECT_NE(text.find(L"最近错误：\n  （无）"), std::wstring::npos);
}

}  // namespace
