#pragma once
// Builds a control tree from a skin XML file.
#include <string>

class CControlUI;
class CPaintManagerUI;

// Creates the custom controls a skin names; null for classes it does not know.
class IDialogBuilderCallback {
public:
    virtual CControlUI* CreateControl(const wchar_t* pstrClass) = 0;

protected:
    ~IDialogBuilderCallback() = default;
};

class CDialogBuilder {
public:
    // `xml` is a file name in the resource path (or an absolute path), or the
    // XML text itself when it starts with '<'. A "Window" root element gives
    // the manager its size, caption, size box, round corners and fonts.
    // Classes the toolkit does not know go to the callback; unknown to both,
    // they are logged and skipped with their children. Returns the root
    // control, or null (logged) for a missing or malformed file. With pParent
    // the controls are added to that container.
    CControlUI* Create(const std::wstring& xml, IDialogBuilderCallback* pCallback = nullptr,
                       CPaintManagerUI* pManager = nullptr, CControlUI* pParent = nullptr);
    // Why the last Create returned null; empty after success.
    const std::wstring& GetLastError() const;

private:
    std::wstring m_sLastError;
};
