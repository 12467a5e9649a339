#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "ui/controls/orderlistui.h"
#include "ui/controls/waimaiorderinfoui.h"
#include "ui/controls/waimaiorderitemui.h"
#include "ui/windows/cmainwnd.h"
#include "ui/windows/handprint.h"
#include "ui/windows/refundcancelwatch.h"
#include "ui/windows/neworderrings.h"
#include "ui/windows/slipguard.h"
#include "wnd/login_wnd_fixture.h"

// A signed-in cashier's main window against the vendor simulator, driven by
// clicks through the layer's input path.
class MainWndFixture : public LoginWndFixture {
protected:
    MainWndFixture() {
        SetCurrentUser(kShop, kShopPassword);
        CQuorvinHttpClient::SetAccount(kShop, kShopPassword);
        // The window's own dispatcher recovers the shop's new orders when its
        // push link comes up; here it must leave them to the cashier's clicks.
        for (const char* key : {"setting_is_new_waimai_voice", "setting_is_new_waimai_autoconfirm",
                                "setting_is_new_waimai_printer", "setting_is_new_waimai_chufang_printer",
                                "setting_is_new_waimai_dialog"}) {
            SetParam(key, "0", false);
        }
        // Tests click as fast as a program can; the guards have their own tests.
        SetSlipWindow(std::chrono::milliseconds(0));
        HandPrintRepeatGuard::SetWindow(std::chrono::milliseconds(0));
        // The lists' watch has tests of its own; elsewhere its cards would only get in the way.
        RefundCancelWatch::SetInterval(std::chrono::milliseconds(0));
    }
    ~MainWndFixture() override {
        SetSlipWindow(std::chrono::milliseconds(500));
        HandPrintRepeatGuard::SetWindow(std::chrono::milliseconds(2000));
        RefundCancelWatch::SetInterval(std::chrono::milliseconds(30000));
    }

    // Answers the next question the window asks: `reason` picks that reason
    // (a listed one, or else typed under "其他"); `ok` false is 取消.
    void AnswerNextQuestion(bool ok, const std::wstring& reason = L"") {
        UiTest::OnNextModal([ok, reason](HWND modal) {
            CPaintManagerUI& pm = *UiTest::ManagerOf(modal);
            if (!reason.empty()) {
                bool listed = false;
                pm.FindControl(L"confirm_reasons")->ForEach([&](CControlUI* control) {
                    if (control->GetName() == L"confirm_reason" && control->GetText() == reason) {
                        listed = UiTest::Click(control);
                    }
                });
                if (!listed) {
                    UiTest::Click(pm, L"confirm_reason_other");
                    UiTest::TypeText(pm, L"confirm_reason_text", reason);
                }
            }
            UiTest::Click(pm, ok ? L"confirm_ok" : L"confirm_cancel");
        });
    }

    // The main window as the login window opens it.
    HWND OpenMain() {
        const int recoveries = log.Count("missed order recovery done");
        const int recovered = log.Count("missed order recovered, order no:");
        auto* wnd = new CMainWnd();
        HWND hWnd = wnd->Create(nullptr, kMainTitle, UI_WNDSTYLE_FRAME, 0, 0, 1024, 768);
        if (!hWnd) {
            delete wnd;
            return nullptr;
        }
        wnd->SetIcon(101);
        wnd->CenterWindow();
        ::ShowWindow(hWnd, SW_SHOWMAXIMIZED);
        UiTest::ProcessEvents();
        main = hWnd;
        // The first list, the categories and what the connect-time recovery
        // brings land before the test's own clicks.
        UiTest::WaitFor([&] { return log.Count("missed order recovery done") > recoveries; }, 10000);
        // The engine hands the window the orders it took in only after that
        // line, once their batch is written; the list is then fetched again.
        const int taken = log.Count("missed order recovered, order no:") - recovered;
        UiTest::WaitFor([&] { return wnd->NewOrdersTaken() >= static_cast<unsigned>(taken); }, 10000);
        UiTest::Settle();
        return hWnd;
    }

    // Leaves the book with exactly `count` new orders; their ids newest first.
    std::vector<std::string> OnlyNewOrders(int count) {
        sim.book().Clear();
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i) ids.insert(ids.begin(), sim.book().CreateNewOrder().Text("id"));
        return ids;
    }

    CPaintManagerUI& M() { return Pm(main); }
    OrderListUI* List() { return M().FindControl<OrderListUI>(L"orderlist"); }
    CWaimaiOrderInfoUI* InfoPage() { return M().FindControl<CWaimaiOrderInfoUI>(L"waimaiorder_info_page"); }
    int SwitchPage() { return M().FindControl<CTabLayoutUI>(L"switch")->GetCurSel(); }
    bool Visible(const wchar_t* name) { return M().FindControl(name)->IsVisible(); }

    CWaimaiOrderItemUI* Row(int index) { return dynamic_cast<CWaimaiOrderItemUI*>(List()->GetItemAt(index)); }
    std::vector<std::string> RowIds() {
        std::vector<std::string> ids;
        for (int i = 0; i < List()->GetCount(); ++i) ids.push_back(Row(i) ? Row(i)->GetOrderId() : "<not a row>");
        return ids;
    }
    // Clicks a button of the index-th row.
    // On a loaded machine the window may still be taking its size when the
    // rows are laid out: the click goes once a click at the button reaches it.
    bool ClickRow(int index, const wchar_t* button) {
        return UiTest::WaitFor([&] {
            CWaimaiOrderItemUI* row = Row(index);
            return row && UiTest::Click(row->FindSubControl(button));
        });
    }
    bool Click(const wchar_t* name) { return UiTest::Click(M(), name); }

    // The notice bar's text while it is shown; empty while hidden.
    std::wstring Notice() {
        CControlUI* box = M().FindControl(L"main_notice_box");
        return box->IsVisible() ? M().FindControl(L"main_notice")->GetText() : std::wstring();
    }
    // "#" and the running number, as notices name an order.
    std::wstring Caption(const std::string& id) {
        return L"#" + CDovatrekString::Utf8ToUnicode(sim.book().Find(id)->Text("restaurant_number"));
    }

    std::size_t Requests(const std::string& path) { return sim.requests().To(path).size(); }

    HWND main = nullptr;
};
