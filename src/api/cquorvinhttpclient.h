#pragma once
#include <map>
#include <string>

// Signed HTTPS form posts to the vendor's API. All members are static and
// safe to call from several threads at once (each call has its own handle).
class CQuorvinHttpClient {
public:
    // Once at start-up, before any thread exists.
    static void GlobalInit();
    static void GlobalCleanup();

    // Sign `params` (plus the fields the client adds) and post them to the
    // login API or the order API below `path`. True when the exchange
    // completed, whatever the HTTP status; `response` holds the answer body.
    static bool RequestNew(std::string path, std::map<std::string, std::string> params,
                           std::string& response);
    static bool RequestOld(std::string path, std::map<std::string, std::string> params,
                           std::string& response);
    // The account every later request signs with. A request takes the
    // account once, when it starts.
    static void SetAccount(std::string username, std::string password);
    // True when the vendor accepted the current account; otherwise `errmsg`
    // holds the reason as UTF-8 text ("network failed!", "message 非法！" or
    // the vendor's message).
    static bool Login(std::string& errmsg);
    // The same check for another account, which becomes the current one only
    // once the vendor has accepted it: requests made meanwhile, or by workers
    // of the previous sign-in, keep signing with the previous account.
    static bool Login(const std::string& username, const std::string& password, std::string& errmsg);

private:
    static bool RequestNewAs(const std::string& username, const std::string& password,
                             const std::string& path, std::map<std::string, std::string> params,
                             std::string& response);
    static bool LoginAs(const std::string& username, const std::string& password, std::string& errmsg);
};
