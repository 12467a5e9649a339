/*
 * Words what the cashier reads when another counter does the same automatic work as this one, or
 * has gone offline and its work can be taken over. CounterNotices folds the clash list into one
 * notice per counter, and CounterNoticeText turns such a notice into a sentence. The take-over
 * question and the two short state texts work straight from their arguments. No state is kept
 * between calls.
 */
#include "ui/windows/countertexts.h"

#include "helper/cdovatrekstring.h"

namespace {

std::wstring Name(const std::string& name) { return CDovatrekString::Utf8ToUnicode(name); }

std::wstring TakeOverWork(CounterRole role) {
    switch (role) {
        case CounterRole::kKitchen:
            return L"厨房单打印";
        case CounterRole::kReceipt:
            return L"小票打印";
        case CounterRole::kConfirm:
            return L"自动接单";
    }
    return L"";
}

}  // namespace

const char* CounterRoleSetting(CounterRole role) {
    switch (role) {
        case CounterRole::kKitchen:
            return "setting_is_new_waimai_chufang_printer";
        case CounterRole::kReceipt:
            return "setting_is_new_waimai_printer";
        case CounterRole::kConfirm:
            return "setting_is_new_waimai_autoconfirm";
    }
    return "";
}

std::vector<CounterNotice> CounterNotices(const std::vector<CounterClash>& clashes) {
    std::vector<CounterNotice> notices;
    for (const CounterClash& clash : clashes) {
        // Only the last notice is compared, so a counter's clashes must be adjacent: names A, A, B
        // give two notices, while A, B, A would give three.
        if (notices.empty() || notices.back().name != clash.name) notices.push_back({clash.name, clash.address});
        CounterNotice& notice = notices.back();
        notice.receipt = notice.receipt || clash.role == CounterRole::kReceipt;
        notice.kitchen = notice.kitchen || clash.role == CounterRole::kKitchen;
        notice.confirm = notice.confirm || clash.role == CounterRole::kConfirm;
    }
    return notices;
}

// At least one flag must be set, or the sentence stops after "也在". With receipt and confirm set it
// reads "自动打印小票，每单会打两份；也在自动接单，每单会接两次".
std::wstring CounterNoticeText(const CounterNotice& notice) {
    std::wstring text = L"另一台收银机（" + Name(notice.name) + L"）也在";
    if (notice.Prints()) {
        text += notice.receipt && notice.kitchen ? L"自动打印小票和厨房单" : notice.kitchen ? L"自动打印厨房单" : L"自动打印小票";
        text += L"，每单会打两份";
        if (notice.confirm) text += L"；也在";
    }
    if (notice.confirm) text += L"自动接单，每单会接两次";
    return text;
}

std::wstring CounterTakeOverQuestion(const CounterTakeOver& take_over) {
    std::wstring work;
    for (std::size_t i = 0; i < take_over.roles.size(); ++i) {
        // The last role is joined by "和" and earlier ones by "、", so three roles read
        // "厨房单打印、小票打印和自动接单"; a single role gets no joiner.
        if (i > 0) work += i + 1 == take_over.roles.size() ? L"和" : L"、";
        work += TakeOverWork(take_over.roles[i]);
    }
    return L"收银机（" + Name(take_over.name) + L"）已离线，由本机接管" + work + L"？";
}

std::wstring CounterStateText(const OtherCounter& counter) { return counter.online ? L"在线" : L"离线"; }

std::wstring CounterRolesText(const CounterRoles& roles) {
    auto flag = [](bool on) { return on ? L"开" : L"关"; };
    return std::wstring(L"自动打印小票：") + flag(roles.receipt) + L"　自动打印厨房单：" + flag(roles.kitchen) +
           L"　自动接单：" + flag(roles.confirm);
}
