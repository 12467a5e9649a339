#pragma once
#include <vector>

#include "print/settings/chufangprinter.h"

// The shop's categories as the API answered them. Asking keeps nothing, so
// a worker asks and the window's thread keeps the answer.
struct FoodTypesAnswer {
    bool usable = false;
    std::vector<FoodType> types;
};
FoodTypesAnswer RequestFoodTypes();
// Makes the answer's categories the known ones, all at once: a window
// reading the list meanwhile sees the old one or the new one. An unusable
// answer leaves none known (it may be another shop's sign-in). Stored
// printers are never changed by it: their category ids are only resolved to
// names for display.
void KeepFoodTypes(FoodTypesAnswer answer);
// Asks and keeps in one go; true when the answer was usable.
bool FetchFoodTypes();
