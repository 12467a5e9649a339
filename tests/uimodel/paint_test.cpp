// What controls paint, read from a recording render target: no display, no
// painter, only the calls.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "model_window.h"
#include "platform/ui/uibitmap.h"
#include "platform/ui/uicontainer.h"
#include "platform/ui/uiimage.h"
#include "platform/ui/uilabel.h"
#include "platform/ui/uioption.h"
#include "support/ui/recording_target.h"

namespace {

// Compares all four edges exactly, with no tolerance, so the expected rectangles in these tests
// are pixel positions.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Each call paints into a new target, so the recorded calls belong to one paint and the counts in
// the tests don't add up over repaints.
CRecordingTarget PaintOf(ModelWindow& wnd) {
    CRecordingTarget target;
    wnd.host.Paint(target);
    return target;
}

TEST(PaintTest, ALabelDrawsItsTextInItsFontColourAlignmentAndPadding) {
    ModelWindow wnd(LR"(<Window size="300,100">
      <Font id="2" name="Noto Sans CJK SC" size="18" bold="true"/>
      <VerticalLayout>
        <Label name="title" text="新订单" font="2" textcolor="#FFFF6A2B" align="center" textpadding="10,0,10,0" height="40"/>
        <Label name="plain" text="默认" height="30"/>
        <Label name="off" text="停用" enabled="false" height="30"/>
      </VerticalLayout>
    </Window>)");
    CRecordingTarget target = PaintOf(wnd);

    const DrawCall* title = target.TextOf(L"新订单");
    ASSERT_NE(title, nullptr);
    // The label spans the 300 pixel window; the padding of 10 on the left and right leaves 10 to
    // 290, and the height of 40 is unpadded.
    EXPECT_TRUE(SameRect(title->rc, RECT{10, 0, 290, 40}));
    EXPECT_EQ(title->color, 0xFFFF6A2Bu);
    EXPECT_EQ(title->font.sFontName, L"Noto Sans CJK SC");
    EXPECT_EQ(title->font.iSize, 18);
    EXPECT_TRUE(title->font.bBold);
    // The mask ignores other style bits. The skin asks only for horizontal centring; vertical
    // centring, the single line and the ellipsis have to come from the label itself.
    EXPECT_EQ(title->style & (DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS),
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);

    const DrawCall* plain = target.TextOf(L"默认");
    ASSERT_NE(plain, nullptr);
    // This label names no colour and no font, so both fall back to the manager's defaults; the
    // disabled label takes a separate default colour.
    EXPECT_EQ(plain->color, wnd.pm.GetDefaultTextColor());
    EXPECT_EQ(plain->font.sFontName, L"WenQuanYi Micro Hei") << "the skin's default font";
    ASSERT_NE(target.TextOf(L"停用"), nullptr);
    EXPECT_EQ(target.TextOf(L"停用")->color, wnd.pm.GetDefaultDisabledColor());
}

TEST(PaintTest, NothingInvisibleReachesTheTarget) {
    ModelWindow wnd(LR"(<Window size="300,100">
      <VerticalLayout>
        <Label name="clear" text="透明" textcolor="#00FF0000" bkcolor="#00FFFFFF" bordersize="1" bordercolor="#00000000" height="30"/>
        <Label name="empty" bkcolor="#FFEEEEEE" bordersize="0" bordercolor="#FF000000" height="30"/>
        <Label name="hidden" text="隐藏" visible="false" height="30"/>
      </VerticalLayout>
    </Window>)");
    // The first label has zero alpha in its text, background and border colours, the second an
    // opaque background but a border of size 0, and the third is not visible. That leaves one fill
    // from three labels.
    CRecordingTarget target = PaintOf(wnd);
    EXPECT_TRUE(target.Of(DrawCall::Text).empty());
    EXPECT_TRUE(target.Of(DrawCall::Border).empty());
    ASSERT_EQ(target.Of(DrawCall::Fill).size(), 1u) << "only the opaque background";
    EXPECT_EQ(target.Of(DrawCall::Fill)[0].color, 0xFFEEEEEEu);
}

TEST(PaintTest, AContainerClipsItsChildrenAndPaintsItsBackgroundOnlyAroundOpaqueOnes) {
    ModelWindow wnd(LR"(<Window size="200,200">
      <VerticalLayout name="root" bkcolor="#FF102030" inset="10,10,10,10">
        <HorizontalLayout name="card" height="50" bkcolor="#FFFFFFFF"/>
        <VerticalLayout name="list" height="60" vscrollbar="true">
          <Label name="r0" text="一" height="40"/>
          <Label name="r1" text="二" height="40"/>
          <Label name="r2" text="三" height="40"/>
        </VerticalLayout>
      </VerticalLayout>
    </Window>)");
    CRecordingTarget target = PaintOf(wnd);
    EXPECT_EQ(target.openClips, 0) << "every clip pushed is popped";

    // The root's and the card's backgrounds; the list has none.
    const std::vector<DrawCall> backgrounds = target.Of(DrawCall::FillExcept);
    ASSERT_EQ(backgrounds.size(), 2u);
    // A parent paints before its children, so the root's background is the first entry and the
    // card's the second.
    EXPECT_EQ(backgrounds[0].color, 0xFF102030u);
    // The list has no background of its own, so it must not count as a hole: the root's colour has
    // to show through behind the rows.
    ASSERT_EQ(backgrounds[0].holes.size(), 1u) << "the card covers its part";
    EXPECT_TRUE(SameRect(backgrounds[0].holes[0], wnd.pm.FindControl(L"card")->GetPos()));
    EXPECT_EQ(backgrounds[1].color, 0xFFFFFFFFu);
    EXPECT_TRUE(backgrounds[1].holes.empty());

    // The list's rows are drawn inside the list's content, less its scroll bar.
    const RECT list = wnd.pm.FindControl(L"list")->GetPos();
    bool clippedToList = false;
    for (const DrawCall& clip : target.Of(DrawCall::PushClip)) {
        // The scroll bar takes the last 8 pixels of the width: with an inset of 10 in a 200 pixel
        // window the list ends at 190 and the clip for its rows at 182.
        clippedToList = clippedToList || SameRect(clip.rc, RECT{list.left, list.top, list.right - 8, list.bottom});
    }
    EXPECT_TRUE(clippedToList);
    // The rows start at 0, 40 and 80 in a view 60 high. The second runs from 40 to 80 and is cut;
    // the third starts below the edge and isn't drawn at all.
    EXPECT_NE(target.TextOf(L"二"), nullptr) << "partly shown";
    EXPECT_EQ(target.TextOf(L"三"), nullptr) << "wholly below the list";

    // 120 pixels of rows in 60: the thumb is half the track, at the top.
    std::vector<DrawCall> thumbs;
    for (const DrawCall& fill : target.Of(DrawCall::Fill)) {
        // The thumb is told apart from other fills by its colour alone, so a change to that colour
        // in the scroll bar has to be made here too.
        if (fill.color == 0x3C000000u) thumbs.push_back(fill);
    }
    ASSERT_EQ(thumbs.size(), 1u);
    // The thumb's height is 60 * 60 / 120 = 30. It is 6 pixels wide, from right - 7 to right - 1
    // within the 8 pixel bar, and the corner rounding equals that width.
    EXPECT_TRUE(SameRect(thumbs[0].rc, RECT{list.right - 7, list.top, list.right - 1, list.top + 30}));
    EXPECT_EQ(thumbs[0].round.cx, 6);
}

TEST(PaintTest, SkinImagesComeFromTheResourcePathAndFallBackByState) {
    // The resource path is static and shared by all windows in the process, so it is saved here
    // and put back at the end for the tests that follow.
    const std::wstring before = CPaintManagerUI::GetResourcePath();
    CPaintManagerUI::SetResourcePath(L"/skins/");
    ModelWindow wnd(LR"(<Window size="200,100">
      <HorizontalLayout>
        <Button name="b" width="80" normalimage="normal.png" hotimage="file='hot.svg' dest='4,4,20,20'"/>
        <Control bkimage="/abs/back.png" width="40"/>
      </HorizontalLayout>
    </Window>)");
    CRecordingTarget target = PaintOf(wnd);
    std::vector<DrawCall> images = target.Of(DrawCall::ImageFile);
    ASSERT_EQ(images.size(), 2u);
    // The relative name gets the resource path in front of it, while the absolute one below is
    // used as written.
    EXPECT_EQ(images[0].text, L"/skins/normal.png");
    EXPECT_EQ(images[1].text, L"/abs/back.png");

    // The point lies inside the button, which covers the left 80 pixels over the full height.
    wnd.host.MouseMove(POINT{40, 50});
    target = PaintOf(wnd);
    images = target.Of(DrawCall::ImageFile);
    // The count stays at 2 because the hot image replaces the normal one instead of being drawn
    // over it.
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].text, L"/skins/hot.svg");
    EXPECT_TRUE(SameRect(images[0].rc, RECT{4, 4, 20, 20})) << "dest is relative to the button";

    // A hot image that does not load leaves the normal one.
    target = CRecordingTarget();
    // The pointer is still over the button, so the hot image is the one wanted. Only the normal
    // image can load here, whereas the targets above, with this list left alone, accepted every
    // image.
    target.loadableImages = {L"/skins/normal.png"};
    wnd.host.Paint(target);
    ASSERT_FALSE(target.Of(DrawCall::ImageFile).empty());
    EXPECT_EQ(target.Of(DrawCall::ImageFile)[0].text, L"/skins/normal.png");
    CPaintManagerUI::SetResourcePath(before);
}

