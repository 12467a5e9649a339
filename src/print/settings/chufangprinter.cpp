/*
 * Keeps the food categories in memory, as an ordered list and as a map from id to name, and turns
 * id strings into names. One mutex guards both and the known flag, so a reader sees the list, map
 * and flag of a single update.
 */
#include "print/settings/chufangprinter.h"

#include <mutex>

#include "helper/cdovatrekstring.h"

namespace {

// Marks an unknown id, so that an empty category name remains a valid answer.
const char kNotFound[] = "quorvin_not_found_xxx";

// Kept by the window's thread from a category fetch's answer, read by the
// windows.
std::mutex g_food_types_mutex;
std::vector<FoodType> g_food_type_list;
std::map<std::string, std::string> g_food_type_map;
// The last fetch's answer was usable: the names above are the server's.
bool g_food_types_known = false;

}  // namespace

void SetFoodTypes(std::vector<FoodType> types, bool known) {
    // Built before locking to keep the lock short. For a repeated id the last name wins in the
    // map, while the list keeps both entries.
    std::map<std::string, std::string> map;
    for (const FoodType& type : types) map[type.type_id] = type.name;
    std::lock_guard<std::mutex> lock(g_food_types_mutex);
    g_food_type_list = std::move(types);
    g_food_type_map = std::move(map);
    g_food_types_known = known;
}

void AddFoodType(std::string name, std::string type_id) {
    std::lock_guard<std::mutex> lock(g_food_types_mutex);
    // The map copies both strings before they are moved into the list.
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
        // GetFoodTypeName takes the mutex itself, and std::mutex is not recursive, so it must not
        // be held here. Unknown ids drop out: if 9 is unknown, 3,9,7 gives the ids 3,7.
        const std::string name = GetFoodTypeName(piece);
        if (name == kNotFound) continue;
        names += name + "  ";
        ids += piece + ",";
    }
    if (!names.empty()) names.pop_back();
    if (!ids.empty()) ids.pop_back();
    return {names, ids};
}
