/*
 * Keeps usernames and their passwords in one map behind a mutex, seeded with the default account;
 * adding a known username overwrites its password, and an unknown one looks up as nullopt.
 */
#include "vendorsim/accounts.h"

namespace vendorsim {

Accounts::Accounts() { m_passwords[kDefaultUsername] = kDefaultPassword; }

void Accounts::Add(const std::string& username, const std::string& password) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_passwords[username] = password;
}

std::optional<std::string> Accounts::PasswordOf(const std::string& username) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_passwords.find(username);
    if (it == m_passwords.end()) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace vendorsim
