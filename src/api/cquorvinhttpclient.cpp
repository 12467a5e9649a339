#include "api/cquorvinhttpclient.h"

#include <curl/curl.h>

#include <ctime>
#include <mutex>

#include "base/appconfig.h"
#include "helper/cdovatrekstring.h"
#include "base/loginit.h"
#include "api/cquorvinhttpclient_form.h"
#include "api/cquorvinhttpclient_transport.h"
#include "api/cquorvinhttpclient_log.h"

namespace {

struct Account {
    std::string username;
    std::string password;
};

std::mutex g_account_mutex;
Account g_account;
std::once_flag g_curl_init;

Account CurrentAccount() {
    std::lock_guard<std::mutex> lock(g_account_mutex);
    return g_account;
}

std::string Timestamp() { return std::to_string(static_cast<long long>(std::time(nullptr))); }

bool Post(const std::string& url, const std::string& body, std::string& response) {
    const int result = PostForm(url, body, response);
    LOG_INFO("response:" << LoggedAnswer(response));
    return result == 0;
}

}  // namespace

void CQuorvinHttpClient::GlobalInit() {
    std::call_once(g_curl_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void CQuorvinHttpClient::GlobalCleanup() {
    CloseTransport();
    curl_global_cleanup();
}

void CQuorvinHttpClient::SetAccount(std::string username, std::string password) {
    std::lock_guard<std::mutex> lock(g_account_mutex);
    g_account.username = std::move(username);
    g_account.password = std::move(password);
}

bool CQuorvinHttpClient::Login(std::string& errmsg) {
    const Account account = CurrentAccount();
    return LoginAs(account.username, account.password, errmsg);
}

bool CQuorvinHttpClient::Login(const std::string& username, const std::string& password,
                               std::string& errmsg) {
    if (!LoginAs(username, password, errmsg)) return false;
    SetAccount(username, password);
    return true;
}

bool CQuorvinHttpClient::RequestNew(std::string path, std::map<std::string, std::string> params,
                                    std::string& response) {
    const Account account = CurrentAccount();
    return RequestNewAs(account.username, account.password, path, std::move(params), response);
}

bool CQuorvinHttpClient::RequestNewAs(const std::string& username, const std::string& password,
                                      const std::string& path, std::map<std::string, std::string> params,
                                      std::string& response) {
    const AppConfig& config = GetAppConfig();
    params["machinecode"] = config.machine_code;
    params["username"] = username;
    params["password"] = Md5Hex(password);
    params["dvt_appid"] = config.app_id;
    params["nonce"] = config.nonce;
    params["timestamp"] = Timestamp();

    // Neither the signed text nor the signature is logged: with the salt they
    // would let anyone who reads the log test guesses of the password.
    LOG_INFO("postString:" << LoggedRequest(path, params));
    params["sign"] = ToUpperAscii(Md5Hex(Md5Hex(BuildFormBody(params)) + config.sign_salt));
    return Post(config.new_base_url + path, BuildSentBody(params), response);
}

bool CQuorvinHttpClient::RequestOld(std::string path, std::map<std::string, std::string> params,
                                    std::string& response) {
    const AppConfig& config = GetAppConfig();
    const Account account = CurrentAccount();
    const std::string url = config.old_base_url + path;
    params["machinecode"] = config.machine_code;
    params["username"] = account.username;
    params["nonce"] = config.nonce;
    params["timestamp"] = Timestamp();
    // The full URL is signed but not sent.
    params["url"] = url;

    const std::string key = ToUpperAscii(Md5Hex(account.password));
    params["sign"] = ToUpperAscii(Md5Hex(BuildFormBody(params) + key));
    params.erase("url");
    LOG_INFO("postString:" << LoggedRequest(path, params));
    return Post(url, BuildSentBody(params), response);
}
