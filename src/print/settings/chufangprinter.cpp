#include "print/settings/chufangprinter.h"

#include <rapidjson/document.h>

#include <mutex>

#include "helper/cdovatrekstring.h"
#include "helper/personaldatamask.h"
#include "base/loginit.h"
#include "api/cquorvinhttpclient.h"

namespace {

const char kNotFound[] = "quorvin_not_found_xxx";

// Filled by the window's category fetch on a worker, read by the window and
// the kitchen printing workers.
std::mutex g_food_types_mutex;
std::vector<FoodType> g_food_type_list;
std::map<std::string, std::string> g_food_type_map;
// The last fetch's answer was usable: the names above are the server's.
bool g_food_types_known = false;

void SetFoodTypes(std::vector<FoodType> types, bool known) {
    std::map<std::string, std::string> map;
    for (const FoodType& type : types) map[type.type_id] = type.name;
    std::lock_guard<std::mutex> lock(g_food_types_mutex);
    g_food_type_list = std::move(types);
    g_food_type_map = std::move(map);
    g_food_types_known = known;
}

}  // namespace

void AddFoodType(std::string name, std::string type_id) {
    std::lock_guard<std::mutex> lock(g_food_types_mutex);
    g_food_type_map[type_id] = name;
    g_food_types_known = true;
    g_food_type_list.push_back(FoodType{std::move(name), std::move(type_id)});
}

std::string GetFoodTypeName(const std::string& type_id) {
    std::lock_guard<std::mutex> lock(g_food_types_mutex);
    auto found = g_food_type_map.find(type_id);
    return found == g_food_type_map.end() ? kNotFound : found->second;
}

std::vector<FoodType> GetFoodTypeList() {
    std::lock_guard<std::mutex> lock(g_food_types_mutex);
    return g_food_type_list;
}

void ClearFoodTypes() { SetFoodTypes({}, false); }

bool FoodTypesKnown() {
    std::lock_guard<std::mutex> lock(g_food_types_mutex);
    return g_food_types_known;
}

std::pair<std::string, std::string> ResolveFenleiIds(const std::string& fenlei_ids) {
    std::string names;
    std::string ids;
    for (const std::string& piece : CDovatrekString::Split(fenlei_ids, ",")) {
        const std::string name = GetFoodTypeName(piece);
        if (name == kNotFound) continue;
        names += name + "  ";
        ids += piece + ",";
    }
    if (!names.empty()) names.pop_back();
    if (!ids.empty()) ids.pop_back();
    return {names, ids};
}

bool FetchFoodTypes() {
    // The answer replaces what an earlier fetch brought, all at once: a window
    // reading the list meanwhile sees the old one or the new one. An unusable
    // answer leaves none known (it may be another shop's sign-in).
    std::string response;
    CQuorvinHttpClient::RequestOld("/goodstype/getgoodstypelist", {}, response);

    rapidjson::Document document;
    // Iterative: no nesting depth the server sends can exhaust the stack.
    if (document.Parse<rapidjson::kParseIterativeFlag>(response.data(), response.size()).HasParseError()) {
        LOG_INFO("parse response error!");
        ClearFoodTypes();
        return false;
    }
    if (!document.IsObject() || !document.HasMember("errcode") || !document.HasMember("errmsg") ||
        !document.HasMember("data") || !document["errcode"].IsInt()) {
        LOG_INFO("json error!");
        ClearFoodTypes();
        return false;
    }
    if (document["errcode"].GetInt() != 0) {
        const rapidjson::Value& errmsg = document["errmsg"];
        LOG_INFO("response failed! message:" << MaskPersonalData(errmsg.IsString() ? errmsg.GetString() : ""));
        ClearFoodTypes();
        return false;
    }
    const rapidjson::Value& data = document["data"];
    if (!data.IsObject() || !data.HasMember("goods_types") || !data["goods_types"].IsArray()) {
        LOG_INFO("json error!");
        ClearFoodTypes();
        return false;
    }
    std::vector<FoodType> types;
    for (const rapidjson::Value& element : data["goods_types"].GetArray()) {
        // An element without a name and an id names no usable category.
        if (!element.IsObject()) continue;
        auto type_id = element.FindMember("type_id");
        auto name = element.FindMember("name");
        if (type_id == element.MemberEnd() || name == element.MemberEnd() || !name->value.IsString()) continue;
        std::string id;
        if (type_id->value.IsString()) {
            id.assign(type_id->value.GetString(), type_id->value.GetStringLength());
        } else if (type_id->value.IsInt64()) {
            // Orders carry the id as text; a server that sends it as a number means the same id.
            id = std::to_string(type_id->value.GetInt64());
        } else {
            continue;
        }
        types.push_back(FoodType{std::string(name->value.GetString(), name->value.GetStringLength()), std::move(id)});
    }
    SetFoodTypes(std::move(types), true);
    return true;
}
