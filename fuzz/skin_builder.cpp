// Skin XML text built into a control tree, with a callback for the custom
// classes the windows add and a manager that takes the window values.
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "helper/cdovatrekstring.h"
#include "platform/ui/uilib.h"

namespace {

class CustomClasses : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(const wchar_t* pstrClass) override {
        const std::wstring name = pstrClass;
        if (name == L"WaimaiOrderList" || name == L"WaimaiOrderItem" || name == L"WaimaiOrderInfo" ||
            name == L"Setting") {
            return new CVerticalLayoutUI;
        }
        return nullptr;
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLogging();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    FUZZ_CHECK(CPaintManagerUI::IsAvailable());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Only text starting with '<' is taken as XML; anything else names a file.
    const std::wstring xml = CDovatrekString::Utf8ToUnicode(FuzzText(data, size));
    if (xml.empty() || xml[0] != L'<') return 0;

    CPaintManagerUI manager;
    CustomClasses callback;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(xml, &callback, &manager);
    FUZZ_CHECK((root == nullptr) == !builder.GetLastError().empty());
    if (root == nullptr) return 0;
    manager.AttachDialog(root);

    // Every named control of the tree is found by its name.
    root->ForEach([&manager](CControlUI* control) {
        const std::wstring name = control->GetName();
        if (name.empty()) return;
        CControlUI* found = manager.FindControl(name);
        FUZZ_CHECK(found != nullptr && found->GetName() == name);
    });
    return 0;
}
