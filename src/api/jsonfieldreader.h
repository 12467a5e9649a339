#pragma once
#include <rapidjson/document.h>

#include <string>

// Reads the members of one JSON object into typed fields. The answer is
// outside input: a key that is missing, null or of another JSON type leaves
// the field as it was, so callers get start values rather than a crash.
class JsonFieldReader {
public:
    // `object` may be any value; a non-object reads as an object without keys.
    explicit JsonFieldReader(const rapidjson::Value& object) : m_object(object) {}

    // A JSON string, byte for byte.
    void Text(const char* key, std::string& field) const;
    // A JSON number, or a text holding one in plain decimal ("12.5", "-3"),
    // rounded through single precision the way the API's amounts are kept.
    void Number(const char* key, double& field) const;
    // A JSON integer, or a text of decimal digits, within the int range.
    void Integer(const char* key, int& field) const;
    // The array under `key`, or null when there is none.
    const rapidjson::Value* Array(const char* key) const;
    // The value under `key` whatever its type, or null when there is none.
    const rapidjson::Value* Find(const char* key) const;

private:

    const rapidjson::Value& m_object;
};
