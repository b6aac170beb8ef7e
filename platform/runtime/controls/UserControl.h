#pragma once

// The base of a control written on the runtime (the text box `txt`, the frame `Orvel`).
//
// A derived class declares its properties, methods and events once, in a static
// com::DispatchTable<Derived>, and hands it to this base; from that single declaration it gets
// dispatch by id and by name, its type description, default persistence of the properties marked
// persist(), and events (RaiseEvent) through a connection point and the container's site. It overrides
// the notifications it handles (InitProperties, ReadProperties, WriteProperties, Resize, Paint,
// AmbientChanged ...), and uses the surface services below (PropertyChanged, RaiseEvent, Ambient,
// Extender, ContainedControls, Line, Cls, hDC, TextWidth ...). Constituent controls (an edit
// field `Text1`, a picture box `Pic` ...) are added with add<TextBox>(u"Text1").
//
// Registration: see ControlModule.h (DllGetClassObject / DllRegisterServer in a few lines).

#include "platform/automation/ComObject.h"
#include "platform/automation/ConnectionPoint.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/DispatchTable.h"
#include "platform/automation/EventSource.h"
#include "platform/automation/TypeInfo.h"
#include "platform/automation/Variant.h"
#include "platform/core/Guid.h"
#include "platform/core/Result.h"
#include "platform/core/String.h"
#include "platform/core/WinTypes.h"
#include "platform/runtime/controls/Control.h"
#include "platform/runtime/controls/PropertyPageClass.h"
#include "platform/runtime/controls/ScaleMode.h"

#include <functional>
#include <memory>
#include <vector>

namespace fk::com {
class PropertyBag;
}

