/*
 * Builds control trees from skin markup and skin files, then checks the tree, the manager and the
 * log. One large skin goes through CDialogBuilder with a callback for classes the toolkit lacks:
 * window attributes and fonts end up in the paint manager, and the controls are looked up by name
 * once the root is attached. The other tests cover skins that cannot be built, a tree added to an
 * existing parent and a file rewritten between builds. Tests that read files first point the
 * resource path at the log capture's folder, because Create is given bare file names.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "platform/ui/uilib.h"
#include "support/log_capture.h"

namespace {

// A container only the callback knows. It overrides nothing but the class name, so it takes
// children like any vertical layout and can still be told from one.
class CustomLayout : public CVerticalLayoutUI {
public:
    std::wstring GetClass() const override { return L"Custom"; }
};

class CustomCallback : public IDialogBuilderCallback {
public:
    // Null means the callback does not know the class either, and the builder then skips the
    // element. The name is recorded before the answer, so refused classes appear in asked too.
    CControlUI* CreateControl(const wchar_t* pstrClass) override {
        asked.push_back(pstrClass);
        if (std::wstring(pstrClass) == L"Custom") return new CustomLayout;
        return nullptr;
    }
    std::vector<std::wstring> asked;
};

const wchar_t* const kSkin = LR"(<?xml version="1.0" encoding="utf-8"?>
<Window size="420,300" caption="0,0,0,40" sizebox="4,5,6,7" roundcorner="8,8" mininfo="300,200">
  <Font id="1" name="WenQuanYi Micro Hei" size="20" bold="true"/>
  <VerticalLayout name="root" inset="10,10,10,10">
    <Label name="title" text="新订单" width="120" height="30" padding="1,2,3,4" font="1" textcolor="#FFFF0000"/>
    <HorizontalLayout name="row" height="40" visible="false">
      <Button name="ok" text="确定" enabled="false"/>
    </HorizontalLayout>
    <CheckBox name="fenlei" selected="true" type_id="12" date="1700000000"/>
    <Edit name="pwd" password="true" maxchar="16"/>
    <Combo name="guige">
      <ListLabelElement text="58mm"/>
      <ListLabelElement text="80mm"/>
    </Combo>
    <Custom name="custom">
      <Label name="inside"/>
    </Custom>
    <Mystery name="mystery">
      <Label name="lost"/>
    </Mystery>
    <Label name="after">
      <Label name="not_a_child"/>
    </Label>
  </VerticalLayout>
</Window>)";

TEST(DialogBuilderTest, BuildsControlsWithTheirAttributesAndGivesTheWindowValues) {
    LogCapture log;
    CPaintManagerUI pm;
    CustomCallback callback;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(kSkin, &callback, &pm);
    ASSERT_NE(root, nullptr);
    pm.AttachDialog(root);

    EXPECT_EQ(pm.GetInitSize().cx, 420);
    EXPECT_EQ(pm.GetInitSize().cy, 300);
    EXPECT_EQ(pm.GetCaptionRect().bottom, 40);
    // The four values differ, so mixed-up sides would show: "4,5,6,7" is left, top, right, bottom.
    EXPECT_EQ(pm.GetSizeBox().left, 4);
    EXPECT_EQ(pm.GetSizeBox().bottom, 7);
    EXPECT_EQ(pm.GetRoundCorner().cx, 8);
    EXPECT_EQ(pm.GetMinInfo().cy, 200);
    EXPECT_EQ(pm.GetFontInfo(1).iSize, 20);
    EXPECT_TRUE(pm.GetFontInfo(1).bBold);

    auto* title = pm.FindControl<CLabelUI>(L"title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), L"新订单");
    EXPECT_EQ(title->GetFixedWidth(), 120);
    EXPECT_EQ(title->GetFixedHeight(), 30);
    EXPECT_EQ(title->GetPadding().bottom, 4);
    EXPECT_EQ(title->GetTextColor(), 0xFFFF0000u);
    EXPECT_EQ(title->GetParent(), root);

    auto* row = pm.FindControl<CHorizontalLayoutUI>(L"row");
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->IsVisible());
    // The button carries enabled="false" itself but no visible attribute, so its being hidden can
    // only come from the row.
    EXPECT_FALSE(pm.FindControl(L"ok")->IsEnabled());
    EXPECT_FALSE(pm.FindControl(L"ok")->IsVisible()) << "hidden with its parent";

    auto* fenlei = pm.FindControl<COptionUI>(L"fenlei");
    ASSERT_NE(fenlei, nullptr);
    EXPECT_EQ(fenlei->GetClass(), L"CheckBox");
    EXPECT_TRUE(fenlei->IsSelected());
    EXPECT_EQ(fenlei->GetCustomAttribute(L"type_id"), L"12");
    EXPECT_EQ(fenlei->GetCustomAttribute(L"date"), L"1700000000");
    EXPECT_EQ(fenlei->GetCustomAttribute(L"absent"), L"");

    auto* pwd = pm.FindControl<CEditUI>(L"pwd");
    ASSERT_NE(pwd, nullptr);
    EXPECT_TRUE(pwd->IsPasswordMode());
    EXPECT_EQ(pwd->GetMaxChar(), 16);

    auto* guige = pm.FindControl<CComboUI>(L"guige");
    ASSERT_NE(guige, nullptr);
    EXPECT_EQ(guige->GetCount(), 2);
    EXPECT_EQ(guige->GetItemText(1), L"80mm");
    EXPECT_EQ(guige->GetCurSel(), -1);

    EXPECT_EQ(pm.FindControl(L"custom")->GetClass(), L"Custom");
    EXPECT_NE(pm.FindControl(L"inside"), nullptr) << "a custom container gets its children";
    EXPECT_EQ(callback.asked, (std::vector<std::wstring>{L"Custom", L"Mystery"}))
        << "only classes the toolkit does not know go to the callback";

    EXPECT_EQ(pm.FindControl(L"mystery"), nullptr);
    EXPECT_EQ(pm.FindControl(L"lost"), nullptr) << "an unknown class is skipped with its children";
    EXPECT_NE(pm.FindControl(L"after"), nullptr) << "building goes on after an unknown class";
    // The child's class is known here. It is dropped because a Label takes no children, which is
    // logged differently from an unknown class.
    EXPECT_EQ(pm.FindControl(L"not_a_child"), nullptr);
    EXPECT_EQ(log.Count("unknown control class Mystery, skipped"), 1);
    EXPECT_EQ(log.Count("Label cannot hold Label, skipped"), 1);
}

TEST(DialogBuilderTest, MissingOrMalformedSkinsGiveNullAndSayWhy) {
    LogCapture log;
    CPaintManagerUI::SetResourcePath(std::wstring(log.base().path().begin(), log.base().path().end()));
    {
        // Each stream is a temporary that closes at the end of its statement, so the text is
        // written out before the first build reads it.
        std::ofstream(log.base().File("broken.xml")) << "<Window><VerticalLayout></Window>";
        std::ofstream(log.base().File("empty.xml")) << "<Window size=\"10,10\"/>";
        std::ofstream(log.base().File("unknown_root.xml")) << "<Nothing/>";
    }
    struct Case {
        const wchar_t* file;
        const char* logged;
    };
    const Case cases[] = {
        {L"absent.xml", "skin absent.xml could not be loaded: File was not found"},
        {L"broken.xml", "skin broken.xml could not be loaded: Start-end tags mismatch at offset"},
        {L"empty.xml", "skin empty.xml could not be loaded: no control in it"},
        {L"unknown_root.xml", "skin unknown_root.xml: unknown control class Nothing, skipped"},
    };
    for (const Case& c : cases) {
        // A new builder for each file, so an error kept from the file before cannot satisfy the
        // GetLastError check.
        CDialogBuilder builder;
        EXPECT_EQ(builder.Create(c.file), nullptr) << c.logged;
        EXPECT_FALSE(builder.GetLastError().empty()) << c.logged;
        EXPECT_EQ(log.Count(c.logged), 1) << log.Text();
    }
}

TEST(DialogBuilderTest, AddsTheTreeToAGivenParent) {
    CVerticalLayoutUI list;
    CDialogBuilder builder;
    // Markup made of known classes needs neither callback nor manager. The returned row already
    // hangs in the list, so nothing has to add it.
    CControlUI* row = builder.Create(L"<HorizontalLayout name=\"row\"><Label name=\"cell\"/></HorizontalLayout>",
                                     nullptr, nullptr, &list);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetItemAt(0), row);
    EXPECT_EQ(list.FindSubControl(L"cell")->GetParent()->GetParent(), &list);
}

// Skins are parsed once, yet a file rewritten on disk (even at once, to the
// same length) is what the next build shows, and a file gone is an error.
TEST(DialogBuilderTest, BuildsFromTheSkinFileAsItIsNow) {
    LogCapture log;
    CPaintManagerUI::SetResourcePath(std::wstring(log.base().path().begin(), log.base().path().end()));
    const std::string file = log.base().File("row.xml");
    // Both texts have the same size in bytes: the names are five letters each and the two
    // characters take three bytes each in UTF-8. The file size cannot tell the versions apart.
    const char* const versions[] = {"<Label name=\"first\" text=\"一\"/>", "<Label name=\"again\" text=\"二\"/>"};
    for (const char* version : versions) {
        std::ofstream(file) << version;
        // The second build finds the file untouched and must give the same label as the first.
        for (int build = 0; build < 2; ++build) {
            CDialogBuilder builder;
            // No parent or manager is given to take this label, so the test owns it and frees it
            // each round.
            std::unique_ptr<CControlUI> label(builder.Create(L"row.xml"));
            ASSERT_NE(label, nullptr) << version;
            // This compares pointers, not text: version is copied out of the array, so it equals
            // versions[0] only in the first round.
            EXPECT_EQ(label->GetText(), version == versions[0] ? L"一" : L"二");
            EXPECT_EQ(label->GetName(), version == versions[0] ? L"first" : L"again");
        }
    }
    // The name has been built from four times by now, so an earlier parse may be at hand; the
    // missing file must win over it.
    std::remove(file.c_str());
    CDialogBuilder builder;
    EXPECT_EQ(builder.Create(L"row.xml"), nullptr);
    EXPECT_EQ(log.Count("skin row.xml could not be loaded: File was not found"), 1);
}

}  // namespace
