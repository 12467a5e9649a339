/*
 * Trims blanks in place, cutting the tail first so the index `first` stays valid.
 */
#include "helper/cdovatrekstring.h"

void CDovatrekString::Trim(std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text.erase(text.find_last_not_of(' ') + 1);
    text.erase(0, first);
}
