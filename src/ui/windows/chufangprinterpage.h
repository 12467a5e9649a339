#pragma once
#include <string>

#include "platform/ui/uilib.h"

class MainFrame;

// "厨房打印": whether new orders print kitchen tickets and how, and the
// kitchen printers, one row each, added, edited, deleted and test-printed
// here. The rows show at once; their category names follow the fetch of the
// shop's goods categories.
class ChufangPrinterPage {
public:
    ChufangPrinterPage(CPaintManagerUI& pm, MainFrame& frame) : m_pm(pm), m_frame(frame) {}

    // Shows the stored settings and the printers, then fetches the categories.
    void Init();
    // The page came into view: a category fetch that failed is tried again.
    void OnShown();
    // False when the sender is none of this page's controls.
    bool OnClick(const std::wstring& name, CControlUI* sender);

private:
    void ShowPrinterRows();
    // Fetches the goods categories unless a fetch is under way, then names
    // them in the printer rows; the printers themselves stay as stored.
    void FetchCategories();
    void RefreshCategoryNames();
    void AddPrinter();
    void EditPrinter(CControlUI* button);
    void DeletePrinter(CControlUI* button);
    HWND Window() const { return m_pm.GetPaintWindow(); }

    CPaintManagerUI& m_pm;
    MainFrame& m_frame;
    bool m_fetchingCategories = false;
};
