/*
 * CreateFrame leads to WM_CREATE, where the window builds its skin and registers itself with its
 * manager as message filter and notifier. From then on a message is noted in one of the public
 * vectors, offered to the manager and, if not taken there, passed to CWindowWnd; a few kinds are
 * answered directly. Tests set the hooks they need, create the frame, drive it through UiTest and
 * read the vectors.
 */
#pragma once
// A window built from an inline skin that records what reaches it, and a
// fixture that tears the toolkit down after each test.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "platform/ui/uilib.h"
#include "support/ui/note_recorder.h"
#include "support/ui/uitestseam.h"

// Create it with new and do not delete it: OnFinalMessage does that when the window is destroyed.
class TestWindow : public CWindowWnd, public CNoteRecorder, public IMessageFilterUI {
public:
    // `deleted` may be null; otherwise it is set to true when the window goes, so it has to
    // outlive the window.
    TestWindow(std::wstring skin, bool* deleted) : m_skin(std::move(skin)), m_deleted(deleted) {}

    HWND CreateFrame(HWND parent = nullptr, DWORD style = WS_POPUP) {
        return Create(parent, L"test", style, 0, 0, 0, 0, 0);
    }

    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) override {
        // Noted before `filter` is asked, so a key the filter swallows shows up here but not in
        // windowKeys.
        if (uMsg == WM_KEYDOWN) filteredKeys.push_back(wParam);
        if (filter) bHandled = filter(uMsg, wParam);
        return 0;
    }

    CPaintManagerUI pm;
    std::vector<WPARAM> filteredKeys;   // WM_KEYDOWN seen by the pre-message filter
    std::vector<WPARAM> windowKeys;     // WM_KEYDOWN that reached HandleMessage
    std::vector<WPARAM> sysCommands;
    std::vector<UINT> userMessages;     // WM_USER and above, as they arrived
    std::vector<std::pair<bool, bool>> zoomedAroundCommand;  // IsZoomed before and after each WM_SYSCOMMAND
    std::vector<WPARAM> sizeKinds;      // WM_SIZE wParam
    std::vector<LPARAM> trayClicks;     // lParam of each WM_TRAYICON
    int minMaxAsked = 0;
    std::optional<RECT> maxRect;        // the maximised rectangle WM_GETMINMAXINFO answers
    std::function<bool(UINT, WPARAM)> filter;
    // Runs inside WM_CREATE, so it has to be set before CreateFrame.
    std::function<void()> onCreate;

protected:
    const wchar_t* GetWindowClassName() const override { return L"UITestFrame"; }

    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        switch (uMsg) {
            case WM_CREATE: {
                // The manager needs the window handle before the skin is built for it. onCreate
                // comes last, when the controls can already be found by name.
                pm.Init(m_hWnd);
                pm.AddPreMessageFilter(this);
                CDialogBuilder builder;
                pm.AttachDialog(builder.Create(m_skin, nullptr, &pm));
                pm.AddNotifier(this);
                if (onCreate) onCreate();
                return 0;
            }
            case WM_NCHITTEST:
                return HitTest(lParam);
            case WM_KEYDOWN:
                windowKeys.push_back(wParam);
                break;
            // Goes straight to CWindowWnd and not to the manager, so the second IsZoomed shows
            // what the default handling did.
            case WM_SYSCOMMAND: {
                sysCommands.push_back(wParam);
                // What a handler that swaps its caption buttons would see.
                const bool before = ::IsZoomed(m_hWnd);
                const LRESULT result = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
                zoomedAroundCommand.push_back({before, ::IsZoomed(m_hWnd)});
                return result;
            }
            case WM_GETMINMAXINFO:
                ++minMaxAsked;
                // Without maxRect the structure is left as it came, and only the question is
                // counted.
                if (maxRect) {
                    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
                    info->ptMaxPosition = POINT{maxRect->left, maxRect->top};
                    // The size is a width and a height, not a corner: a rectangle from 10,20 to
                    // 110,220 gives 100 by 200.
                    info->ptMaxSize = POINT{maxRect->right - maxRect->left, maxRect->bottom - maxRect->top};
                }
                return 0;
            case WM_SIZE:
                sizeKinds.push_back(wParam);
                break;
            // Has its own case, so tray clicks do not appear in userMessages.
            case WM_TRAYICON:
                trayClicks.push_back(lParam);
                break;
            default:
                if (uMsg >= WM_USER) userMessages.push_back(uMsg);
                break;
        }
        LRESULT result = 0;
        // The manager comes first; the default handling sees only what it did not take.
        if (pm.MessageHandler(uMsg, wParam, lParam, result)) return result;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }

    void OnFinalMessage(HWND) override {
        // The flag has to be set before the delete, as m_deleted is itself a member.
        if (m_deleted) *m_deleted = true;
        delete this;
    }

private:
    LRESULT HitTest(LPARAM lParam) { return FrameHitTest(m_hWnd, pm, lParam); }

    std::wstring m_skin;
    bool* m_deleted;
};

class UiTestBase : public ::testing::Test {
protected:
    // If the toolkit is unavailable, the failed assertion keeps the test body from running;
    // TearDown still runs.
    void SetUp() override { ASSERT_TRUE(CPaintManagerUI::IsAvailable()); }
    void TearDown() override { CPaintManagerUI::Term(); }
};
