#include "api/jsonfieldreader.h"

#include <cfloat>
#include <charconv>
#include <cmath>

namespace {

// Plain decimal only: an optional minus, then a digit first, so that texts
// like "inf", "nan", "+1" or " 1" are not taken for numbers.
bool StartsLikeDecimal(const char* begin, const char* end) {
    const char* p = (begin != end && *begin == '-') ? begin + 1 : begin;
    return p != end && *p >= '0' && *p <= '9';
}

template <typename T>
bool ParseWhole(const rapidjson::Value& text, T& out) {
    const char* begin = text.GetString();
    const char* end = begin + text.GetStringLength();
    if (!StartsLikeDecimal(begin, end)) {
        return false;
    }
    const auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

const rapidjson::Value* JsonFieldReader::Find(const char* key) const {
    if (!m_object.IsObject()) {
        return nullptr;
    }
    const auto member = m_object.FindMember(key);
    return member == m_object.MemberEnd() ? nullptr : &member->value;
}

void JsonFieldReader::Text(const char* key, std::string& field) const {
    const rapidjson::Value* value = Find(key);
    if (value != nullptr && value->IsString()) {
        field.assign(value->GetString(), value->GetStringLength());
    }
}

void JsonFieldReader::Number(const char* key, double& field) const {
    const rapidjson::Value* value = Find(key);
    if (value == nullptr) {
        return;
    }
    double number = 0;
    if (value->IsNumber()) {
        number = value->GetDouble();
    } else if (!value->IsString() || !ParseWhole(*value, number)) {
        return;
    }
    // Beyond float's range the narrowing is undefined; such an amount is no amount.
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) {
        return;
    }
    field = static_cast<double>(static_cast<float>(number));
}

void JsonFieldReader::Integer(const char* key, int& field) const {
    const rapidjson::Value* value = Find(key);
    if (value == nullptr) {
        return;
    }
    int number = 0;
    if (value->IsInt()) {
        number = value->GetInt();
    } else if (!value->IsString() || !ParseWhole(*value, number)) {
        return;
    }
    field = number;
}

const rapidjson::Value* JsonFieldReader::Array(const char* key) const {
    const rapidjson::Value* value = Find(key);
    return (value != nullptr && value->IsArray()) ? value : nullptr;
}
