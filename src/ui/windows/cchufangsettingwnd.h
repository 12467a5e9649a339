#pragma once
#include <string>
#include <vector>

#include "platform/ui/uilib.h"
#include "ui/windows/skinnedpopupwnd.h"

// The modal dialog that creates (mode 1) or changes (mode 2) a kitchen
// printer, built from "chufang_printer_setting.xml". It writes the printer
// straight into the kitchen printer list and closes with 1 after a save, 2
// after its close button or Escape. It fetches the goods categories itself
// while none are known. A save it cannot make keeps it open and says why.
class CChufangSettingWnd : public CSkinnedPopupWnd, public IMessageFilterUI {
public:
    static constexpr int kModeNew = 1;
    static constexpr int kModeEdit = 2;

    explicit CChufangSettingWnd(int mode);

    // The printer to edit; set before the window is created.
    void SetDate(std::string date);

    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

protected:
    const wchar_t* GetWindowClassName() const override;
    bool OnSkinLoaded() override;
    void OnSkinFailed(const std::wstring& error) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    void InitWindow();
    // The category rows: the server's list with the chosen ones ticked, and
    // chosen ids it no longer lists; or the loading or failure line.
    void FillCategories();
    // The category boxes take clicks only while "chufang_setting_fenlei" is ticked.
    void EnableCategories();
    void FetchCategories();
    // The fallback box: none, the shop's other kitchen printers, the receipt
    // printer; the stored choice current, or none with a note when it is gone.
    void FillFallbacks();
    void EnableFallbackDelay();
    void Save();
    std::string ChosenCategoryIds();
    void ShowError(const wchar_t* label, bool shown);
    void SetSaveError(const std::string& text);
    bool IsOptionSelected(const wchar_t* name) const;

    int m_mode;
    std::string m_date;
    // The edited printer's category ids as stored (empty for a new one).
    std::string m_storedIds;
    bool m_fetching = false;
    // What each item of "chufang_setting_fallback" stores, in item order.
    std::vector<std::string> m_fallbacks;
};
