#include "api/goodstypes.h"

#include <rapidjson/document.h>

#include <string>
#include <utility>
#include <vector>

#include "api/cquorvinhttpclient.h"
#include "base/loginit.h"
#include "helper/personaldatamask.h"
#include "print/settings/chufangprinter.h"

FoodTypesAnswer RequestFoodTypes() {
    FoodTypesAnswer answer;
    std::string response;
    CQuorvinHttpClient::RequestOld("/goodstype/getgoodstypelist", {}, response);

    rapidjson::Document document;
    // Iterative: no nesting depth the server sends can exhaust the stack.
    if (document.Parse<rapidjson::kParseIterativeFlag>(response.data(), response.size()).HasParseError()) {
        LOG_INFO("parse response error!");
        return answer;
    }
    if (!document.IsObject() || !document.HasMember("errcode") || !document.HasMember("errmsg") ||
        !document.HasMember("data") || !document["errcode"].IsInt()) {
        LOG_INFO("json error!");
        return answer;
    }
    if (document["errcode"].GetInt() != 0) {
        const rapidjson::Value& errmsg = document["errmsg"];
        LOG_INFO("response failed! message:" << MaskPersonalData(errmsg.IsString() ? errmsg.GetString() : ""));
        return answer;
    }
    const rapidjson::Value& data = document["data"];
    if (!data.IsObject() || !data.HasMember("goods_types") || !data["goods_types"].IsArray()) {
        LOG_INFO("json error!");
        return answer;
    }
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
        answer.types.push_back(FoodType{std::string(name->value.GetString(), name->value.GetStringLength()), std::move(id)});
    }
    answer.usable = true;
    return answer;
}

void KeepFoodTypes(FoodTypesAnswer answer) {
    SetFoodTypes(answer.usable ? std::move(answer.types) : std::vector<FoodType>(), answer.usable);
}

bool FetchFoodTypes() {
    FoodTypesAnswer answer = RequestFoodTypes();
    const bool usable = answer.usable;
    KeepFoodTypes(std::move(answer));
    return usable;
}
