#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

// One network kitchen printer; `date` (creation time in seconds) identifies it.
class ChufangPrinter {
public:
    std::string date;
    std::string name;
    std::string ip;
    std::string guige;       // "58" or "80"
    std::string fendan;      // "1": one ticket per dish
    std::string fenlei;      // "1": only the dishes of the chosen categories
    std::string fenlei_ids;  // chosen categories' type_id values joined with ","
};

// One goods category of the shop.
class FoodType {
public:
    std::string name;
    std::string type_id;
};

void AddFoodType(std::string name, std::string type_id);
std::string GetFoodTypeName(const std::string& type_id);
std::vector<FoodType> GetFoodTypeList();
// Replaces the category list and map at once: a reader sees the old list or
// the new one. `known`: they are the server's.
void SetFoodTypes(std::vector<FoodType> types, bool known);
// Empties the category list and map; no category is known.
void ClearFoodTypes();
// True once a fetch's answer was usable (its list may be empty).
bool FoodTypesKnown();
// first: display names of the known chosen categories; second: their ids.
std::pair<std::string, std::string> ResolveFenleiIds(const std::string& fenlei_ids);
