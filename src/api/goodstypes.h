#pragma once

// Fetches the shop's categories from the API, replacing the known ones;
// true when the answer was usable. Stored printers are never changed by it:
// their category ids are only resolved to names for display.
bool FetchFoodTypes();
