/*
 * Builds one process-wide configuration from build defaults and environment variables, on an
 * explicit load or on the first read.
 */
#include "base/appconfig.h"

#include <cstdlib>

#include "appconfig_defaults.h"

namespace {

AppConfig g_config;
bool g_loaded = false;

std::string FromEnv(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset, so it cannot blank a default.
    if (!value || !*value) return fallback;
    g_config.overrides.push_back(std::string(name) + "=" + value);
    return value;
}

}  // namespace

void LoadAppConfig() {
    // Emptied first because FromEnv appends to it; a second load would otherwise keep the first
    // one's entries.
    g_config.overrides.clear();
    g_config.old_base_url = FromEnv("QV_OLD_BASE_URL", QV_DEFAULT_OLD_BASE_URL);
    g_config.new_base_url = FromEnv("QV_NEW_BASE_URL", QV_DEFAULT_NEW_BASE_URL);
    g_config.push_host = FromEnv("QV_PUSH_HOST", QV_DEFAULT_PUSH_HOST);
    g_config.push_port = FromEnv("QV_PUSH_PORT", QV_DEFAULT_PUSH_PORT);
    g_config.ca_bundle = FromEnv("QV_CA_BUNDLE", "");
    g_config.website_url = FromEnv("QV_WEBSITE_URL", QV_DEFAULT_WEBSITE_URL);
    g_config.machine_code = QV_DEFAULT_MACHINE_CODE;
    g_config.app_id = QV_DEFAULT_APP_ID;
    g_config.sign_salt = QV_DEFAULT_SIGN_SALT;
    g_config.nonce = QV_DEFAULT_NONCE;
    g_loaded = true;
}

const AppConfig& GetAppConfig() {
    if (!g_loaded) LoadAppConfig();
    return g_config;
}
