#pragma once
#include <functional>
#include <string>

#include "platform/ui/uidefs.h"

class CControlUI;

// What the pages of the main window ask of the window around them; the
// pages never reach into the window itself.
class MainFrame {
public:
    // Applies a request's answer on the window's thread.
    using Apply = std::function<void()>;

    // The notice bar under the tabs: a failure stays until dismissed or
    // superseded, a success goes after a moment unless `stay`.
    virtual void ShowNotice(const std::wstring& text, bool success = false, bool stay = false) = 0;
    // Runs `request` on a worker while "main_busy" shows; what it hands back
    // applies on the window's thread, never once the window is gone.
    virtual void StartRequest(std::function<Apply()> request) = 0;
    // The same for a fetch the cashier did not click for: it waits behind
    // every click.
    virtual void StartBackgroundRequest(std::function<Apply()> request) = 0;
    // Counts the cashier's moves (another list, page or tab): an answer
    // asked for before the last move is dropped.
    virtual unsigned Moves() const = 0;
    virtual void NoteMove() = 0;
    // Shows page `page` of "switch" (0 lists, 1 detail, 2 settings, 3 contact, 4 history).
    virtual void SelectSwitchPage(int page) = 0;
    // A person acted on the order: it rings no more.
    virtual void AlertHandled(const std::string& id) = 0;
    // Fetches the list the cashier sees again after `delay_ms`, once the
    // server has taken in what just happened; a later call moves it.
    virtual void ScheduleListRefresh(UINT delay_ms) = 0;
    // The cashier's own print of an order; the menu opens at `button`.
    virtual void PrintOrder(const std::string& id, const std::string& order_no, const std::string& restaurant_number,
                            CControlUI* button) = 0;

protected:
    ~MainFrame() = default;
};
