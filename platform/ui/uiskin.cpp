/*
 * Turns skin XML, given inline or as a file, into a SkinDocument of plain strings and elements
 * that no longer depends on pugixml. Load is the way in: it gets the text, has pugixml parse it
 * and passes the tree to ReadDocument, which takes out the window attributes and fonts and has
 * ReadElement copy the controls. Skins from files are shared through the static map behind
 * FileCache, keyed by path, while inline skins are parsed on each call.
 */
#include "platform/ui/uiskin.h"

#include <pugixml.hpp>

#include <fstream>
#include <map>
#include <sstream>

#include "platform/ui/uimanager.h"
#include "platform/ui/uitext.h"

namespace {

std::wstring Wide(const char* utf8) { return uitext::FromUtf8(utf8); }
std::string Narrow(const std::wstring& text) { return uitext::ToUtf8(text); }

// Copies a node and its subtree depth first, keeping attributes and children in document order.
// Text and comments between the elements are skipped.
SkinElement ReadElement(const pugi::xml_node& node) {
    SkinElement element;
    element.tag = node.name();
    element.cls = Wide(node.name());
    for (const pugi::xml_attribute& attr : node.attributes()) {
        element.attributes.emplace_back(Wide(attr.name()), Wide(attr.value()));
    }
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element) element.children.push_back(ReadElement(child));
    }
    return element;
}

std::shared_ptr<SkinDocument> ReadDocument(const pugi::xml_document& doc) {
    auto skin = std::make_shared<SkinDocument>();
    pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) == "Window") {
        for (const pugi::xml_attribute& attr : root.attributes()) {
            skin->windowAttributes.emplace_back(attr.name(), Wide(attr.value()));
        }
        for (const pugi::xml_node& font : root.children("Font")) {
            SkinFont entry;
            entry.id = font.attribute("id").as_int(0);
            entry.info.sFontName = Wide(font.attribute("name").as_string("WenQuanYi Micro Hei"));
            entry.info.iSize = font.attribute("size").as_int(13);
            entry.info.bBold = font.attribute("bold").as_bool(false);
            entry.info.bUnderline = font.attribute("underline").as_bool(false);
            entry.info.bItalic = font.attribute("italic").as_bool(false);
            entry.isDefault = font.attribute("default").as_bool(false);
            skin->fonts.push_back(entry);
        }
        // The first element that is not a Font becomes the root control. With the children Font,
        // VerticalLayout and Label it is VerticalLayout, and Label is left out.
        pugi::xml_node first;
        for (const pugi::xml_node& child : root.children()) {
            if (child.type() == pugi::node_element && std::string(child.name()) != "Font") {
                first = child;
                break;
            }
        }
        root = first;
    }
    // A Window holding only fonts leaves an empty node here, and skin->root stays null.
    if (root) skin->root = std::make_unique<SkinElement>(ReadElement(root));
    return skin;
}

std::wstring ParseError(const pugi::xml_parse_result& result) {
    std::wstring error = Wide(result.description());
    // The offset counts into parsed text, so it is left out when no text could be read.
    if (result.status != pugi::status_file_not_found && result.status != pugi::status_io_error) {
        error += L" at offset " + std::to_wstring(result.offset);
    }
    return error;
}

// The text of a file; false with pugixml's status when it cannot be read.
bool ReadFile(const std::string& path, std::string* text, pugi::xml_parse_status* status) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *status = pugi::status_file_not_found;
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        *status = pugi::status_io_error;
        return false;
    }
    *text = content.str();
    return true;
}

// The skin last read from a file, kept with the text it came from.
struct CachedSkin {
    std::string text;
    std::shared_ptr<const SkinDocument> skin;
};

std::map<std::string, CachedSkin>& FileCache() {
    static std::map<std::string, CachedSkin> cache;
    return cache;
}

}  // namespace

namespace uiskin {

std::shared_ptr<const SkinDocument> Load(const std::wstring& xml, std::string* source, std::wstring* error) {
    pugi::xml_document doc;
    // Only an opening angle bracket as the very first character marks inline XML; with a space
    // before it the string is taken for a path.
    if (!xml.empty() && xml[0] == L'<') {
        *source = "(inline)";
        const std::string text = Narrow(xml);
        const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
        if (!result) {
            *error = ParseError(result);
            return nullptr;
        }
        return ReadDocument(doc);
    }
    std::wstring wpath = xml;
    if (wpath.empty() || wpath[0] != L'/') wpath = CPaintManagerUI::GetResourcePath() + L"/" + xml;
    *source = Narrow(xml);
    const std::string path = Narrow(wpath);
    auto& cache = FileCache();
    std::string text;
    pugi::xml_parse_result result;
    if (!ReadFile(path, &text, &result.status)) {
        // A file that cannot be read or parsed loses its entry, so it is parsed afresh once it is
        // good again.
        cache.erase(path);
        *error = ParseError(result);
        return nullptr;
    }
    // Reading a skin costs little; parsing it is what a list of rows repeats.
    auto it = cache.find(path);
    // The whole text is compared rather than a time stamp or size. Callers with equal text share
    // one document, hence the const.
    if (it != cache.end() && it->second.text == text) return it->second.skin;
    result = doc.load_buffer(text.data(), text.size());
    if (!result) {
        cache.erase(path);
        *error = ParseError(result);
        return nullptr;
    }
    std::shared_ptr<const SkinDocument> skin = ReadDocument(doc);
    // The text can be moved because load_buffer parsed its own copy. Whoever still holds a
    // replaced skin keeps it alive through the shared_ptr.
    cache[path] = CachedSkin{std::move(text), skin};
    return skin;
}

}  // namespace uiskin
