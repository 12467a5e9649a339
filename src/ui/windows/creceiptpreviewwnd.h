#pragma once
#include <string>
#include <vector>

#include "api/cwaimaiorder.h"
#include "platform/ui/uilib.h"
#include "ui/windows/receiptsheets.h"
#include "ui/windows/skinnedpopupwnd.h"

// The modal preview of what the printers would print for one order, built from
// "receipt_preview.xml": the customer receipt and each kitchen printer's
// tickets, one at a time, drawn from the bytes the printing code produces.
// Escape or the close button closes it.
class CReceiptPreviewWnd : public CSkinnedPopupWnd, public IMessageFilterUI {
public:
    explicit CReceiptPreviewWnd(const CWaimaiOrder& order);

    // Shows sheet `index` (0: the receipt); false when there is none.
    bool ShowSheet(std::size_t index);
    std::size_t ShownSheet() const { return m_shown; }
    const std::vector<ReceiptSheet>& Sheets() const { return m_sheets; }

    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

protected:
    const wchar_t* GetWindowClassName() const override;
    bool OnSkinLoaded() override;
    void OnFinalMessage(HWND hWnd) override;

private:
    void AddSheetButtons();

    std::vector<ReceiptSheet> m_sheets;
    std::size_t m_shown = 0;
};

// Shows the preview of `order` over `owner` and returns when it is closed.
void ShowReceiptPreview(HWND owner, const CWaimaiOrder& order);
