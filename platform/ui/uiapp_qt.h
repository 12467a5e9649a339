#pragma once
// Process-wide toolkit state on Qt: the application object, the live windows,
// the nested loops and the quit that ends them, and deferred final messages.
#include <QString>

#include <string>
#include <vector>

#include "platform/ui/uidefs.h"

class CWindowHost;
class CWindowWnd;

namespace uiapp {

// Creates the GUI application on first use; false when there is no display.
bool EnsureApplication();
bool HasApplication();
void Shutdown();
// Runs `fn` from the UI thread's event loop; callable from any thread. False
// when the application is gone.
bool PostToUiThread(std::function<void()> fn);
bool OnUiThread();

QString ToQ(const std::wstring& text);
std::wstring FromQ(const QString& text);

// The window behind a handle (from the toolkit's table of windows); null
// once it is gone.
CWindowHost* HostOf(HWND hWnd);
bool IsLiveWindow(HWND hWnd);
std::vector<HWND> LiveWindows();

void PostQuit(int code);
bool QuitPending();
int QuitCode();
void ConsumeQuit();

// Runs a loop until the window is destroyed or a quit is posted; returns the
// window's close code.
UINT RunModal(HWND hWnd);
void RunMainLoop();
// Ends the modal loop waiting on this window with its close code.
void EndModal(HWND hWnd, UINT ret);

// The window object's final message, run from the event loop.
void QueueFinal(HWND hWnd, CWindowWnd* pWnd);
void CancelFinal(CWindowWnd* pWnd);
void RunFinals(HWND onlyFor = nullptr);

// The modifier keys held at the last key event a window took (Qt flags),
// which GetKeyState answers from.
void NoteKeyModifiers(int modifiers);
int KeyModifiers();

// The window of the innermost running modal loop (null when none), and how
// many modal loops have started so far.
HWND TopModal();
unsigned ModalStarts();

}  // namespace uiapp
