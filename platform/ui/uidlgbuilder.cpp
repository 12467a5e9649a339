#include "platform/ui/uidlgbuilder.h"

#include <functional>
#include <map>
#include <memory>

#include "platform/os/log_hook.h"
#include "platform/ui/uiattr.h"
#include "platform/ui/uibutton.h"
#include "platform/ui/uicombo.h"
#include "platform/ui/uicontainer.h"
#include "platform/ui/uiedit.h"
#include "platform/ui/uiimage.h"
#include "platform/ui/uilabel.h"
#include "platform/ui/uilist.h"
#include "platform/ui/uimanager.h"
#include "platform/ui/uioption.h"
#include "platform/ui/uiskin.h"
#include "platform/ui/uitext.h"

namespace {

using Factory = std::function<CControlUI*()>;

// The classes a skin may name without a builder callback.
const std::map<std::wstring, Factory>& BuiltinClasses() {
    // Filled once, on the first call, and shared by later ones. Running a factory makes a new
    // control, which belongs to whoever ran it.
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

std::string Narrow(const std::wstring& text) { return uitext::ToUtf8(text); }

// Carries what one Create call needs at every level of the recursion. The callback and the manager
// are borrowed and may be null; the source is there to name the skin in log messages.
class Builder {
public:
    Builder(std::string source, IDialogBuilderCallback* callback, CPaintManagerUI* manager)
        : m_source(std::move(source)), m_callback(callback), m_manager(manager) {}

    // Calls itself for the children, so the nesting of the XML becomes the nesting of the
    // controls. Null means this element's class is unknown; its children are then never looked at.
    CControlUI* Build(const SkinElement& element) {
        CControlUI* control = nullptr;
        auto builtin = BuiltinClasses().find(element.cls);
        if (builtin != BuiltinClasses().end()) {
            control = builtin->second();
        } else if (m_callback) {
            // Asked only after the built-in lookup failed, so a callback cannot replace a built-in
            // class such as "Button".
            control = m_callback->CreateControl(element.cls.c_str());
        }
        if (!control) {
            QV_PLATFORM_LOG("skin " << m_source << ": unknown control class " << element.tag << ", skipped");
            return nullptr;
        }
        // The manager has to be set before the attributes, since setters may use it: an Edit
        // passes its changes on to the native field through m_pManager. No parent is given here;
        // that link is left to Add.
        if (m_manager) control->SetManager(m_manager, nullptr, false);
        for (const auto& attr : element.attributes) control->SetAttribute(attr.first, attr.second);
        auto* container = dynamic_cast<CContainerUI*>(control);
        for (const SkinElement& child : element.children) {
            if (!container) {
                QV_PLATFORM_LOG("skin " << m_source << ": " << element.tag << " cannot hold " << child.tag
                                 << ", skipped");
                continue;
            }
            // The child arrives with its whole subtree built. A null child was logged by the
            // nested call, and its siblings are still built.
            if (CControlUI* item = Build(child)) container->Add(item);
        }
        return control;
    }

    // Passes the skin's window attributes and fonts to the manager; without a manager they are
    // dropped. A name that matches no branch is ignored silently.
    void ApplyWindow(const SkinDocument& skin) {
        if (!m_manager) return;
        for (const auto& attr : skin.windowAttributes) {
            const std::string& name = attr.first;
            const std::wstring& value = attr.second;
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
        for (const SkinFont& font : skin.fonts) m_manager->AddFont(font.id, font.info, font.isDefault);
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
    std::string source;
    const std::shared_ptr<const SkinDocument> skin = uiskin::Load(xml, &source, &m_sLastError);
    if (!skin) {
        QV_PLATFORM_LOG("skin " << source << " could not be loaded: " << Narrow(m_sLastError));
        return nullptr;
    }
    Builder builder(source, pCallback, pManager);
    // Runs before the root check, so a skin with window settings but no control still changes the
    // manager even though Create then returns null.
    builder.ApplyWindow(*skin);
    if (!skin->root) {
        m_sLastError = L"no control in the skin";
        QV_PLATFORM_LOG("skin " << source << " could not be loaded: no control in it");
        return nullptr;
    }
    CControlUI* control = builder.Build(*skin->root);
    if (!control) {
        m_sLastError = L"the root control class is unknown";
        return nullptr;
    }
    // A pParent that is null or not a container is passed over without an error: the tree is
    // returned unattached, for the caller to place or delete.
    if (auto* parent = dynamic_cast<CContainerUI*>(pParent)) parent->Add(control);
    return control;
}

const std::wstring& CDialogBuilder::GetLastError() const { return m_sLastError; }
