#pragma once
#include <map>
#include <string>

// The form body: name=value pairs in map order joined by "&", written as they
// are. The vendor signs this exact text, so nothing is escaped.
std::string BuildFormBody(const std::map<std::string, std::string>& params);

// The form body for the log: the value of "password" replaced by as many
// asterisks.
std::string BuildLoggedFormBody(std::map<std::string, std::string> params);

// ASCII letters a-z become A-Z; every other byte stays.
std::string ToUpperAscii(std::string text);
