/*
 * Cuts a text at each match of a regular expression.
 */
#include <regex>

#include "helper/cdovatrekstring.h"

std::vector<std::string> CDovatrekString::Split(const std::string& text, const std::string& pattern) {
    std::vector<std::string> pieces;
    try {
        const std::regex separator(pattern, std::regex::ECMAScript);
        std::sregex_iterator match(text.begin(), text.end(), separator);
        const std::sregex_iterator end;
        // Without a match the whole text is the only piece, even when empty.
        if (match == end) return {text};
        std::string rest;
        for (; match != end; ++match) {
            pieces.push_back(match->prefix().str());
            rest = match->suffix().str();
        }
        // An empty tail is dropped but an empty head stays: ",a," at "," gives "" and "a".
        if (!rest.empty()) pieces.push_back(rest);
    } catch (const std::exception&) {
        // A malformed pattern, or one too complex for the matcher.
        return {};
    }
    return pieces;
}
