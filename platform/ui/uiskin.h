#pragma once
// A skin read into memory: its elements with their attributes as the
// controls take them. A file's skin is kept with the text it was parsed from
// and parsed again only when that text changes, so that a list building a
// row per order parses its row skin once.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/uifont.h"

struct SkinElement {
    std::string tag;  // as written, for the log
    std::wstring cls;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    std::vector<SkinElement> children;
};

struct SkinFont {
    int id = 0;
    TFontInfo info;
    bool isDefault = false;
};

struct SkinDocument {
    // The values of a "Window" root element for the window's manager.
    std::vector<std::pair<std::string, std::wstring>> windowAttributes;
    std::vector<SkinFont> fonts;
    // The first control; null when the skin has none.
    std::unique_ptr<SkinElement> root;
};

namespace uiskin {

// `xml` as CDialogBuilder::Create takes it. `source` names it in the log. Null
// when it cannot be read or parsed, with the reason in `error`.
std::shared_ptr<const SkinDocument> Load(const std::wstring& xml, std::string* source, std::wstring* error);

}  // namespace uiskin
