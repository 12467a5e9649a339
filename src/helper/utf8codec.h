#pragma once
#include <cstddef>
#include <string>

// Decodes the UTF-8 sequence that starts at `pos`. On success stores the code
// point, moves `pos` past the sequence and returns true. Overlong forms,
// surrogates, values above U+10FFFF, stray continuation bytes and cut
// sequences are rejected; `pos` then stays where it was.
bool DecodeUtf8At(const std::string& text, std::size_t& pos, char32_t& code_point);

// A Unicode scalar value: at most U+10FFFF and not a surrogate.
bool IsScalarValue(char32_t code_point);

// Appends the UTF-8 form of a scalar value.
void AppendUtf8(char32_t code_point, std::string& out);