TEST(PaintTest, TheKeyboardsControlIsRingedOnlyWhileTheFocusCameByTab) {
    ModelWindow wnd(LR"(<Window size="200,100">
      <HorizontalLayout><Button name="b" width="80"/><Control/></HorizontalLayout>
    </Window>)");
    auto rings = [&wnd] {
        int count = 0;
        CRecordingTarget target = PaintOf(wnd);
        // The skin gives neither control a border, so a border of size 2 can only be the focus
        // ring. The comparison adds 1 or 0 to the count.
        for (const DrawCall& border : target.Of(DrawCall::Border)) count += border.size == 2;
        return count;
    };
    wnd.pm.FindControl(L"b")->SetFocus();
    EXPECT_EQ(rings(), 0);
    // Focus is dropped first so that the Tab key has to bring it back to the button; the same
    // control then shows a ring it didn't have after SetFocus.
    wnd.pm.SetFocus(nullptr);
    wnd.host.Key(VK_TAB);
    EXPECT_EQ(rings(), 1);
    // The point is to the right of the button, over the plain control, so the press happens away
    // from the ringed button.
    wnd.host.MouseDown(POINT{150, 50});
    EXPECT_EQ(rings(), 0);
}

TEST(PaintTest, ACheckBoxDrawsItsBoxBeforeItsText) {
    ModelWindow wnd(LR"(<Window size="200,100">
      <VerticalLayout><CheckBox name="c" text="记住密码" height="30" checkcolor="#FFFF6A2B"/></VerticalLayout>
    </Window>)");
    static_cast<CCheckBoxUI*>(wnd.pm.FindControl(L"c"))->SetCheck(true, false);
    CRecordingTarget target = PaintOf(wnd);
    const std::vector<DrawCall> boxes = target.Of(DrawCall::CheckBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].checked);
    EXPECT_EQ(boxes[0].color, 0xFFFF6A2Bu);
    // The box is 16 pixels square and centred in the 30 pixel high row: (30 - 16) / 2 = 7, so it
    // runs from 7 to 23. The text at 24 leaves a gap of 8.
    EXPECT_TRUE(SameRect(boxes[0].rc, RECT{0, 7, 16, 23}));
    ASSERT_NE(target.TextOf(L"记住密码"), nullptr);
    EXPECT_EQ(target.TextOf(L"记住密码")->rc.left, 24) << "the text starts beside the box";
}

