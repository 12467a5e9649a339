// Results of workers reach a window through PostToWindow: on the UI thread,
// in the order posted, and never once the window is gone.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ui/test_window.h"
#include "ui/async/posttowindow.h"

namespace {

const wchar_t* const kSkin = LR"(<Window size="200,100"><VerticalLayout/></Window>)";

class PostToWindowTest : public UiTestBase {
protected:
    HWND Make() {
        // The window is not deleted here; tests hold only its handle.
        auto* wnd = new TestWindow(kSkin, nullptr);
        return wnd->CreateFrame();
    }
};

TEST_F(PostToWindowTest, PostsFromAWorkerRunOnTheUiThreadInTheOrderPosted) {
    HWND hWnd = Make();
    ASSERT_NE(hWnd, nullptr);
    const std::thread::id ui = std::this_thread::get_id();
    std::vector<int> ran;
    bool elsewhere = false;
    // The worker shares ran and elsewhere without a lock, as only the posted calls touch them and
    // those must run on the UI thread. The index is captured by value, since it changes while
    // calls wait.
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            EXPECT_TRUE(PostToWindow(hWnd, [&, i] {
                elsewhere = elsewhere || std::this_thread::get_id() != ui;
                ran.push_back(i);
            }));
        }
    });
    worker.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the UI thread takes it";
    ASSERT_TRUE(UiTest::WaitFor([&] { return ran.size() == 200; }));
    EXPECT_FALSE(elsewhere);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(ran[static_cast<std::size_t>(i)], i);
}

TEST_F(PostToWindowTest, NothingRunsForAWindowGoneBeforeThePostIsTaken) {
    HWND gone = Make();
    HWND kept = Make();
    int ranForGone = 0;
    bool ranForKept = false;
    std::thread worker([&] {
        PostToWindow(gone, [&] { ++ranForGone; });
        PostToWindow(kept, [&] { ranForKept = true; });
    });
    worker.join();
    ::DestroyWindow(gone);
    // This post comes after the window is destroyed, the one in the worker before; neither may
    // run.
    PostToWindow(gone, [&] { ++ranForGone; });
    // The post to the kept window went out after the first one to the gone window, so its run
    // shows that the queue has moved past that one.
    ASSERT_TRUE(UiTest::WaitFor([&] { return ranForKept; }));
    UiTest::ProcessEvents();
    EXPECT_EQ(ranForGone, 0);
}

}  // namespace
