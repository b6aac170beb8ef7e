/*
 * Turns the module's list of control classes into the registry entries and class factories behind
 * its entry points. registrations() and library_registration() build the same class and
 * type-library records for both register_server and unregister_server, so both walk identical
 * entries. get_class_object looks for a class id among the controls first and then among their
 * property pages. Every factory and object it makes is created in m_life, which can_unload_now
 * reads.
 */
#include "platform/runtime/controls/ControlModule.h"

#include "platform/automation/Registration.h"
#include "platform/runtime/controls/PropertyPage.h"

namespace fk::vb {

namespace {

// Each control class is followed by its property pages, so a class with two pages yields three
// entries. Every entry carries module_address, from which registration locates the module's own
// path.
std::vector<com::ClassRegistration> registrations(const std::vector<ControlModule::Class>& classes,
                                                  const std::optional<TypeLibraryInfo>& library,
                                                  const void* module_address) {
    std::vector<com::ClassRegistration> out;
    for (const auto& c : classes) {
        com::ClassRegistration r;
        r.clsid = c.info.clsid;
        r.progid = c.info.prog_id();
        // Without a user type name, the ProgID doubles as the name shown to users.
        r.user_type_name = c.user_type_name.empty() ? c.info.prog_id() : c.user_type_name;
        r.module_address = module_address;
        r.flags = com::ClassFlags::Control;
        // A container control is flagged SimpleFrame in addition to Control.
        if (c.info.container) r.flags = r.flags | com::ClassFlags::SimpleFrame;
        if (library) {
            r.type_library = library->libid;
            r.type_library_major = library->major;
            r.type_library_minor = library->minor;
        }
        out.push_back(std::move(r));
        // The class's property pages: classes of the module that a designer creates by class id.
        for (const auto& page : c.info.property_pages) {
            // Pages get no flags and no type library. Their ProgID joins the library name and the
            // page's class name with a dot, so "Tessela" and "General" give "Tessela.General".
            com::ClassRegistration p;
            p.clsid = page.clsid;
            p.progid = c.info.library_name + u"." + page.class_name;
            p.user_type_name = page.class_name;
            p.module_address = module_address;
            out.push_back(std::move(p));
        }
    }
    return out;
}

std::optional<com::TypeLibraryRegistration>
library_registration(const std::optional<TypeLibraryInfo>& library, const void* module_address) {
    // Without library information no type library is registered, and the register calls receive
    // nullopt.
    if (!library) return std::nullopt;
    return com::TypeLibraryRegistration{library->libid, library->major, library->minor, library->name,
                                        module_address};
}

} // namespace

ControlModule::ControlModule(std::vector<Class> classes, std::optional<TypeLibraryInfo> library)
    : m_classes(std::move(classes)), m_library(std::move(library)) {}

core::HRESULT ControlModule::register_server(const void* module_address) const {
    auto classes = registrations(m_classes, m_library, module_address);
    return com::register_server(library_registration(m_library, module_address), classes);
}

core::HRESULT ControlModule::unregister_server(const void* module_address) const {
    auto classes = registrations(m_classes, m_library, module_address);
    return com::unregister_server(library_registration(m_library, module_address), classes);
}

core::HRESULT ControlModule::get_class_object(const core::CLSID& clsid, const core::IID& iid, void** out) {
    // *out is cleared first, so an unknown class id leaves the caller a null pointer.
    if (!out) return core::E_POINTER;
    *out = nullptr;
    for (const auto& c : m_classes) {
        if (c.info.clsid != clsid) continue;
        // The factory copies the create function and captures this, so the module must outlive
        // every factory it hands out. The description function is called once for each object
        // created.
        auto create = c.create;
        auto description = m_library ? m_library->description : nullptr;
        auto factory = com::ClassFactory::create(
            m_life, [this, create, description]() -> core::Result<com::ComPtr<com::IUnknown>> {
                auto object = FK_TRY(create(m_life));
                if (description) {
                    // Only objects that answer IUserControl receive the type library description;
                    // any other object is returned as made.
                    if (auto control = object.query<IUserControl>())
                        control->user_control()->set_type_library(description());
                }
                return object;
            });
        return factory->QueryInterface(iid, out);
    }
    // Control class ids are searched before every class's property pages, and the first match
    // wins.
    for (const auto& c : m_classes)
        for (const auto& page : c.info.property_pages) {
            if (page.clsid != clsid) continue;
            auto create = page.create;
            auto factory = com::ClassFactory::create(
                m_life, [this, create]() -> core::Result<com::ComPtr<com::IUnknown>> {
                    auto made = FK_TRY(create());
                    // The page is wrapped in a PropertyPageObject counted in the same module life
                    // as the controls.
                    auto object = com::make_com_in<PropertyPageObject>(m_life, std::move(made));
                    return com::ComPtr<com::IUnknown>(object->unknown());
                });
            return factory->QueryInterface(iid, out);
        }
    // Neither a control nor a page has this class id.
    return core::CLASS_E_CLASSNOTAVAILABLE;
}

core::HRESULT ControlModule::can_unload_now() const {
    // Answers from the life in which every factory and object above was made.
    return com::can_unload_now(m_life);
}

} // namespace fk::vb
