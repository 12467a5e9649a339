#pragma once
#include <map>
#include <string>

// The signed text: name=value pairs in map order joined by "&", written as
// they are, the way the vendor rebuilds it from the fields it received.
std::string BuildFormBody(const std::map<std::string, std::string>& params);

// The body sent: the same pairs with names and values percent-encoded (all but
// ASCII letters, digits and "-._~"), so that a value holding "&" or "=" stays
// one value instead of adding fields. Ids, digits and digests go out unchanged.
std::string BuildSentBody(const std::map<std::string, std::string>& params);

// ASCII letters a-z become A-Z; every other byte stays.
std::string ToUpperAscii(std::string text);
