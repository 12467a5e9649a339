// Every skin file loads, and every control name the windows look up resolves
// to a control of the kind they use.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/uilib.h"
#include "support/log_capture.h"

namespace {

// Stands in for the program's callback: the custom classes as plain layouts.
class StandInCallback : public IDialogBuilderCallback {
public:
    // The tests need only the tree and its names, so a plain layout of the right direction is
    // enough for each custom class. A skin that uses another custom class needs an entry here. For
    // any other class the callback answers null, meaning that it has no control to offer.
    CControlUI* CreateControl(const wchar_t* pstrClass) override {
        // Copying into a string makes the comparisons below compare text; comparing the raw
        // pointer with a literal would compare addresses.
        const std::wstring cls = pstrClass;
        if (cls == L"WaimaiOrderItem") return new CHorizontalLayoutUI;
        if (cls == L"WaimaiOrderList" || cls == L"WaimaiOrderInfo" || cls == L"Setting") {
            return new CVerticalLayoutUI;
        }
        return nullptr;
    }
};

// The kinds state what a window needs from a control and they overlap. A control that passes as
// CheckBox also passes as Option, and one that passes as Password also passes as Edit. Any asks
// only that the name exists.
enum class Kind { Any, Label, Button, Option, CheckBox, Edit, Password, Combo, List, Tab, Container };

struct Expected {
    // Points at a string literal from the table, which lives as long as the program, so nothing
    // here owns or frees it.
    const wchar_t* name;
    Kind kind;
};

struct SkinFile {
    // A bare file name inside the skin directory. It serves three purposes: the path to load, the
    // text in failure messages and the source of the test's name.
    const char* file;
    std::vector<Expected> names;
};

// The control must not be null, since the CheckBox case calls a method on it without a check; the
// caller asserts this first. The casts accept derived classes, so a case is a minimum requirement
// unless it excludes something explicitly, as Button does.
bool IsKind(CControlUI* control, Kind kind) {
    switch (kind) {
        case Kind::Any:
            return true;
        case Kind::Label:
            return dynamic_cast<CLabelUI*>(control) != nullptr;
        case Kind::Button:
            // An option is kept out although it may pass the first cast: a window that expects a
            // plain button would otherwise be given a control that keeps a selected state.
            return dynamic_cast<CButtonUI*>(control) && !dynamic_cast<COptionUI*>(control);
        case Kind::Option:
            return dynamic_cast<COptionUI*>(control) != nullptr;
        case Kind::CheckBox:
            // The cast alone can't tell a check box from an ordinary option, so the class name
            // decides between them and the cast confirms that the option calls will work.
            return control->GetClass() == L"CheckBox" && dynamic_cast<COptionUI*>(control);
        case Kind::Edit:
            return dynamic_cast<CEditUI*>(control) != nullptr;
        // The braces give the local variable a scope of its own; without them the later case
        // labels would jump past its initialisation, which doesn't compile. An edit that shows its
        // text in the clear fails this case even though it is an edit.
        case Kind::Password: {
            auto* edit = dynamic_cast<CEditUI*>(control);
            return edit && edit->IsPasswordMode();
        }
        case Kind::Combo:
            return dynamic_cast<CComboUI*>(control) != nullptr;
        case Kind::List:
            return dynamic_cast<CListUI*>(control) != nullptr;
        case Kind::Tab:
            return dynamic_cast<CTabLayoutUI*>(control) != nullptr;
        case Kind::Container:
            return dynamic_cast<CContainerUI*>(control) != nullptr;
    }
    // Every enumerator returns inside the switch, so this is reached only for a value outside the
    // enum. It also gives the function a result on every path.
    return false;
}

// gtest finds this overload through the namespace of SkinFile and uses it when it prints a
// parameter. Without it, a failure would show the struct as raw bytes instead of the file name.
void PrintTo(const SkinFile& skin, std::ostream* os) { *os << skin.file; }

// Holds the expectations that the parameterised test checks, one entry per skin file. The list is
// a local static, built on the first call and kept until the program ends, so the returned
// reference stays valid whenever gtest asks for the parameters.
const std::vector<SkinFile>& SkinFiles() {
    // The table is kept by hand: a name that a window starts to look up is checked only after it
    // is entered here. Names are matched as they are spelt, so irregular ones such as
    // "waimaorder_info_page_memo" or "chufang_setting_fenleli_xuanze_checkbox" must agree letter
    // for letter with the skin. The order within an entry has no effect on the result, except on
    // which missing name is reported first.
    static const std::vector<SkinFile> files = {
        {"login.xml",
         {{L"accountcombo", Kind::Combo},
          {L"accountedit", Kind::Edit},
          {L"pwdedit", Kind::Password},
          {L"loginBtn", Kind::Button},
          {L"login_auto_login", Kind::Option},
          {L"login_remember_password", Kind::Option},
          {L"loginresult", Kind::Label},
          {L"guanwang", Kind::Button},
          {L"closebtn", Kind::Button}}},
        {"main.xml",
         {{L"closebtn", Kind::Button},
          {L"maxbtn", Kind::Button},
          {L"restorebtn", Kind::Button},
          {L"minbtn", Kind::Button},
          {L"quitbtn", Kind::Button},
          {L"main_contact_phone", Kind::Label},
          {L"setting_version_text", Kind::Label},
          {L"setting_version_account", Kind::Label},
          {L"setting_version_data", Kind::Label},
          {L"setting_copy_diagnostics", Kind::Button},
          {L"setting_support_phone", Kind::Edit},
          {L"setting_support_phone_save", Kind::Button},
          {L"setting_support_phone_result", Kind::Label},
          {L"main_waimai", Kind::Option},
          {L"main_setting", Kind::Option},
          {L"main_contact", Kind::Option},
          {L"main_history", Kind::Option},
          {L"main_status_push", Kind::Label},
          {L"main_status_printers", Kind::Container},
          {L"main_status_recall", Kind::Button},
          {L"waimai_order_info_page_take_food_code", Kind::Label},
          {L"print_history_page", Kind::Container},
          {L"print_history_list", Kind::Container},
          {L"print_history_empty", Kind::Label},
          {L"print_history_refresh", Kind::Button},
          {L"print_history_more_bar", Kind::Container},
          {L"print_history_more", Kind::Button},
          {L"switch", Kind::Tab},
          {L"orderlist", Kind::Container},
          {L"waimai_open_switch", Kind::Option},
          {L"waimai_confirmed_switch", Kind::Option},
          {L"waimai_delivery_switch", Kind::Option},
          {L"waimai_success_switch", Kind::Option},
          {L"waimai_fail_switch", Kind::Option},
          {L"waimai_cancel_switch", Kind::Option},
          {L"waimai_refund_switch", Kind::Option},
          {L"waimai_order_list_last", Kind::Button},
          {L"waimai_order_list_next", Kind::Button},
          {L"waimai_order_list_refresh", Kind::Button},
          {L"waimai_order_list_page", Kind::Label},
          {L"waimaiorder_info_page", Kind::Container},
          {L"waimai_order_info_page_liushuihao", Kind::Label},
          {L"waimai_order_info_page_order_no", Kind::Label},
          {L"waimaorder_info_page_memo", Kind::Label},
          {L"waimai_order_info_page_totalprice", Kind::Label},
          {L"waimai_order_info_page_name", Kind::Label},
          {L"waimai_order_info_page_phone", Kind::Label},
          {L"waimai_order_info_page_address", Kind::Label},
          {L"waimai_order_info_page_init_date", Kind::Label},
          {L"waimai_order_info_page_qishou_name", Kind::Label},
          {L"waimai_order_info_page_qishou_phone", Kind::Label},
          {L"waimai_order_info_page_qishou_type", Kind::Label},
          {L"waimai_order_info_page_delivery_type", Kind::Label},
          {L"waimai_order_info_page_type", Kind::Label},
          {L"waimai_order_info_page_delivery_time", Kind::Label},
          {L"waimai_order_info_page_pay_type", Kind::Label},
          {L"waimai_order_info_page_refund_status", Kind::Label},
          {L"waimai_order_info_page_foodlist", Kind::Container},
          {L"waimai_order_info_page_fees", Kind::Container},
          {L"waimai_order_info_page_field", Kind::Container},
          {L"waimai_order_info_page_qishouinfo", Kind::Container},
          {L"waimai_order_info_page_fees_line", Kind::Any},
          {L"waimai_order_info_page_return", Kind::Button},
          {L"waimai_order_info_page_print", Kind::Button},
          {L"waimai_order_info_page_confirme", Kind::Button},
          {L"waimai_order_info_page_success", Kind::Button},
          {L"waimai_order_info_page_fail", Kind::Button},
          {L"waimai_order_info_page_agree", Kind::Button},
          {L"waimai_order_info_page_disagree", Kind::Button},
          {L"setting_switch", Kind::Tab},
          {L"setting_waimai_order_switch", Kind::Option},
          {L"setting_printer_switch", Kind::Option},
          {L"setting_chufang_printer_switch", Kind::Option},
          {L"setting_system_switch", Kind::Option},
          {L"setting_system_update", Kind::Option},
          {L"setting_page_0", Kind::Container},
          {L"setting_page_1", Kind::Container},
          {L"setting_page_2", Kind::Container},
          {L"setting_page_3", Kind::Container},
          {L"setting_page_4", Kind::Container},
          {L"setting_logout", Kind::Button},
          {L"setting_is_new_waimai_voice", Kind::Option},
          {L"setting_is_new_waimai_autoconfirm", Kind::Option},
          {L"setting_is_new_waimai_dialog", Kind::Option},
          {L"setting_is_new_waimai_printer", Kind::Option},
          {L"setting_is_new_waimai_chufang_printer", Kind::Option},
          {L"setting_is_auto_start", Kind::Option},
          {L"setting_is_auto_login", Kind::Option},
          {L"setting_is_close_min", Kind::Option},
          {L"setting_chufang_show_price", Kind::Option},
          {L"setting_cancel_to_chufang", Kind::Option},
          {L"setting_alert_volume", Kind::Combo},
          {L"setting_alert_repeat", Kind::Combo},
          {L"setting_alert_try", Kind::Button},
          {L"setting_alert_try_result", Kind::Label},
          {L"main_status_sound", Kind::Label},
          {L"setting_printer_guige", Kind::Combo},
          {L"setting_printer_lianshu", Kind::Combo},
          {L"setting_printer_test_btn", Kind::Button},
          {L"setting_printer_test_result", Kind::Label},
          {L"setting_chufang_printer_list", Kind::List},
          {L"setting_new_chufang_printer_btn", Kind::Button},
          {L"main_notice", Kind::Label},
          {L"main_notice_close", Kind::Button},
          {L"waimai_order_list_state_text", Kind::Label},
          {L"waimai_order_list_retry", Kind::Button},
          {L"waimai_order_list_stale_text", Kind::Label},
          {L"waimai_order_list_stale_retry", Kind::Button}}},
        {"waimai_order_item.xml",
         {{L"waimai_order_list_name", Kind::Label},
          {L"waimai_order_list_address", Kind::Label},
          {L"waimai_order_list_phone", Kind::Label},
          {L"waimai_order_list_price", Kind::Label},
          {L"waimai_order_list_order_no", Kind::Label},
          {L"waimai_order_list_init_date", Kind::Label},
          {L"waimai_order_list_type", Kind::Label},
          {L"waimai_order_list_delivery_date", Kind::Label},
          {L"waimai_order_list_refund_status", Kind::Label},
          {L"waimai_order_list_print", Kind::Button},
          {L"waimai_order_list_info", Kind::Button},
          {L"waimai_order_list_confirme", Kind::Button},
          {L"waimai_order_list_success", Kind::Button},
          {L"waimai_order_list_fail", Kind::Button},
          {L"waimai_order_list_agree", Kind::Button},
          {L"waimai_order_list_disagree", Kind::Button},
          {L"waimai_order_list_done", Kind::Label}}},
        {"waimai_order_info_page_listitem.xml",
         {{L"waimai_order_info_page_listitem_foodname", Kind::Label},
          {L"waimai_order_info_page_listitem_quantity", Kind::Label},
          {L"waimai_order_info_page_listitem_price", Kind::Label},
          {L"waimai_order_info_page_listitem_amount", Kind::Label}}},
        {"setting_chufang_printer_item.xml",
         {{L"setting_chufang_printer_item_name", Kind::Label},
          {L"setting_chufang_printer_item_ip", Kind::Label},
          {L"setting_chufang_printer_guige", Kind::Label},
          {L"setting_chufang_printer_fendan", Kind::Label},
          {L"setting_chufang_printer_item_fenlei", Kind::Label},
          {L"setting_chufang_printer_item_fenlei_ids", Kind::Label},
          {L"setting_chufang_printer_item_update_btn", Kind::Button},
          {L"setting_chufang_printer_item_delete_btn", Kind::Button},
          {L"setting_chufang_printer_item_test_btn", Kind::Button},
          {L"setting_chufang_printer_item_test_result", Kind::Label}}},
        {"print_history_item.xml",
         {{L"print_history_time", Kind::Label},
          {L"print_history_order_no", Kind::Label},
          {L"print_history_target", Kind::Label},
          {L"print_history_state", Kind::Label},
          {L"print_history_attempts", Kind::Label},
          {L"print_history_source", Kind::Label},
          {L"print_history_note", Kind::Label},
          {L"print_history_retry", Kind::Button},
          {L"print_history_abandon", Kind::Button}}},
        {"chufang_printer_setting.xml",
         {{L"chufang_setting_title", Kind::Label},
          {L"chufang_setting_name", Kind::Edit},
          {L"chufang_setting_ip", Kind::Edit},
          {L"chufang_setting_ip_error", Kind::Label},
          {L"chufang_setting_name_error", Kind::Label},
          {L"chufang_setting_fenlei_error", Kind::Label},
          {L"chufang_setting_fenlei_loading", Kind::Label},
          {L"chufang_setting_fenlei_failed", Kind::Container},
          {L"chufang_setting_fenlei_retry", Kind::Button},
          {L"chufang_setting_save_error", Kind::Label},
          {L"chufang_setting_guige", Kind::Combo},
          {L"chufang_setting_fendan", Kind::Option},
          {L"chufang_setting_fenlei", Kind::Option},
          {L"chufang_setting_fenlei_xuanze_area", Kind::Container},
          {L"chufang_setting_fenlei_xuanze", Kind::Container},
          {L"chufang_setting_save", Kind::Button},
          {L"chufang_setting_cancel", Kind::Button},
          {L"chufang_setting_closebtn", Kind::Button}}},
        {"chufang_printer_setting_fenlei_select.xml",
         {{L"chufang_setting_fenleli_xuanze_checkbox", Kind::CheckBox},
          {L"chufang_setting_fenleli_xuanze_name", Kind::Label}}},
    };
    return files;
}

// Gives the directory as the wide string the resource path takes. QV_SOURCE_DIR has to be a string
// literal supplied by the build. Each byte becomes one wide character, which is a faithful
// conversion for ASCII paths.
std::wstring SkinDir() {
    const std::string dir = std::string(QV_SOURCE_DIR) + "/skin";
    return std::wstring(dir.begin(), dir.end());
}

// The empty body only ties the suite to its parameter type; each entry of the table becomes a test
// of its own, so one failing skin doesn't hide the others.
class SkinFileTest : public ::testing::TestWithParam<SkinFile> {};

TEST_P(SkinFileTest, ResolvesEveryNameTheCodeLooksUp) {
    const SkinFile& skin = GetParam();
    // A file that is listed in the table but absent from the directory is reported as skipped, not
    // failed. The skip also returns from the test body, so nothing below runs for it.
    if (!std::filesystem::exists(std::string(QV_SOURCE_DIR) + "/skin/" + skin.file)) {
        GTEST_SKIP() << skin.file << " is not in the skin yet";
    }
    // Has to exist before the skin is loaded, because the last check reads what was logged while
    // building and attaching the tree.
    LogCapture log;
    // The path is static state, so it is set in each test that loads a skin instead of relying on
    // an earlier test having done so. The builder below is given only the bare file name.
    CPaintManagerUI::SetResourcePath(SkinDir());
    CPaintManagerUI pm;
    StandInCallback callback;
    CDialogBuilder builder;
    const std::string file = skin.file;
    // The callback goes in with the file because main.xml may name custom classes that the builder
    // can't create by itself. The file names in the table are ASCII, so widening them character by
    // character keeps them intact.
    CControlUI* root = builder.Create(std::wstring(file.begin(), file.end()), &callback, &pm);
    // A failed load ends the test here, before the null root is attached and every lookup fails
    // for the same reason.
    ASSERT_NE(root, nullptr) << skin.file;
    pm.AttachDialog(root);
    for (const Expected& expected : skin.names) {
        CControlUI* control = pm.FindControl(expected.name);
        // A missing name stops the test, since the kind check and its message both use the
        // control. The wide name is narrowed one character at a time for the output, which works
        // because the names are ASCII.
        ASSERT_NE(control, nullptr) << skin.file << ": " << std::string(expected.name, expected.name + wcslen(expected.name));
        // A wrong kind is recorded without stopping, so one run lists all the mismatches up to the
        // first missing name. The message adds the control's actual class.
        EXPECT_TRUE(IsKind(control, expected.kind))
            << skin.file << ": " << std::string(expected.name, expected.name + wcslen(expected.name))
            << " is a " << std::string(control->GetClass().begin(), control->GetClass().end());
    }
    // Finding every name isn't enough: a message containing "skin " in the captured log fails the
    // test too, and the whole log is printed to show which one it was.
    EXPECT_EQ(log.Count("skin "), 0) << log.Text();
}

// ValuesIn copies the entries, so each test has its own parameter. The lambda makes the last part
// of the test's name from the file, which lets a filter pick out a single skin.
INSTANTIATE_TEST_SUITE_P(Skins, SkinFileTest, ::testing::ValuesIn(SkinFiles()),
                         [](const ::testing::TestParamInfo<SkinFile>& info) {
                             std::string name = info.param.file;
                             for (char& c : name) {
                                 // gtest accepts only letters, digits and underscores in these
                                 // names, so "login.xml" becomes "login_xml". Names must also stay
                                 // unique: two files that differ only in punctuation would
                                 // collide. The cast is needed because isalnum is undefined for
                                 // negative char values.
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// Walks the directory instead of the table, so a skin that nobody has listed above is loaded as
// well. It checks only that a tree comes out, not the names in it.
TEST(SkinFilesTest, EverySkinFileLoads) {
    CPaintManagerUI::SetResourcePath(SkinDir());
    int count = 0;
    // The iterator doesn't descend into subdirectories and gives the files in no fixed order, so
    // nothing in the loop may depend on which file came before.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QV_SOURCE_DIR) + "/skin")) {
        if (entry.path().extension() != ".xml") continue;
        ++count;
        // A new manager for each file keeps the controls and names of one skin from mixing with
        // those of the next.
        CPaintManagerUI pm;
        StandInCallback callback;
        CDialogBuilder builder;
        const std::string name = entry.path().filename().string();
        CControlUI* root = builder.Create(std::wstring(name.begin(), name.end()), &callback, &pm);
        // The file name goes into the message because a single test covers the whole directory and
        // the loop goes on after a failure.
        EXPECT_NE(root, nullptr) << name;
        pm.AttachDialog(root);
    }
    // Without this, a directory that holds no XML file would let the test pass without loading
    // anything.
    EXPECT_GT(count, 0);
}

// The main window's tab layouts hold the pages in the order the code selects them.
TEST(SkinFilesTest, MainWindowPagesAreInTheirPlaces) {
    CPaintManagerUI::SetResourcePath(SkinDir());
    CPaintManagerUI pm;
    StandInCallback callback;
    CDialogBuilder builder;
    pm.AttachDialog(builder.Create(L"main.xml", &callback, &pm));
    auto* sw = pm.FindControl<CTabLayoutUI>(L"switch");
    ASSERT_NE(sw, nullptr);
    // Asserted, not just expected, because the items up to index 4 are fetched and used below.
    ASSERT_EQ(sw->GetCount(), 5);
    // Page 0 is recognised by a control somewhere beneath it, so the layouts in between may change
    // freely. Pages 1 and 4 are recognised by their own names, page 2 by the inner settings tab;
    // the page at index 3 is covered only by the count.
    EXPECT_NE(static_cast<CContainerUI*>(sw->GetItemAt(0))->FindSubControl(L"orderlist"), nullptr);
    EXPECT_EQ(sw->GetItemAt(1)->GetName(), L"waimaiorder_info_page");
    EXPECT_NE(static_cast<CContainerUI*>(sw->GetItemAt(2))->FindSubControl(L"setting_switch"), nullptr);
    EXPECT_EQ(pm.FindControl<CTabLayoutUI>(L"setting_switch")->GetCount(), 5);
    EXPECT_EQ(sw->GetItemAt(4)->GetName(), L"print_history_page");
    // No window code has run, only the loader, so the current page here and the selected option
    // and combo entries below are what the skin itself sets.
    EXPECT_EQ(sw->GetCurSel(), 0);
    auto* settingPages = pm.FindControl<CTabLayoutUI>(L"setting_switch");
    for (int i = 0; i < 5; ++i) {
        // The number in the name has to equal the position: index 3, for example, must hold
        // "setting_page_3", which is also the page checked for the logout button below.
        EXPECT_EQ(settingPages->GetItemAt(i)->GetName(), L"setting_page_" + std::to_wstring(i));
    }
    EXPECT_NE(static_cast<CContainerUI*>(settingPages->GetItemAt(3))->FindSubControl(L"setting_logout"), nullptr);
    EXPECT_TRUE(pm.FindControl<COptionUI>(L"main_waimai")->IsSelected());
    // These counts pin the number of entries in each list, so adding or removing an entry in the
    // skin has to be matched here.
    EXPECT_EQ(pm.FindControl<CComboUI>(L"setting_printer_guige")->GetCount(), 2);
    EXPECT_EQ(pm.FindControl<CComboUI>(L"setting_printer_lianshu")->GetCount(), 4);
}

// The settings page finds a printer row as the third ancestor of its buttons.
TEST(SkinFilesTest, PrinterRowButtonsSitThreeLevelsBelowTheRow) {
    CPaintManagerUI::SetResourcePath(SkinDir());
    CPaintManagerUI pm;
    CDialogBuilder builder;
    // This file is the row itself, so the root that the builder returns is the ancestor the
    // buttons are compared with. No callback is passed, so the row has to load without the custom
    // classes.
    CControlUI* row = builder.Create(L"setting_chufang_printer_item.xml", nullptr, &pm);
    ASSERT_NE(row, nullptr);
    pm.AttachDialog(row);
    for (const wchar_t* name : {L"setting_chufang_printer_item_update_btn", L"setting_chufang_printer_item_delete_btn",
                                L"setting_chufang_printer_item_test_btn"}) {
        CControlUI* button = pm.FindControl(name);
        // Stops before the chain of parents below is followed from a null button.
        ASSERT_NE(button, nullptr);
        // Compares pointers, so the third ancestor must be this very row and not just a similar
        // layout. Wrapping a button in one more layout, or taking one away, makes the count of
        // steps wrong and fails here.
        EXPECT_EQ(button->GetParent()->GetParent()->GetParent(), row);
    }
}

}  // namespace
