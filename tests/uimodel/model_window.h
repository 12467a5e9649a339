#pragma once
// A control tree from an inline skin in a window without a display: the test
// host stands in for the window, the recorder for the window's notifier.
#include <string>

#include "platform/ui/uidlgbuilder.h"
#include "platform/ui/uimanager.h"
#include "support/ui/note_recorder.h"
#include "support/ui/test_host.h"

struct ModelWindow final : CNoteRecorder {
    explicit ModelWindow(const std::wstring& skin, SIZE client = SIZE{400, 300}) : host(client) {
        pm.Init(host.Handle());
        CDialogBuilder builder;
        pm.AttachDialog(builder.Create(skin, nullptr, &pm));
        pm.AddNotifier(this);
    }
    template <class T>
    T* Find(const wchar_t* name) {
        return pm.FindControl<T>(name);
    }

    CTestHost host;
    CPaintManagerUI pm;
};
