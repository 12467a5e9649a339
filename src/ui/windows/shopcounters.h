#pragma once
#include <set>
#include <string>
#include <vector>

#include "counter/counterboard.h"
#include "platform/ui/uilib.h"
#include "ui/windows/countertexts.h"

// The shop's other counters as the main window shows them: a notice for work
// two counters both do by themselves, a question for work a gone counter
// left, and their list on the system settings page. An announcement can come
// from anyone on the network, so nothing changes without the cashier's click.
// This counter is announced from sign-in to the window's end.
class ShopCounters {
public:
    explicit ShopCounters(CPaintManagerUI& pm) : m_pm(pm) {}

    void Start();
    void Stop();
    // Looked at on each status tick.
    void Refresh();
    // False when the sender is none of the counter notices' buttons.
    bool OnClick(const std::wstring& name, CControlUI* sender);

private:
    void ShowClashes(const std::vector<CounterClash>& clashes);
    void ShowList(const std::vector<OtherCounter>& counters);
    void AskTakeOver(const CounterTakeOver& take_over);
    void SwitchOff(CounterRole role, const CounterNotice& notice);

    CPaintManagerUI& m_pm;
    // The notices shown, and those closed with × while their clash lasts.
    std::vector<CounterNotice> m_notices;
    std::set<std::wstring> m_dismissed;
    std::wstring m_listShown;
    bool m_askingTakeOver = false;
};
