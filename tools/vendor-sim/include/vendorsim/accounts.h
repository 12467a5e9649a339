#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace vendorsim {

inline constexpr const char* kDefaultUsername = "shop01";
inline constexpr const char* kDefaultPassword = "123456";

// The shop accounts the vendor knows; starts with the default account.
class Accounts {
public:
    Accounts();

    // Adds the account or replaces its password.
    void Add(const std::string& username, const std::string& password);
    std::optional<std::string> PasswordOf(const std::string& username) const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_passwords;
};

}  // namespace vendorsim
