#pragma once
#include <string>

std::string Base64Encode(const std::string& bytes);
// False when `text` is not canonical Base64.
bool Base64Decode(const std::string& text, std::string& bytes);