// Stands in for the backend's decoder: "WxH" is an image of that size.
struct FakeBitmap : IBitmapUI {
    SIZE size;
    SIZE GetSize() const override { return size; }
};

// "120x400" yields both numbers and a bitmap of that size. "not an image" fails at the first
// number, so sscanf returns 0 and the null result reports a failed decode.
std::shared_ptr<const IBitmapUI> DecodeSize(const std::string& bytes) {
    int cx = 0;
    int cy = 0;
    if (std::sscanf(bytes.c_str(), "%dx%d", &cx, &cy) != 2) return nullptr;
    auto bitmap = std::make_shared<FakeBitmap>();
    bitmap->size = SIZE{cx, cy};
    return bitmap;
}

TEST(PaintTest, AnImageControlTakesItsImagesSizeAndDrawsItThere) {
    // The decoder is a process-wide setting. It has to be in place before SetImageData decodes
    // anything, and it is reset at the end so that later tests don't get the fake.
    SetBitmapDecoder(DecodeSize);
    ModelWindow wnd(LR"(<Window size="300,600">
      <VerticalLayout inset="5,5,5,5"><Image name="img"/></VerticalLayout>
    </Window>)");
    auto* image = wnd.pm.FindControl<CImageUI>(L"img");
    ASSERT_TRUE(image->SetImageData("120x400"));
    // The image arrives after the window was built, so the layout has to run again before the
    // control's width and height reflect it.
    wnd.pm.EnsureLayout();
    EXPECT_EQ(image->GetWidth(), 120);
    EXPECT_EQ(image->GetHeight(), 400);
    CRecordingTarget target = PaintOf(wnd);
    ASSERT_EQ(target.Of(DrawCall::Bitmap).size(), 1u);
    // The inset of 5 moves the image's corner to (5, 5), and adding 120 by 400 gives 125 and 405.
    EXPECT_TRUE(SameRect(target.Of(DrawCall::Bitmap)[0].rc, RECT{5, 5, 125, 405}));

    // A failed decode also discards the earlier image: the size falls to 0 and the next paint
    // draws no bitmap, so old content doesn't stay on screen.
    EXPECT_FALSE(image->SetImageData("not an image"));
    EXPECT_EQ(image->GetImageSize().cx, 0);
    EXPECT_TRUE(PaintOf(wnd).Of(DrawCall::Bitmap).empty());
    SetBitmapDecoder(nullptr);
}

}  // namespace
