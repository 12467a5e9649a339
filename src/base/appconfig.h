#pragma once
#include <string>
#include <vector>

// The client's fixed configuration: build defaults, which environment
// variables read at start may replace (tests and the demo point the client at
// a local vendor simulator this way).
struct AppConfig {
    std::string old_base_url;  // QV_OLD_BASE_URL
    std::string new_base_url;  // QV_NEW_BASE_URL
    std::string push_host;     // QV_PUSH_HOST
    std::string push_port;     // QV_PUSH_PORT
    std::string ca_bundle;     // QV_CA_BUNDLE: the CA file trusted instead of the system bundle; empty = system bundle
    std::string website_url;   // QV_WEBSITE_URL
    std::string machine_code;
    std::string app_id;
    std::string sign_salt;
    std::string nonce;
    // "NAME=value" of each environment variable that replaced a default: a
    // client pointed at another server or trusting another CA says so at start.
    std::vector<std::string> overrides;
};

// Rebuilds the configuration from the defaults and the environment. Called by
// the entry routine before any thread exists, and by tests after setenv().
void LoadAppConfig();

// The current configuration; loaded on first use if nobody loaded it yet.
const AppConfig& GetAppConfig();
