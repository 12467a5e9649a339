#include "platform/ui/uidlgbuilder.h"

#include <pugixml.hpp>

#include <functional>
#include <map>
#include <memory>

#include "platform/os/log_hook.h"
#include "platform/ui/uiapp_qt.h"
#include "platform/ui/uiattr.h"
#include "platform/ui/uilib.h"

namespace {

using Factory = std::function<CControlUI*()>;

// The classes a skin may name without a builder callback.
const std::map<std::wstring, Factory>& BuiltinClasses() {
    static const std::map<std::wstring, Factory> classes = {
        {L"Control", [] { return new CControlUI; }},
        {L"Container", [] { return new CContainerUI; }},
        {L"VerticalLayout", [] { return new CVerticalLayoutUI; }},
        {L"HorizontalLayout", [] { return new CHorizontalLayoutUI; }},
        {L"TabLayout", [] { return new CTabLayoutUI; }},
        {L"List", [] { return new CListUI; }},
        {L"Label", [] { return new CLabelUI; }},
        {L"Text", [] { return new CTextUI; }},
        {L"Image", [] { return new CImageUI; }},
        {L"Button", [] { return new CButtonUI; }},
        {L"Option", [] { return new COptionUI; }},
        {L"CheckBox", [] { return new CCheckBoxUI; }},
        {L"Edit", [] { return new CEditUI; }},
        {L"Combo", [] { return new CComboUI; }},
        {L"ListLabelElement", [] { return new CListLabelElementUI; }},
    };
    return classes;
}

std::wstring Wide(const char* utf8) { return uiapp::FromQ(QString::fromUtf8(utf8)); }
std::string Narrow(const std::wstring& text) { return uiapp::ToQ(text).toStdString(); }

class Builder {
public:
    Builder(std::string source, IDialogBuilderCallback* callback, CPaintManagerUI* manager)
        : m_source(std::move(source)), m_callback(callback), m_manager(manager) {}

    CControlUI* Build(const pugi::xml_node& node) {
        const std::wstring cls = Wide(node.name());
        CControlUI* control = nullptr;
        auto builtin = BuiltinClasses().find(cls);
        if (builtin != BuiltinClasses().end()) {
            control = builtin->second();
        } else if (m_callback) {
            control = m_callback->CreateControl(cls.c_str());
        }
        if (!control) {
            QV_PLATFORM_LOG("skin " << m_source << ": unknown control class " << node.name() << ", skipped");
            return nullptr;
        }
        if (m_manager) control->SetManager(m_manager, nullptr, false);
        for (const pugi::xml_attribute& attr : node.attributes()) {
            control->SetAttribute(Wide(attr.name()), Wide(attr.value()));
        }
        auto* container = dynamic_cast<CContainerUI*>(control);
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (!container) {
                QV_PLATFORM_LOG("skin " << m_source << ": " << node.name() << " cannot hold " << child.name()
                                 << ", skipped");
                continue;
            }
            if (CControlUI* item = Build(child)) container->Add(item);
        }
        return control;
    }

    void ApplyWindow(const pugi::xml_node& window) {
        if (!m_manager) return;
        for (const pugi::xml_attribute& attr : window.attributes()) {
            const std::string name = attr.name();
            const std::wstring value = Wide(attr.value());
            if (name == "size") {
                SIZE sz = uiattr::ParseSize(value);
                m_manager->SetInitSize(sz.cx, sz.cy);
            } else if (name == "caption") {
                m_manager->SetCaptionRect(uiattr::ParseRect(value));
            } else if (name == "sizebox") {
                m_manager->SetSizeBox(uiattr::ParseRect(value));
            } else if (name == "roundcorner") {
                SIZE sz = uiattr::ParseSize(value);
                m_manager->SetRoundCorner(sz.cx, sz.cy);
            } else if (name == "mininfo") {
                SIZE sz = uiattr::ParseSize(value);
                m_manager->SetMinInfo(sz.cx, sz.cy);
            } else if (name == "maxinfo") {
                SIZE sz = uiattr::ParseSize(value);
                m_manager->SetMaxInfo(sz.cx, sz.cy);
            } else if (name == "textcolor") {
                m_manager->SetDefaultTextColor(uiattr::ParseColor(value));
            }
        }
        for (const pugi::xml_node& font : window.children("Font")) {
            TFontInfo info;
            info.sFontName = Wide(font.attribute("name").as_string("WenQuanYi Micro Hei"));
            info.iSize = font.attribute("size").as_int(13);
            info.bBold = font.attribute("bold").as_bool(false);
            info.bUnderline = font.attribute("underline").as_bool(false);
            info.bItalic = font.attribute("italic").as_bool(false);
            m_manager->AddFont(font.attribute("id").as_int(0), info, font.attribute("default").as_bool(false));
        }
    }

private:
    std::string m_source;
    IDialogBuilderCallback* m_callback;
    CPaintManagerUI* m_manager;
};

}  // namespace

CControlUI* CDialogBuilder::Create(const std::wstring& xml, IDialogBuilderCallback* pCallback,
                                   CPaintManagerUI* pManager, CControlUI* pParent) {
    m_sLastError.clear();
    pugi::xml_document doc;
    pugi::xml_parse_result result;
    std::string source;
    if (!xml.empty() && xml[0] == L'<') {
        source = "(inline)";
        const std::string text = Narrow(xml);
        result = doc.load_buffer(text.data(), text.size());
    } else {
        std::wstring path = xml;
        if (path.empty() || path[0] != L'/') path = CPaintManagerUI::GetResourcePath() + L"/" + xml;
        source = Narrow(xml);
        result = doc.load_file(Narrow(path).c_str());
    }
    if (!result) {
        m_sLastError = Wide(result.description());
        if (result.status != pugi::status_file_not_found && result.status != pugi::status_io_error) {
            m_sLastError += L" at offset " + std::to_wstring(result.offset);
        }
        QV_PLATFORM_LOG("skin " << source << " could not be loaded: " << Narrow(m_sLastError));
        return nullptr;
    }
    pugi::xml_node root = doc.document_element();
    Builder builder(source, pCallback, pManager);
    if (std::string(root.name()) == "Window") {
        builder.ApplyWindow(root);
        pugi::xml_node first;
        for (const pugi::xml_node& child : root.children()) {
            if (child.type() == pugi::node_element && std::string(child.name()) != "Font") {
                first = child;
                break;
            }
        }
        root = first;
    }
    if (!root) {
        m_sLastError = L"no control in the skin";
        QV_PLATFORM_LOG("skin " << source << " could not be loaded: no control in it");
        return nullptr;
    }
    CControlUI* control = builder.Build(root);
    if (!control) {
        m_sLastError = L"the root control class is unknown";
        return nullptr;
    }
    if (auto* parent = dynamic_cast<CContainerUI*>(pParent)) parent->Add(control);
    return control;
}

const std::wstring& CDialogBuilder::GetLastError() const { return m_sLastError; }
