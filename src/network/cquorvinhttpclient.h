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

    static bool RequestNew(std::string path, std::map<std::string, std::string> params,
                           std::string& response);
    static bool RequestOld(std::string path, std::map<std::string, std::string> params,
                           std::string& response);
    static void SetAccount(std::string username, std::string password);
    static bool Login(std::string& errmsg);
};
