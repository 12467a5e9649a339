#pragma once
#include <string>
#include <vector>

#include "platform/ui/uilib.h"

class MainFrame;

// "小票打印": whether new orders print a receipt, its paper and copies, and
// the receipt printer's kind (USB as found, a network printer at an address,
// or a queue the print system already has), with its test page.
class ShouyinPrinterPage {
public:
    ShouyinPrinterPage(CPaintManagerUI& pm, MainFrame& frame) : m_pm(pm), m_frame(frame) {}

    // Shows the stored settings, without notifications.
    void Init();
    // False when the sender is none of this page's controls.
    bool OnClick(const std::wstring& name, CControlUI* sender);
    // False for any other combo box.
    bool OnItemSelect(CComboUI* combo);

private:
    void ShowKind(int kind);
    void SaveAddress();
    bool OnPaperSelect(CComboUI* combo);
    bool OnKindSelect(CComboUI* combo);
    // Asks the print system for its queues off the UI thread, then fills the box.
    void RefreshPrintQueues();
    void FillPrintQueues(const std::vector<std::string>& queues, const std::string& error);

    CPaintManagerUI& m_pm;
    MainFrame& m_frame;
};
