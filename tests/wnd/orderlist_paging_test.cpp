/*
 * Runs the order list control inside a small page of notices and paging buttons, against a
 * simulated order server, and checks what it asks for and what it then shows. The fixture builds
 * the page once per test; a test then prepares the server's book, a canned answer or a fault,
 * calls the list's setters and refresh or paging methods, and reads back requests, rows, label,
 * buttons and log. Requests and log lines pile up within a test, so loops clear the requests or
 * compare log counts before and after. The last test compares reused rows with rows built fresh
 * from the same data.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/orderlistui.h"
#include "ui/controls/waimaiorderitemui.h"
#include "helper/cdovatrekstring.h"
#include "order/order_sim_fixture.h"
#include "platform/ui/uibutton.h"
#include "platform/ui/uidlgbuilder.h"
#include "platform/ui/uimanager.h"
#include "support/temp_base_dir.h"

namespace {

using vendorsim::OrderState;

// The part of the main window the list drives: the list and its paging bar.
const wchar_t* const kListPage = LR"(<VerticalLayout>
  <HorizontalLayout name="waimai_order_list_stale" visible="false" height="36">
    <Label name="waimai_order_list_stale_text" />
    <Button name="waimai_order_list_stale_retry" text="重试" width="64" />
  </HorizontalLayout>
  <VerticalLayout name="waimai_order_list_state" visible="false">
    <Label name="waimai_order_list_state_text" height="32" />
    <Button name="waimai_order_list_retry" text="重试" width="96" />
  </VerticalLayout>
  <WaimaiOrderList name="orderlist" />
  <HorizontalLayout height="40">
    <Button name="waimai_order_list_last" text="上一页" width="80" />
    <Label name="waimai_order_list_page" width="160" />
    <Button name="waimai_order_list_next" text="下一页" width="80" />
    <Button name="waimai_order_list_refresh" text="刷新" width="80" />
  </HorizontalLayout>
</VerticalLayout>)";

// Knows one class name and returns null for others. The refill test uses it to build a row outside
// the list, as something to compare with.
class RowCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(const wchar_t* pstrClass) override {
        return std::wstring(pstrClass) == L"WaimaiOrderItem" ? new CWaimaiOrderItemUI : nullptr;
    }
};

class ListCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(const wchar_t* pstrClass) override {
        return std::wstring(pstrClass) == L"WaimaiOrderList" ? new OrderListUI : nullptr;
    }
};

class OrderListPaging : public OrderSimTest {
protected:
    OrderListPaging() {
        // The resource path is static, not part of pm. Setting it for each test also undoes the
        // empty folder that RowsThatCannotBeBuiltAreLeftOut leaves behind.
        CPaintManagerUI::SetResourcePath(CDovatrekString::Utf8ToUnicode(QV_SOURCE_DIR "/skin/"));
        ListCallback callback;
        CDialogBuilder builder;
        CControlUI* root = builder.Create(kListPage, &callback, &pm);
        // GoogleTest's ASSERT macros return from the function and so cannot be used in a
        // constructor; a failed check here is recorded and the body runs on.
        EXPECT_NE(root, nullptr);
        pm.AttachDialog(root);
        // A borrowed pointer into the tree handed to pm, so tests must not delete it.
        list = pm.FindControl<OrderListUI>(L"orderlist");
        EXPECT_NE(list, nullptr);
    }

    // This and the readers below use the found control without a null check, so the names must
    // match those in kListPage.
    std::wstring Label() const { return pm.FindControl(L"waimai_order_list_page")->GetText(); }
    bool LastEnabled() const { return pm.FindControl(L"waimai_order_list_last")->IsEnabled(); }
    bool NextEnabled() const { return pm.FindControl(L"waimai_order_list_next")->IsEnabled(); }
    // What the page says in place of rows; empty while rows show.
    std::wstring StateText() const {
        // Visibility is asked first, so that text left in a hidden panel does not count as shown.
        if (!pm.FindControl(L"waimai_order_list_state")->IsVisible()) return L"";
        return pm.FindControl(L"waimai_order_list_state_text")->GetText();
    }
    // Looks at the button itself, not the panel around it: an empty list shows the panel with its
    // text but without the button.
    bool RetryOffered() const { return pm.FindControl(L"waimai_order_list_retry")->IsVisible(); }
    // The bar over rows that may be out of date; empty while hidden.
    std::wstring StaleText() const {
        if (!pm.FindControl(L"waimai_order_list_stale")->IsVisible()) return L"";
        return pm.FindControl(L"waimai_order_list_stale_text")->GetText();
    }

    // Rows in list order. An item of another class stays in as null, so indexes match the list's
    // own, and callers that use a row should expect null.
    std::vector<CWaimaiOrderItemUI*> Rows() const {
        std::vector<CWaimaiOrderItemUI*> rows;
        for (int i = 0; i < list->GetCount(); ++i) {
            rows.push_back(dynamic_cast<CWaimaiOrderItemUI*>(list->GetItemAt(i)));
        }
        return rows;
    }

    std::vector<std::string> RowIds() const {
        std::vector<std::string> ids;
        // A null row becomes a marker text, so the comparison of ids fails readably instead of
        // crashing.
        for (CWaimaiOrderItemUI* row : Rows()) ids.push_back(row != nullptr ? row->GetOrderId() : "<not a row>");
        return ids;
    }

    // The pages asked for, in order, on every list path.
    std::vector<std::string> PagesAsked() {
        std::vector<std::string> pages;
        for (const auto& request : sim.requests().All()) {
            const auto fields = CallerFields(request);
            EXPECT_EQ(fields.size(), 1u) << request.body;
            pages.push_back(fields.count("page") ? fields.at("page") : "<none>");
        }
        return pages;
    }

    // The ids of the book's list as the server pages it, orders [first, first + n).
    std::vector<std::string> BookIds(OrderState state, std::size_t first, std::size_t n) {
        const auto orders = sim.book().List(state);
        std::vector<std::string> ids;
        // Stops at the end of the book: with 41 orders, first 40 and n 20 give one id, and a first
        // past the end gives none.
        for (std::size_t i = first; i < orders.size() && i < first + n; ++i) ids.push_back(orders[i].Text("id"));
        return ids;
    }

    void FillOpenList(int orders) {
        // Clearing first makes the count exact, as the simulator may already hold orders; passing
        // 0 just leaves the book cleared.
        sim.book().Clear();
        for (int i = 0; i < orders; ++i) sim.book().CreateNewOrder();
    }

    CPaintManagerUI pm;
    OrderListUI* list = nullptr;
    RowCallback row_callback;
};

// Before any answer the list has one page, so forward stays on page 1.
TEST_F(OrderListPaging, StartsOnTheFirstPageOfNewOrders) {
    // NextPage sends the request by itself, without a Refresh. No type was set either, so this
    // also fixes the open list as the default.
    list->NextPage();
    const auto requests = sim.requests().All();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/waimaiorder/getopenlist");
    EXPECT_EQ(CallerFields(requests[0]), (std::map<std::string, std::string>{{"page", "1"}}));
}

// One answer and what the bar must show after it. The page asked for may lie outside the list; the
// label holds the page the list settles on.
struct CountCase {
    const char* count;  // JSON value of "count", or null for none
    int page_asked;
    const wchar_t* label;
    bool last_enabled;
    bool next_enabled;
};

TEST_F(OrderListPaging, PageCountAndBoundsFollowTheCount) {
    // Pages are the count divided by 20, rounded up, and at least 1: 20 gives 1, 21 gives 2, 41
    // gives 3. Leading blanks and trailing words are passed over, so "  205 orders" gives 11,
    // while a count without a number gives 1. A page past either end moves to the nearest one: of
    // 3 pages, 7 shows as 3 and 0 as 1.
    const std::vector<CountCase> cases = {
        {R"("0")", 1, L"第 1页/共 1页", false, false},
        {R"("20")", 1, L"第 1页/共 1页", false, false},
        {R"("21")", 1, L"第 1页/共 2页", false, true},
        {R"("40")", 2, L"第 2页/共 2页", true, false},
        {R"("41")", 2, L"第 2页/共 3页", true, true},
        {R"("41")", 7, L"第 3页/共 3页", true, false},
        {R"("41")", 0, L"第 1页/共 3页", false, true},
        {R"("  205 orders")", 4, L"第 4页/共 11页", true, true},
        {R"("many")", 2, L"第 1页/共 1页", false, false},
        {"null", 1, L"第 1页/共 1页", false, false},
        {nullptr, 1, L"第 1页/共 1页", false, false},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(std::string(c.count != nullptr ? c.count : "no count") + " page " + std::to_string(c.page_asked));
        // The comma belongs to the optional part, so leaving the count out still gives valid JSON.
        const std::string count = c.count != nullptr ? std::string(R"("count":)") + c.count + "," : "";
        AnswerWith("/waimaiorder/getconfirmedlist", R"({"errcode":0,"errmsg":"","data":{)" + count + R"("rows":[]}})");
        // Cleared before the setters, so the single request expected below also shows that SetType
        // and SetPage send nothing themselves.
        sim.requests().Clear();

        list->SetType(2);
        list->SetPage(c.page_asked);
        list->Refresh();

        // The page goes out as it was set, even 7 or 0, because the bounds are known only once the
        // answer brings the count.
        EXPECT_EQ(PagesAsked(), std::vector<std::string>{std::to_string(c.page_asked)});
        EXPECT_EQ(Label(), c.label);
        EXPECT_EQ(LastEnabled(), c.last_enabled);
        EXPECT_EQ(NextEnabled(), c.next_enabled);
        EXPECT_EQ(list->GetCount(), 0);
    }
}

TEST_F(OrderListPaging, PagesThroughTheServersList) {
    // 41 orders make pages of 20, 20 and 1, so there is a first, a middle and a last page to check
    // the buttons on.
    FillOpenList(41);

    list->Refresh();
    EXPECT_EQ(RowIds(), BookIds(OrderState::kOpen, 0, 20));
    EXPECT_EQ(Label(), L"第 1页/共 3页");
    EXPECT_FALSE(LastEnabled());
    EXPECT_TRUE(NextEnabled());

    list->NextPage();
    EXPECT_EQ(RowIds(), BookIds(OrderState::kOpen, 20, 20));
    EXPECT_EQ(Label(), L"第 2页/共 3页");
    EXPECT_TRUE(LastEnabled());
    EXPECT_TRUE(NextEnabled());

    list->NextPage();
    EXPECT_EQ(RowIds(), BookIds(OrderState::kOpen, 40, 20));
    EXPECT_EQ(Label(), L"第 3页/共 3页");
    EXPECT_TRUE(LastEnabled());
    EXPECT_FALSE(NextEnabled());

    // On the last page, forward asks for the last page again.
    list->NextPage();
    EXPECT_EQ(Label(), L"第 3页/共 3页");
    EXPECT_EQ(Rows().size(), 1u);

    // LastPage means the page before, not the final one: two calls lead from page 3 over 2 to 1.
    list->LastPage();
    list->LastPage();
    EXPECT_EQ(Label(), L"第 1页/共 3页");
    EXPECT_FALSE(LastEnabled());
    // On the first page, back asks for the first page again.
    list->LastPage();
    EXPECT_EQ(RowIds(), BookIds(OrderState::kOpen, 0, 20));

    // One request from Refresh, then 2, 3, 3 from the three forward steps and 2, 1, 1 from the
    // three back. A step at either end still fetches, so it acts as a refresh.
    EXPECT_EQ(PagesAsked(), (std::vector<std::string>{"1", "2", "3", "3", "2", "1", "1"}));
}

TEST_F(OrderListPaging, EveryListAsksItsOwnPathAndTagsItsRows) {
    // The list's type numbers and the OrderState values must stay equal, since the same number is
    // cast for the book and the path.
    for (int type = 1; type <= 7; ++type) {
        const auto state = static_cast<OrderState>(type);
        SCOPED_TRACE(type);
        sim.requests().Clear();
        list->SetPage(1);
        list->SetType(type);
        list->Refresh();

        const auto requests = sim.requests().All();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].path, vendorsim::ListPath(state));
        EXPECT_EQ(RowIds(), BookIds(state, 0, 20));
        const auto book = sim.book().List(state);
        for (CWaimaiOrderItemUI* row : Rows()) {
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->m_type, type);
        }
        // A list may have no orders in the book; the id comparison above then covers it, and there
        // is no first row to look into.
        if (!Rows().empty()) {
            const CWaimaiOrderItemUI& row = *Rows().front();
            EXPECT_EQ(row.order_no, book.front().Text("order_no"));
            EXPECT_EQ(row.restaurant_number, book.front().Text("restaurant_number"));
            EXPECT_EQ(row.customer_name, book.front().Text("customer_name"));
        }
    }
}

// One way an answer can fail, with the line it must leave in the log and the reason the cashier
// must read after 加载失败：.
struct FailedAnswer {
    const char* name;
    vendorsim::FaultAnswer answer;
    const char* body;
    const char* log_line;
    const wchar_t* reason;
};

const std::vector<FailedAnswer>& FailedAnswers() {
    using vendorsim::FaultAnswer;
    // Static, so the returned reference stays valid. The refused case carries a well-formed empty
    // list: its errcode alone must make it a failure, and its errmsg becomes the reason shown.
    static const std::vector<FailedAnswer> cases = {
        {"not JSON", FaultAnswer::kBody, "Service Unavailable", "parse response error!", L"服务器应答无法识别"},
        {"HTTP 500", FaultAnswer::kHttp500, "", "parse response error!", L"服务器错误 500"},
        {"array", FaultAnswer::kJsonArray, "", "json error!", L"服务器应答无法识别"},
        {"no data", FaultAnswer::kBody, R"({"errcode":0,"errmsg":""})", "json error!", L"服务器应答无法识别"},
        {"refused", FaultAnswer::kBody, R"({"errcode":1,"errmsg":"店铺已打烊","data":{"count":"0","rows":[]}})",
         "response failed! message:店铺已打烊", L"店铺已打烊"},
    };
    return cases;
}

// A failed refresh keeps the rows the cashier sees, with label and buttons,
// and says they may be out of date; the next good answer takes that back.
TEST_F(OrderListPaging, AFailedRefreshKeepsTheRowsAndSaysTheyMayBeOutOfDate) {
    // 25 orders put 5 on page 2, so a list that fell back to page 1 or lost its rows would be
    // noticed.
    FillOpenList(25);
    for (const FailedAnswer& c : FailedAnswers()) {
        SCOPED_TRACE(c.name);
        // The fault of the previous round must go first, as each round starts from a good answer
        // with rows on screen.
        sim.faults().ClearAll();
        list->SetPage(2);
        list->Refresh();
        ASSERT_EQ(Rows().size(), 5u);
        ASSERT_EQ(Label(), L"第 2页/共 2页");
        const std::vector<std::string> shown = RowIds();
        // Several cases share a log line and the log is kept across rounds, so only the difference
        // tells whether this failure was logged once.
        const int lines_before = log.Count(c.log_line);

        vendorsim::Fault fault;
        fault.answer = c.answer;
        fault.body = c.body;
        sim.faults().Set("/waimaiorder/getopenlist", fault);
        list->Refresh();

        EXPECT_EQ(RowIds(), shown);
        EXPECT_EQ(StaleText(), std::wstring(L"加载失败：") + c.reason + L"，列表可能不是最新的");
        EXPECT_EQ(StateText(), L"");
        EXPECT_EQ(Label(), L"第 2页/共 2页");
        EXPECT_TRUE(LastEnabled());
        EXPECT_FALSE(NextEnabled());
        EXPECT_EQ(log.Count(c.log_line) - lines_before, 1);
    }
    sim.faults().ClearAll();
    list->Refresh();
    EXPECT_EQ(StaleText(), L"");
}

// With no rows of this list on screen, a failure takes their place with 重试;
// an empty list says so instead of showing nothing.
TEST_F(OrderListPaging, WithoutRowsTheListSaysItFailedOrIsEmpty) {
    FillOpenList(3);
    for (const FailedAnswer& c : FailedAnswers()) {
        SCOPED_TRACE(c.name);
        sim.faults().ClearAll();
        // Showing the confirmed list first makes the step back to type 1 a change of list, so the
        // failure is not taken for a failed refresh of rows already shown.
        list->SetType(2);
        list->Refresh();
        vendorsim::Fault fault;
        fault.answer = c.answer;
        fault.body = c.body;
        sim.faults().Set("/waimaiorder/getopenlist", fault);

        // Rows of another list never stand in for this one's.
        list->SetType(1);
        list->Refresh();

        EXPECT_EQ(list->GetCount(), 0);
        // The list itself is hidden while the state panel speaks in its place, and must come back
        // with the next rows.
        EXPECT_FALSE(list->IsVisible());
        EXPECT_EQ(StateText(), std::wstring(L"加载失败：") + c.reason);
        EXPECT_TRUE(RetryOffered());
        EXPECT_EQ(StaleText(), L"");
    }

    sim.faults().ClearAll();
    list->Refresh();
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(StateText(), L"");
    EXPECT_TRUE(list->IsVisible());

    // An empty but good answer differs from a failure: the panel gives its own text and offers no
    // retry.
    sim.book().Clear();
    list->Refresh();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(StateText(), L"暂无订单");
    EXPECT_FALSE(RetryOffered());
}

// Nothing listening: the cause in plain words, the detail in the log.
TEST_F(OrderListPaging, AnUnreachableServerIsNamedInPlainWords) {
    FillOpenList(3);
    setenv("QV_OLD_BASE_URL", "https://127.0.0.1:1/pos", 1);
    LoadAppConfig();
    list->Refresh();
    // The environment belongs to the whole process, so the simulator's address is put back and
    // loaded again before the checks; later tests would otherwise miss the server.
    setenv("QV_OLD_BASE_URL", sim.base_url().c_str(), 1);
    LoadAppConfig();

    EXPECT_EQ(StateText(), L"加载失败：无法连接服务器");
    EXPECT_GE(log.Count("Couldn't connect to server"), 1) << log.Text();
}

TEST_F(OrderListPaging, RowsThatCannotBeBuiltAreLeftOut) {
    TempBaseDir empty_skin;
    // With no row skin in this folder each row fails to build, and each must log one line.
    CPaintManagerUI::SetResourcePath(CDovatrekString::Utf8ToUnicode(empty_skin.path() + "/"));
    list->Refresh();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(log.Count("create waimai_order_item fail!"), static_cast<int>(BookIds(OrderState::kOpen, 0, 20).size()));
    // The label follows the count in the answer, not the rows built. Adding 19 rounds up, so 21
    // orders give 2 pages; the formula needs at least one open order, as none would give 0 where
    // the list shows 1.
    EXPECT_EQ(Label(), L"第 1页/共 " + std::to_wstring((sim.book().Count(OrderState::kOpen) + 19) / 20) + L"页");
}

TEST_F(OrderListPaging, RowObjectsOfWrongShapeAreHandled) {
    // A field that is missing or not a string reads as empty and its row stays; an entry that is
    // not an object is dropped. Three entries therefore give two rows, the third one moving up to
    // index 1.
    AnswerWith("/waimaiorder/getopenlist", R"({"errcode":0,"errmsg":"","data":{"count":"3","rows":[
        {"id":"7","order_no":"WM7","customer_name":5,"price":"18.50"},
        "7",
        {"id":["8"],"order_no":null}
    ]}})");
    list->Refresh();
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->GetOrderId(), "7");
    EXPECT_EQ(rows[0]->GetOrderNo(), "WM7");
    EXPECT_EQ(rows[0]->price, "18.50");
    EXPECT_EQ(rows[0]->customer_name, "");
    EXPECT_EQ(rows[1]->GetOrderId(), "");
    EXPECT_EQ(rows[1]->GetOrderNo(), "");

    // Rows given as an object count as no rows, and the two shown before do not stay, unlike after
    // a failed refresh.
    AnswerWith("/waimaiorder/getopenlist", R"({"errcode":0,"errmsg":"","data":{"count":"3","rows":{"id":"7"}}})");
    list->Refresh();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(Label(), L"第 1页/共 1页");
}

// Rows are refilled with the next answer's orders: a refilled row must look
// as one built for its order, whatever the cashier did to the row before.
std::string RowObject(const std::string& id, const std::string& selftake, const std::string& refund) {
    // The id is worked into most fields, so a value left from another order shows up. It should be
    // a single digit, since it also ends the times: id 4 gives 10:04. Nothing is escaped, so
    // arguments must not hold quotes.
    return R"({"id":")" + id + R"(","order_no":"WM)" + id + R"(","customer_name":"顾客)" + id +
           R"(","address":"地址)" + id + R"(","customer_phone":"1380000)" + id + R"(","price":")" + id +
           R"(.50","init_date":"2024-05-17 10:0)" + id + R"(","is_selftake":")" + selftake +
           R"(","delivery_date":"2024-05-17 11:0)" + id + R"(","restaurant_number":")" + id +
           R"(","refund_status":")" + refund + R"("})";
}

std::string ListAnswer(const std::vector<std::string>& rows) {
    std::string body = R"({"errcode":0,"errmsg":"","data":{"count":")" + std::to_string(rows.size()) + R"(","rows":[)";
    // A comma goes before each row but the first, and no rows leave an empty array.
    for (std::size_t i = 0; i < rows.size(); ++i) body += (i ? "," : "") + rows[i];
    return body + "]}}";
}

// Every control of a row in tree order, with what a cashier sees of it.
std::vector<std::wstring> Looks(CControlUI* row) {
    // One text per control, so two rows can be compared as lists and a difference points to its
    // control. The border colour is included because it marks the selected row.
    std::vector<std::wstring> looks;
    row->ForEach([&looks](CControlUI* control) {
        std::wstring look = control->GetName() + L"|" + control->GetText() + L"|" + control->GetToolTip() +
                            (control->IsVisible() ? L"|shown" : L"|hidden") +
                            (control->IsEnabled() ? L"|enabled" : L"|disabled") + L"|" +
                            std::to_wstring(control->GetBorderColor());
        if (auto* button = dynamic_cast<CButtonUI*>(control)) {
            look += std::wstring(button->IsHot() ? L"|hot" : L"") + (button->IsPushed() ? L"|pushed" : L"");
        }
        looks.push_back(look);
    });
    return looks;
}

TEST_F(OrderListPaging, ARefilledRowLooksAsOneBuiltForItsOrder) {
    AnswerWith("/waimaiorder/getopenlist",
               ListAnswer({RowObject("1", "0", ""), RowObject("2", "1", ""), RowObject("3", "0", "")}));
    list->Refresh();
    ASSERT_EQ(list->GetCount(), 3);
    // What a cashier leaves on rows: the keyboard's mark, an action's
    // outcome, the pointer over one button and a press on another.
    list->Select(0);
    Rows()[1]->ShowDone(L"已确认");
    TEventUI enter;
    enter.Type = UIEVENT_MOUSEENTER;
    // The matching leave and release are not sent, so the buttons stay hot and pushed until the
    // refill has to reset them.
    Rows()[2]->FindSubControl(L"waimai_order_list_fail")->Event(enter);
    TEventUI press;
    press.Type = UIEVENT_BUTTONDOWN;
    Rows()[2]->FindSubControl(L"waimai_order_list_print")->Event(press);

    struct Case {
        const char* name;
        int type;
        const char* path;
        std::vector<std::string> rows;
    };
    // The cases run on one list in turn, each refilling what the last left: 3 rows become 2, then
    // 4, then 1, so rows are dropped and added as well as reused.
    const Case cases[] = {
        {"the same list again", 1, "/waimaiorder/getopenlist", {RowObject("4", "1", ""), RowObject("5", "0", "")}},
        {"the refund list", 7, "/waimaiorder/getrefundlist",
         {RowObject("6", "0", "1"), RowObject("7", "1", "5"), RowObject("8", "0", "9"), RowObject("9", "0", "2")}},
        {"the confirmed list", 2, "/waimaiorder/getconfirmedlist", {RowObject("5", "0", "1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerWith(c.path, ListAnswer(c.rows));
        list->SetType(c.type);
        list->Refresh();
        ASSERT_EQ(list->GetCount(), static_cast<int>(c.rows.size()));
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            CDialogBuilder builder;
            // This row is never put into a list or manager, so the test owns and frees it. A
            // failed build gives null, caught by the check below.
            std::unique_ptr<CWaimaiOrderItemUI> built(
                dynamic_cast<CWaimaiOrderItemUI*>(builder.Create(L"waimai_order_item.xml", &row_callback)));
            ASSERT_NE(built, nullptr);
            rapidjson::Document doc;
            doc.Parse(c.rows[i].c_str());
            built->SetType(c.type);
            built->SetData(doc);
            // The keyboard keeps its row in a list fetched again, marked by the border.
            if (static_cast<int>(i) == list->GetSelected()) {
                // The selected row must differ from the fresh one in its border; copying that
                // colour then lets the comparison below cover everything else.
                EXPECT_NE(Rows()[i]->GetBorderColor(), built->GetBorderColor());
                built->SetBorderColor(Rows()[i]->GetBorderColor());
            }
            EXPECT_EQ(Looks(Rows()[i]), Looks(built.get())) << "row " << i;
        }
    }
}

}  // namespace