namespace fk::vb {

class ControlSite;
class UserControl;
class UserControlSurface;

// The interface by which a container recognises a runtime control among the objects a module
// creates (QueryInterface for it and call user_control()).
struct IUserControl : com::IUnknown {
    static constexpr com::IID iid{
        0x6B2D7E10, 0x3C4F, 0x4A51, {0x9E, 0x61, 0x2F, 0x10, 0x77, 0xC3, 0x5A, 0x01}};
    using Base = com::IUnknown;
    virtual UserControl* user_control() = 0;

protected:
    ~IUserControl() = default;
};

// What a user-control class is: its names and ids, for registration and type descriptions.
struct UserControlClassInfo {
    core::String library_name; // "Tessela"
    core::String class_name;   // "txt"
    core::CLSID clsid;
    core::IID dispatch_iid; // the _txt interface
    core::IID events_iid;   // the __txt interface
    core::Guid library_id;  // the type library
    bool container = false; // accepts child controls (a simple-frame container)
    // The property pages a designer shows for the class, in this order (PropertyPageClass.h).
    std::vector<PropertyPageClass> property_pages;
    core::String prog_id() const { return library_name + u"." + class_name; }
};

class UserControl
    : public com::ComObject<UserControl, com::IDispatch, com::IConnectionPointContainer, IUserControl> {
public:
    ~UserControl() override;
    // IDispatch, IConnectionPointContainer, IUserControl.
    com::HRESULT GetIDsOfNames(std::span<const std::u16string> names, com::DISPID* ids) override;
    com::HRESULT Invoke(com::DISPID id, com::WORD flags, com::DispParams& params, com::Variant* result,
                        com::ExcepInfo* excep) override;
    com::HRESULT GetTypeInfo(std::shared_ptr<const com::InterfaceDescription>* out) override;
    com::HRESULT FindConnectionPoint(const com::IID& events_iid, com::IConnectionPoint** out) override;
    UserControl* user_control() override { return this; }

    const UserControlClassInfo& class_info() const { return m_info; }
    // The events the class raises, as its declaration describes them.
    std::shared_ptr<const com::InterfaceDescription> events_description() const {
        return m_table.events_description();
    }
    // The type library of the class's module (its enumerations), when the module gives one.
    std::shared_ptr<const com::TypeLibrary> type_library() const { return m_type_library; }
    void set_type_library(std::shared_ptr<const com::TypeLibrary> library) { m_type_library = std::move(library); }
    // The name of a declared event, or "" for an unknown id.
    core::String event_name(com::DISPID id) const;

    // ---- Driven by the container (Form's site, tests) ----
    // Site first, then the window, then exactly one of init_new / load.
    // The part of building the control that can fail (Construct), run once: by the class factory,
    // or at the first siting of an object made directly. Its failure is the creation's.
    core::Status construct();
    core::Status set_site(ControlSite* site);
    ControlSite* site() const { return m_site; }
    core::Status create_surface(win::HWND parent, win::RECT pixel_rect);
    void destroy_surface();
    core::Status init_new();                  // InitProperties
    core::Status load(com::PropertyBag& bag); // ReadProperties, then Resize
    core::Status save(com::PropertyBag& bag); // WriteProperties
    core::Status ambient_changed(core::StringView name);
    // One of the control's access keys was pressed with Alt (AccessKeyPress with its character).
    core::Status access_key_press(std::int16_t key_ascii);
    core::Status show_surface(bool visible);            // Show once when first shown
    core::Status move_surface(win::RECT pixel_rect);    // Resize when the size changes
    core::Status set_size_twips(int width, int height); // likewise, in twips
    // Pointer input on the surface itself (not on a constituent or contained control), one step at a
    // time: a press, move or release at (x, y) pixels raises MouseDown, MouseMove or MouseUp with the
    // coordinates in the surface's scale; the click after a release raises Click, the second press
    // of a double click DblClick.
    core::Status surface_mouse(MouseAction action, std::int16_t button, std::int16_t shift, int x, int y);
    core::Status surface_click();
    core::Status surface_double_click();
    // The host repaints the surface: erased and Paint, unless AutoRedraw keeps its image.
    core::Status repaint();
    // The control's surface as a container of constituent (and, for a container, contained) controls.
    UserControlSurface& surface() { return *m_surface; }
    win::HWND hWnd() const;

protected:
    // table is the class's one declaration of its properties, methods and events
    // (com::DispatchTable<Derived>, built once), self the derived object (`this` of Derived) that
    // the table's entries are called on.
    UserControl(UserControlClassInfo info, const com::DispatchTableCore& table, void* self);

    // Sets up the constituents in ways that can fail (the constructor only adds them).
    virtual core::Status Construct() { return {}; }

    // ---- Notifications: override what the control handles ----
    virtual void Initialize() {}
    virtual core::Status InitProperties() { return {}; }
    // Default: the table's persisted properties (persist()), in their order.
    virtual core::Status ReadProperties(com::PropertyBag& bag);
    virtual core::Status WriteProperties(com::PropertyBag& bag);
    virtual void Terminate() {}
    virtual core::Status Resize() { return {}; }
    virtual core::Status Show() { return {}; }
    virtual core::Status Paint() { return {}; }
    virtual core::Status AccessKeyPress(std::int16_t /*KeyAscii*/) { return {}; }
    virtual core::Status AmbientChanged(const core::String& /*PropertyName*/) { return {}; }
    virtual core::Status Click() { return {}; }
    virtual core::Status DblClick() { return {}; }
    virtual core::Status MouseDown(std::int16_t /*Button*/, std::int16_t /*Shift*/, float /*X*/,
                                   float /*Y*/) {
        return {};
    }
    virtual core::Status MouseMove(std::int16_t /*Button*/, std::int16_t /*Shift*/, float /*X*/,
                                   float /*Y*/) {
        return {};
    }
    virtual core::Status MouseUp(std::int16_t /*Button*/, std::int16_t /*Shift*/, float /*X*/, float /*Y*/) {
        return {};
    }

public:
    // ---- Services (the control's own code calls these) ----
    // The host will save the control (marks the form changed).
    void PropertyChanged(core::StringView key);
    // Raises a declared event synchronously; by-reference arguments come back changed in args.
    core::Status RaiseEvent(com::DISPID id, std::vector<com::Variant>& args);
    core::Status RaiseEvent(com::DISPID id);

    // Ambient properties of the container. Font is a new font object with the container's font.
    core::Result<com::ComPtr<com::IDispatch>> Ambient_Font();
    core::String Ambient_DisplayName();
    bool Ambient_UserMode();
    std::uint32_t Ambient_BackColor();
    core::Result<com::Variant> Ambient(core::StringView name);

    // The extender; a member it lacks fails with error 438.
    com::IDispatch* Extender();
    core::Result<com::Variant> Extender_property(core::StringView name);
    core::Status Extender_put(core::StringView name, com::Variant value);
    core::Result<com::ComPtr<com::IDispatch>> Extender_Parent();

    // The keys that, pressed with Alt anywhere on the form, reach AccessKeyPress: letters and digits,
    // matched without regard to case.
    const core::String& AccessKeys() const;
    void set_AccessKeys(core::String keys);
    bool has_access_key(char16_t key) const;

    // The controls placed inside this container control, direct children only, in the host's order.
    core::Result<std::vector<com::ComPtr<com::IDispatch>>> ContainedControls();

    // Constituent controls on the surface.
    template <typename T>
    T& add(core::String name) {
        auto control = std::make_unique<T>(std::move(name));
        T& ref = *control;
        add_constituent(std::move(control));
        return ref;
    }

    // Surface size in twips (the extender's Width/Height) and inner scale.
    int Width() const;
    int Height() const;
    core::Status set_Width(int twips);
    core::Status set_Height(int twips);
    ScaleMode scale_mode() const;
    void set_ScaleMode(ScaleMode mode);
    double ScaleWidth() const;
    double ScaleHeight() const;

    // Drawing on the surface (in scale units). With AutoRedraw the drawing persists across repaints.
    std::uint32_t BackColor() const;
    core::Status set_BackColor(std::uint32_t colour);
    std::uint32_t ForeColor() const;
    core::Status set_ForeColor(std::uint32_t colour);
    bool AutoRedraw() const;
    void set_AutoRedraw(bool value);
    int DrawWidth() const;
    core::Status set_DrawWidth(int width);
    core::Status Line(double x1, double y1, double x2, double y2, std::int64_t colour = -1);
    core::Status Cls();
    core::Status Refresh();
    win::HDC hDC();
    core::Status set_FontName(core::String face);
    core::Status set_FontSize(double points);
    double FontSize() const;
    core::Result<double> TextWidth(core::StringView text);
    core::Result<double> TextHeight(core::StringView text);

protected:
    // Notifications above are protected; everything the derived class may call is public.

private:
    friend class UserControlSurface;
    void add_constituent(std::unique_ptr<Control> control);
    void* query_extra(const com::IID& iid) override;

    struct Members;
    UserControlClassInfo m_info;
    const com::DispatchTableCore& m_table;
    std::shared_ptr<const com::TypeLibrary> m_type_library;
    void* m_self;
    std::unique_ptr<Members> m_members;
    std::unique_ptr<UserControlSurface> m_surface;
    com::EventSource m_events;
    ControlSite* m_site = nullptr;
};

} // namespace fk::vb
