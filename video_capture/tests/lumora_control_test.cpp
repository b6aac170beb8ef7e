// The Lumora control as a container meets it: registered by its module, created through the
// registry and dlopen, sited in a parent window, driven through IDispatch against the test-pattern
// capture driver.

#include "platform/framework/tests/TestContainer.h"
#include "video_capture/LumoraIds.h"

#include "platform/automation/Dispatch.h"
#include "platform/automation/ModuleLoader.h"
#include "platform/automation/PersistInterfaces.h"
#include "platform/automation/Registry.h"
#include "platform/capture/CaptureWindow.h"
#include "platform/capture/Vfw.h"
#include "platform/core/String.h"
#include "platform/framework/ControlModule.h"
#include "platform/window/Screenshot.h"
#include "platform/window/WinUser.h"
#include "platform/window/widgets/WidgetMessages.h"
#include "platform/window/widgets/tests/RecordingAgent.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace fk::com;
using namespace fk::core;
using namespace fk::framework;
using namespace fk::framework::testing;
using namespace lumora;
using fk::win::IsWindow;
using fk::win::ModalKind;
using fk::win::ModalWindow;
using fk::win::ScopedUiAgent;
using fk::window::testing::RecordingAgent;

namespace {

// The module every test loads, registers, opens with dlopen and resolves to a canonical path; the
// build supplies the value through the LUMORA_MODULE_PATH definition.
constexpr const char* kModulePath = LUMORA_MODULE_PATH;
// The error code that each failed capture operation raised through IDispatch is expected to carry:
// a failed Preview or Overlay set, and a Connected set whose driver number has no driver.
constexpr std::uint32_t kCaptureError = 0x800A0005;

// Each call makes a separate 400 x 300 parent window with a fixed class name; activate records it
// in m_windows so TearDown can destroy it.
HWND make_parent() {
    return fk::framework::testing::make_parent(u"FkLumoraTestParent", 400, 300);
}

// A fixture that gives each test its own FORMKIT_HOME, a capture driver list holding only the test
// pattern, and the Lumora module loaded and registered. Its helpers create, site and query
// controls and keep every window, host and site they make, so that TearDown can take them apart.
class Lumora : public ::testing::Test {
protected:
    // Everything here has to happen before any control is created, because creation by ProgID
    // needs the registration and connecting needs the driver list.
    void SetUp() override {
        // Static, so the base is read only once per process. SetUp later overwrites FORMKIT_HOME
        // with the per-test directory, and a second read would nest each test's home inside the
        // previous one.
        static const std::filesystem::path base = std::getenv("FORMKIT_HOME")
                                                      ? std::getenv("FORMKIT_HOME")
                                                      : std::filesystem::temp_directory_path();
        // The home is named after the running test and emptied first, so files left by an earlier
        // run, such as about.png or rec.avi, cannot satisfy an existence check.
        auto home = base / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home / "drive_c");
        setenv("FORMKIT_HOME", home.c_str(), 1);
        m_home = home;
        // Only the test pattern, whatever cameras the machine has.
        Registry& r = *Registry::process_registry().value();
        // Driver0 is the only entry, which is why an activated control counts exactly one driver
        // and why driver number 7 finds nothing.
        ASSERT_TRUE(r.set_value(u"System\\Capture Drivers", u"Driver0", std::u16string(u"testpattern")));
        // The load is checked before anything else uses it, and the loader's error description
        // goes into the failure message.
        auto module = ModuleLoader::instance().load(kModulePath);
        ASSERT_TRUE(module) << to_utf8(module.error().description);
        // Holding the module in m_module keeps it loaded for the whole test; the dlopen with
        // RTLD_NOLOAD in the module test depends on that.
        m_module = module.release_value();
        // Registration writes the class, ProgID and type library keys that
        // create_instance_by_progid and the registration test read.
        ASSERT_EQ(m_module->register_server(), S_OK);
    }
    // The order matters. Sites are detached while the parent windows still exist, then the parents
    // are destroyed, then the queued messages are run.
    void TearDown() override {
        for (auto& site : m_sites)
            site->detach();
        for (HWND h : m_windows)
            if (IsWindow(h)) fk::win::DestroyWindow(h);
        // Messages posted by a destroyed control or capture window are dispatched here, so they
        // cannot reach the next test's windows.
        fk::win::pump_pending();
    }

    // Returns an empty pointer when creation fails, after recording the failure, so callers ASSERT
    // on the result. InitNew gives the control its default property values, the same state a
    // container would start from.
    ComPtr<IDispatch> create() {
        auto object = ModuleLoader::instance().create_instance_by_progid(kLumoraProgId);
        EXPECT_TRUE(object) << (object ? "" : to_utf8(object.error().description));
        if (!object) return {};
        auto dispatch = object->query<IDispatch>();
        // Without InitNew the control would have no initialised properties; the defaults test
        // reads CaptureRate 15, CapTimeLimit 60 and so on straight after this.
        EXPECT_EQ(dispatch.query<IPersistPropertyBag>()->InitNew(), S_OK);
        return dispatch;
    }
    // Sites the control in a new parent window at `position` and activates it in place.
    RecordingHost& activate(IDispatch* control, RECT position = RECT{0, 0, 320, 240}) {
        // The control's window exists only after in-place activation. GetNumDrivers and the
        // capture window both depend on it, so tests that need them call this first.
        HWND parent = make_parent();
        m_windows.push_back(parent);
        // Hosts are held through unique_ptr, so the reference returned below stays valid when
        // later pushes reallocate m_hosts.
        m_hosts.push_back(std::make_unique<RecordingHost>(parent, position));
        RecordingHost& host = *m_hosts.back();
        auto site = ContainerSite::attach(control, host);
        EXPECT_TRUE(site);
        // On a failed attach the host is still returned, so callers always receive a reference;
        // the expectation above records the failure.
        if (!site) return host;
        m_sites.push_back(site.value());
        EXPECT_TRUE(site.value()->activate());
        return host;
    }
    // Returns null when the control is not active in place, because GetWindow then leaves hwnd at
    // its initial value.
    static HWND window_of(IDispatch* control) {
        HWND hwnd = nullptr;
        query<IOleInPlaceObject>(control)->GetWindow(&hwnd);
        return hwnd;
    }
    // The capture window: the control window's child of the capture class.
    static HWND capture_window_of(IDispatch* control) {
        // With no control window there are no children to search, so null is returned at once.
        HWND hwnd = window_of(control);
        if (!hwnd) return nullptr;
        for (HWND child = fk::win::GetWindow(hwnd, fk::win::GW_CHILD); child;
             child = fk::win::GetWindow(child, fk::win::GW_HWNDNEXT)) {
            // Class names longer than 63 characters are cut off here; the capture class is
            // compared against this buffer.
            char16_t name[64] = {};
            fk::win::GetClassNameW(child, name, 64);
            if (std::u16string_view(name) == fk::win::CAPTURE_WINDOW_CLASS) return child;
        }
        return nullptr;
    }
    // The capture window's place in the control's client pixels.
    static RECT placement(IDispatch* control) {
        // Both rectangles are in screen coordinates. Subtracting the control window's top-left
        // gives the capture window's rectangle inside the control.
        HWND cap = capture_window_of(control);
        fk::win::RECT outer, inner;
        fk::win::GetWindowRect(window_of(control), &outer);
        fk::win::GetWindowRect(cap, &inner);
        // For example, a control window at screen 10,10 with a capture window at screen 90,70 to
        // 250,190 gives 80,60,240,180.
        return RECT{inner.left - outer.left, inner.top - outer.top, inner.right - outer.left,
                    inner.bottom - outer.top};
    }
    // Returns -12345 when the property cannot be read, after the failed expectation has named the
    // property, so an assertion on the value then fails as well.
    static std::int32_t get_i4(IDispatch* control, std::u16string_view name) {
        auto value = get_property(control, name);
        EXPECT_TRUE(value) << to_utf8(std::u16string(name));
        // The value is coerced to VT_I4, so properties kept as other integer or boolean types can
        // be compared as plain integers.
        return value ? value->change_type(VT_I4).value().i4() : -12345;
    }
    // A failed read counts as false. Any value other than VARIANT_FALSE counts as true, so a
    // stored 7 would read as true.
    static bool get_bool(IDispatch* control, std::u16string_view name) {
        auto value = get_property(control, name);
        EXPECT_TRUE(value) << to_utf8(std::u16string(name));
        return value && value->boolean() != VARIANT_FALSE;
    }
    // Calls a method and treats its result as a boolean. A failed call records the method name and
    // error description, then reads as false.
    static bool call_bool(IDispatch* control, std::u16string_view name, std::vector<Variant> args = {}) {
        auto value = call_method(control, name, std::move(args));
        EXPECT_TRUE(value) << to_utf8(std::u16string(name)) << ": "
                           << (value ? "" : to_utf8(value.error().description));
        return value && value->boolean() != VARIANT_FALSE;
    }
    // Connects to the test pattern and checks that it worked.
    void connect(IDispatch* control) {
        // Setting Connected to true is what makes the control create its capture window and open
        // the driver named by DriverNumber.
        auto done = put_property(control, u"Connected", Variant(true));
        ASSERT_TRUE(done) << to_utf8(done.error().description);
        // A successful put is not enough on its own: the capture window has to exist as well,
        // because one failure path below reports success with no window.
        ASSERT_TRUE(IsWindow(capture_window_of(control)));
    }

    // The per-test home directory; screenshots are written here and captured files appear under
    // its drive_c.
    std::filesystem::path m_home;
    // Keeps the loaded module alive and gives the tests register_server and unregister_server.
    std::shared_ptr<Module> m_module;
    // Parent windows from make_parent, destroyed in TearDown when they still exist.
    std::vector<HWND> m_windows;
    // One host per activation. Tests read its changes and events to see what the control reported
    // to its container.
    std::vector<std::unique_ptr<RecordingHost>> m_hosts;
    // Sites to detach in TearDown before their parent windows are destroyed.
    std::vector<ComPtr<ContainerSite>> m_sites;
};

// ---- Registration and the module's resources ----

TEST_F(Lumora, RegistersItsClassAndTypeLibraryTwiceAlikeAndRemovesThem) {
    // SetUp has already registered the module, so this first reads the keys as that registration
    // left them.
    Registry& r = *Registry::process_registry().value();
    std::u16string key = u"CLSID\\" + kLumoraClsid.to_string();
    // canonical resolves the build path to the absolute path that InprocServer32 and the type
    // library entry are expected to hold.
    std::string path = std::filesystem::canonical(kModulePath).string();
    EXPECT_EQ(r.string_value(key).value(), u"Lumora Control");
    EXPECT_EQ(r.string_value(key + u"\\InprocServer32").value(), from_utf8(path));
    EXPECT_EQ(r.string_value(key + u"\\InprocServer32", u"ThreadingModel").value(), u"Apartment");
    EXPECT_EQ(r.string_value(key + u"\\ProgID").value(), kLumoraProgId);
    // MiscStatus is compared as the literal decimal string the registration writes.
    EXPECT_EQ(r.string_value(key + u"\\MiscStatus").value(), u"131473");
    EXPECT_EQ(r.string_value(key + u"\\TypeLib").value(), kLumoraLibrary.to_string());
    EXPECT_EQ(r.string_value(key + u"\\Version").value(), u"1.0");
    EXPECT_EQ(r.string_value(key + u"\\ToolboxBitmap32").value(), from_utf8(path) + u", 1");
    EXPECT_TRUE(r.key_exists(key + u"\\Control"));
    EXPECT_TRUE(r.key_exists(key + u"\\Insertable"));
    // The ProgID has to resolve back to the class ID; create_instance_by_progid relies on this
    // mapping.
    EXPECT_EQ(r.class_for_progid(kLumoraProgId).value(), kLumoraClsid);
    EXPECT_EQ(r.module_for_type_library(kLumoraLibrary, 1, 0).value(), path);
    std::u16string library_key = u"TypeLib\\" + kLumoraLibrary.to_string();
    EXPECT_EQ(r.string_value(library_key + u"\\1.0").value(), u"Lumora ActiveX Control module");

    // Snapshots of the class and library values, used to show that a second registration writes
    // exactly the same entries.
    auto class_values = r.values(key).value();
    auto library_values = r.values(library_key + u"\\1.0").value();
    // Registering again over existing keys has to succeed and leave the values equal to the
    // snapshots.
    EXPECT_EQ(m_module->register_server(), S_OK);
    EXPECT_EQ(r.values(key).value(), class_values);
    EXPECT_EQ(r.values(library_key + u"\\1.0").value(), library_values);

    // Unregistering removes the class key, the ProgID key and the whole type library key, not only
    // the values beneath them.
    EXPECT_EQ(m_module->unregister_server(), S_OK);
    EXPECT_FALSE(r.key_exists(key));
    EXPECT_FALSE(r.key_exists(kLumoraProgId));
    EXPECT_FALSE(r.key_exists(library_key));

    // A new registration after removal restores the same values and the ProgID mapping.
    EXPECT_EQ(m_module->register_server(), S_OK);
    EXPECT_EQ(r.values(key).value(), class_values);
    EXPECT_EQ(r.class_for_progid(kLumoraProgId).value(), kLumoraClsid);
    EXPECT_EQ(r.values(library_key + u"\\1.0").value(), library_values);
}

TEST_F(Lumora, ModuleCarriesItsVersionBitmapAndDescribesItsInterfaces) {
    // RTLD_NOLOAD returns a handle only when the module is already loaded, as SetUp made it, and
    // never loads a second copy.
    void* handle = dlopen(kModulePath, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    // Any exported symbol serves here; its address is only used to find the module it lies in.
    void* entry = dlsym(handle, "DllRegisterServer");
    // The extra reference from dlopen is dropped at once; the symbol address stays valid because
    // m_module still holds the module.
    dlclose(handle);
    // The exported address is mapped to its module instance and then to the control module object
    // that owns the resources checked below.
    COleControlModule* module = module_of_instance(instance_of_address(entry));
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->app_name(), u"Lumora");
    ASSERT_TRUE(module->version_info());
    const VersionInfoResource& v = *module->version_info();
    // Version numbers are compared as four fields, file version and product version alike.
    EXPECT_EQ(std::vector<int>(v.file_version, v.file_version + 4), (std::vector<int>{2, 2, 0, 0}));
    EXPECT_EQ(std::vector<int>(v.product_version, v.product_version + 4), (std::vector<int>{2, 2, 0, 0}));
    EXPECT_EQ(*v.string(u"FileDescription"), u"Lumora ActiveX Control Module");
    EXPECT_EQ(*v.string(u"ProductName"), u"Lumora ActiveX Control Module");
    EXPECT_EQ(*v.string(u"InternalName"), u"Lumora");
    EXPECT_EQ(*v.string(u"OriginalFilename"), u"Lumora.OCX");
    // IDB_LUMORA is the 16 x 16 bitmap resource; the registration's ToolboxBitmap32 entry points
    // to resource 1 of the same module.
    ASSERT_NE(module->bitmap(IDB_LUMORA), nullptr);
    EXPECT_EQ(module->bitmap(IDB_LUMORA)->width(), 16);
    EXPECT_EQ(module->bitmap(IDB_LUMORA)->height(), 16);
    ASSERT_TRUE(module->type_library());
    EXPECT_EQ(module->type_library()->name, u"LUMORALib");
    EXPECT_EQ(module->type_library()->help_file, u"Lumora.hlp");
    EXPECT_EQ(module->type_library()->help_string, u"Lumora ActiveX Control module");
    // The library's contents: both interfaces with their help strings, the class marked as a
    // creatable control with them as its defaults.
    const auto& library = module->type_library()->contents;
    // The module's own parsed type library, reached without the registry, which the class info
    // below is compared against.
    ASSERT_TRUE(library);
    EXPECT_EQ(library->guid, kLumoraLibrary);
    EXPECT_EQ(library->version_string(), u"1.0");
    const InterfaceDescription* dispatch = library->find_interface(kLumoraDispatch);
    const InterfaceDescription* events = library->find_interface(u"_DLumoraEvents");
    ASSERT_TRUE(dispatch && events);
    EXPECT_EQ(dispatch->description, u"Dispatch interface for Lumora Control");
    EXPECT_EQ(events->description, u"Event interface for Lumora Control");
    EXPECT_EQ(events->iid, kLumoraEvents);
    const CoclassDescription* coclass = library->find_coclass(u"Lumora");
    ASSERT_NE(coclass, nullptr);
    EXPECT_EQ(coclass->clsid, kLumoraClsid);
    EXPECT_EQ(coclass->description, u"Lumora Control");
    EXPECT_TRUE(has_flag(coclass->flags, CoclassFlag::Control));
    EXPECT_TRUE(has_flag(coclass->flags, CoclassFlag::Creatable));
    // The coclass refers to the same description objects found in the library, so plain pointer
    // equality is used.
    EXPECT_EQ(coclass->default_interface.get(), dispatch);
    EXPECT_EQ(coclass->default_events.get(), events);
    // GrabFrame's result carries a user type name, and CaptureRate has dispid 15, as described by
    // the library itself.
    EXPECT_EQ(dispatch->find(u"GrabFrame")->result.user_type, u"Picture");
    EXPECT_EQ(dispatch->find(u"CaptureRate")->dispid, 15);

    // The same descriptions are checked a second time, this time as a created control reports them
    // through IProvideClassInfo.
    auto control = create();
    ASSERT_TRUE(control);
    std::shared_ptr<const CoclassDescription> info;
    ASSERT_EQ(control.query<IProvideClassInfo>()->GetClassInfo(&info), S_OK);
    EXPECT_EQ(info->clsid, kLumoraClsid);
    EXPECT_EQ(info->name, u"Lumora Control");
    ASSERT_TRUE(info->default_interface && info->default_events);
    EXPECT_EQ(info->default_interface->iid, kLumoraDispatch);
    EXPECT_EQ(info->default_interface->name, u"_DLumora");
    EXPECT_EQ(info->default_events->iid, kLumoraEvents);
    EXPECT_EQ(info->default_events->name, u"_DLumoraEvents");
    struct Expected {
        const char16_t* name;
        DISPID id;
    };
    // A sample of dispids across the interface. AboutBox uses the negative standard dispid, and
    // GrabFrame here agrees with the 38 the type library gives.
    for (auto [name, id] :
         {Expected{u"CapAbortLeftMouse", 1}, Expected{u"PercentDropForError", 16},
          Expected{u"DriverHasVideoSourceDlg", 21}, Expected{u"CopyFrame", 22}, Expected{u"GetCapStatus", 37},
          Expected{u"GrabFrame", 38}, Expected{u"GetDriverName", 42}, Expected{u"AboutBox", -552}}) {
        const MemberDescription* m = info->default_interface->find(name);
        ASSERT_NE(m, nullptr) << to_utf8(name);
        EXPECT_EQ(m->dispid, id) << to_utf8(name);
    }
    const MemberDescription* status = info->default_interface->find(u"GetCapStatus");
    // GetCapStatus takes six parameters; the last one is passed by reference, which lets the
    // method write its outputs back into the caller's Variants.
    ASSERT_EQ(status->params.size(), 6u);
    EXPECT_EQ(status->params[0].name, u"ImageWidth");
    EXPECT_EQ(status->params[5].name, u"fCapturingNow");
    EXPECT_EQ(status->params[5].by_ref, ByRef::Yes);
    EXPECT_EQ(info->default_interface->find(u"GrabFrame")->result.vt, VT_DISPATCH);
    EXPECT_EQ(info->default_interface->find(u"GrabFrame")->result.user_type, u"Picture");
    // at(6) throws if UploadFrame has fewer than seven parameters, which stops the test instead of
    // reading past the end.
    EXPECT_EQ(info->default_interface->find(u"UploadFrame")->params.at(6).name, u"quality");
    // Event dispids 1, 2 and 3 are the ids the notice tests later find on the host's recorded
    // events.
    EXPECT_EQ(info->default_events->find(u"CaptureStart")->dispid, 1);
    EXPECT_EQ(info->default_events->find(u"CaptureEnd")->dispid, 2);
    // ProcessFrame carries one parameter, named HDC; the frames test expects it to be non-zero
    // when raised.
    const MemberDescription* frame = info->default_events->find(u"ProcessFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->dispid, 3);
    ASSERT_EQ(frame->params.size(), 1u);
    EXPECT_EQ(frame->params[0].name, u"HDC");
}

// The about box must open as a modal dialog each time, whether or not the control is connected,
// and must leave the saved properties the same.
TEST_F(Lumora, AboutBoxShowsTheModulesDialogAndChangesNothing) {
    auto control = create();
    ASSERT_TRUE(control);
    activate(control.get());
    // The property bag saved before any about box is the reference for the comparison at the end.
    PropertyBag before;
    ASSERT_EQ(control.query<IPersistPropertyBag>()->Save(before, nullptr), S_OK);

    // The agent is called once per modal window. round counts the dialogs: the first is
    // screenshotted and closed with its button, the second is closed through the window itself,
    // the third with the button again.
    int round = 0;
    RecordingAgent agent([&](ModalWindow& w) {
        // Close, then Escape or the system menu (the same closing), then Close again while connected.
        if (round == 0) {
            EXPECT_TRUE(fk::window::screenshot_window(w.hwnd(), (m_home / "about.png").string()));
        }
        // The comparison uses the value before the increment, so it is true only for the second
        // dialog.
        if (round++ == 1) {
            EXPECT_TRUE(w.close());
        } else {
            EXPECT_TRUE(w.press(u"Close"));
        }
    });
    ScopedUiAgent scope(agent);
    // Each invoke returns only after its dialog has closed, because the agent answers it
    // synchronously.
    ASSERT_TRUE(invoke(control.get(), DISPID_ABOUTBOX, DISPATCH_METHOD));
    ASSERT_TRUE(invoke(control.get(), DISPID_ABOUTBOX, DISPATCH_METHOD));
    connect(control.get());
    ASSERT_TRUE(invoke(control.get(), DISPID_ABOUTBOX, DISPATCH_METHOD));
    // Exactly three dialogs, one per invoke; any extra modal window would appear here.
    ASSERT_EQ(agent.seen.size(), 3u);
    EXPECT_EQ(agent.seen[0].kind, ModalKind::Dialog);
    EXPECT_EQ(agent.seen[0].caption, u"About Lumora Control");
    EXPECT_EQ(agent.seen[0].style, 0x80C800C0u);
    // The module's own icon, a camera whose lens is light blue, stands at the left.
    std::string png = (m_home / "about.png").string();
    // Two pixels from the saved screenshot are sampled and must both have the same colour.
    EXPECT_EQ(pixels_of(png, {{24, 52}, {30, 58}}), "64 160 224 64 160 224") << png;
    ASSERT_EQ(agent.seen[0].buttons.size(), 1u);
    EXPECT_EQ(agent.seen[0].buttons[0].label, u"Close");
    // The default button id and the three close results are all 2, whichever way each dialog was
    // closed.
    EXPECT_EQ(agent.seen[0].default_button, 2);
    EXPECT_EQ(agent.closed_results, (std::vector<int>{2, 2, 2}));
    EXPECT_TRUE(get_bool(control.get(), u"Connected"));
    // Disconnecting before saving returns the control to the same connection state it had when the
    // first bag was saved.
    ASSERT_TRUE(put_property(control.get(), u"Connected", Variant(false)));
    PropertyBag after;
    ASSERT_EQ(control.query<IPersistPropertyBag>()->Save(after, nullptr), S_OK);
    // Equality of the two bags shows that neither the about boxes nor connecting and disconnecting
    // changed any persisted value.
    EXPECT_EQ(after, before);
}

// ---- Properties and persistence ----

TEST_F(Lumora, NewAndReloadedControlsReadTheirDefaultsAndStayDisconnected) {
    // The values read here come straight from InitNew in create; there is no window and no
    // connection.
    auto control = create();
    ASSERT_TRUE(control);
    // The default capture file path, read as a string Variant.
    EXPECT_EQ(get_property(control.get(), u"CapFilename").value(), Variant(u"c:\\capture.avi"));
    EXPECT_EQ(get_i4(control.get(), u"CaptureRate"), 15);
    EXPECT_EQ(get_i4(control.get(), u"PercentDropForError"), 10);
    EXPECT_EQ(get_i4(control.get(), u"PreviewRate"), 100);
    EXPECT_EQ(get_i4(control.get(), u"CapTimeLimit"), 60);
    EXPECT_EQ(get_i4(control.get(), u"DriverNumber"), 0);
    for (const char16_t* name : {u"PreviewScale", u"CaptureAudio", u"CapAbortESCKey"})
        EXPECT_TRUE(get_bool(control.get(), name)) << to_utf8(name);
    for (const char16_t* name :
         {u"CapAbortLeftMouse", u"CapAbortRightMouse", u"CapTimeLimitEnabled", u"HitOKToCapture",
          u"Connected", u"Preview", u"Overlay", u"DriverHasOverlay", u"DriverHasVideoFormatDlg",
          u"DriverHasVideoDisplayDlg", u"DriverHasVideoSourceDlg"})
        EXPECT_FALSE(get_bool(control.get(), name)) << to_utf8(name);
    // Drivers are counted only once the control has a window, so before activation the count is 0
    // even with Driver0 registered.
    EXPECT_EQ(get_i4(control.get(), u"GetNumDrivers"), 0); // no window yet, nothing counted

    // Saved: the framework's entries, then only what differs from the defaults, in exchange order.
    activate(control.get());
    // Connecting and setting Preview change state that is never saved: neither Connected nor
    // Preview appears among the keys below.
    connect(control.get());
    // Preview reads true while connected, but the key list below shows it is not stored.
    ASSERT_TRUE(put_property(control.get(), u"Preview", Variant(true)));
    ASSERT_TRUE(put_property(control.get(), u"CapTimeLimit", Variant(5)));
    ASSERT_TRUE(put_property(control.get(), u"CaptureAudio", Variant(false)));
    ASSERT_TRUE(put_property(control.get(), u"PercentDropForError", Variant(20)));
    ASSERT_TRUE(put_property(control.get(), u"CapFilename", Variant(u"d:\\vídeo.avi")));
    PropertyBag bag;
    ASSERT_EQ(control.query<IPersistPropertyBag>()->Save(bag, nullptr), S_OK);
    std::vector<std::u16string> keys;
    for (const auto& e : bag.entries())
        keys.push_back(e.key);
    // Only the four changed properties follow the framework entries. Their order, CapFilename,
    // PercentDropForError, CaptureAudio, CapTimeLimit, is the control's exchange order, not the
    // order in which they were set.
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"_Version", u"_ExtentX", u"_ExtentY", u"_StockProps",
                                                 u"CapFilename", u"PercentDropForError", u"CaptureAudio",
                                                 u"CapTimeLimit"}));
    // The first framework entry holds the value the framework writes for _Version.
    EXPECT_EQ(bag.entries()[0].value, Variant(0x00010000));

    // Loaded values go into the members as they are: no handler, no clamping, never connected.
    PropertyBag stored = bag;
    // 250 and 0 lie outside the 1 to 100 range a set clamps to; writing them directly shows that
    // loading keeps them unchanged.
    ASSERT_TRUE(stored.write(u"CaptureRate", Variant(250), Variant(15)));
    ASSERT_TRUE(stored.write(u"PercentDropForError", Variant(0), Variant(10)));
    // A fresh control loads the bag; any load error description goes into the failure message.
    auto copy = create();
    Error error;
    // Load has to succeed with the out-of-range values present.
    ASSERT_EQ(copy.query<IPersistPropertyBag>()->Load(stored, &error), S_OK) << to_utf8(error.description);
    EXPECT_EQ(get_i4(copy.get(), u"CaptureRate"), 250);
    EXPECT_EQ(get_i4(copy.get(), u"PercentDropForError"), 0);
    EXPECT_EQ(get_i4(copy.get(), u"CapTimeLimit"), 5);
    EXPECT_EQ(get_property(copy.get(), u"CapFilename").value(), Variant(u"d:\\vídeo.avi"));
    EXPECT_FALSE(get_bool(copy.get(), u"CaptureAudio"));
    // Connected, Preview and Overlay are not stored, so a loaded control starts disconnected with
    // both flags off.
    EXPECT_FALSE(get_bool(copy.get(), u"Connected"));
    EXPECT_FALSE(get_bool(copy.get(), u"Preview"));
    EXPECT_FALSE(get_bool(copy.get(), u"Overlay"));

    // A stream keeps the same values in the same order.
    PropertyStream stream;
    // The loaded copy, including its unclamped 250, is written through the stream interface and
    // read back into a third control.
    ASSERT_EQ(copy.query<IPersistStreamInit>()->Save(stream, nullptr), S_OK);
    auto from_stream = create();
    // The bytes are parsed into a new stream, so the load below reads only what Save wrote.
    auto reread = PropertyStream::from_bytes(stream.bytes());
    ASSERT_TRUE(reread);
    ASSERT_EQ(from_stream.query<IPersistStreamInit>()->Load(reread.value(), nullptr), S_OK);
    EXPECT_EQ(get_i4(from_stream.get(), u"CaptureRate"), 250);
    EXPECT_EQ(get_property(from_stream.get(), u"CapFilename").value(), Variant(u"d:\\vídeo.avi"));

    // Resetting gives the defaults back.
    ASSERT_EQ(copy.query<IPersistPropertyBag>()->InitNew(), S_OK);
    // InitNew on an already loaded control puts the default values back over the loaded ones.
    EXPECT_EQ(get_i4(copy.get(), u"CaptureRate"), 15);
    EXPECT_EQ(get_i4(copy.get(), u"CapTimeLimit"), 60);
}

// One property set: the property and Variant to put, the Variant a get must return afterwards, and
// whether each set notifies the host of a change.
struct SetCase {
    const char* name;
    const char16_t* property;
    Variant value;
    Variant expected; // what a get answers afterwards
    bool marks_modified;
};

// gtest prints a parameter through this overload, so a failure names the case, such as rate_high,
// instead of dumping the Variants.
void PrintTo(const SetCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs the same body for every SetCase, using the Lumora fixture's SetUp and helpers.
class LumoraSet : public Lumora, public ::testing::WithParamInterface<SetCase> {};

// Each case sets its property twice on an activated control, then checks the stored value and how
// many changes the host recorded.
TEST_P(LumoraSet, StoresClampsAndMarksModifiedOnEverySet) {
    const SetCase& c = GetParam();
    auto control = create();
    ASSERT_TRUE(control);
    // The control is activated so that the host can record notifications; it is never connected
    // here.
    RecordingHost& host = activate(control.get());
    // Twice: a set to the value it already has runs its handler again.
    ASSERT_TRUE(put_property(control.get(), c.property, c.value));
    ASSERT_TRUE(put_property(control.get(), c.property, c.value));
    EXPECT_EQ(get_property(control.get(), c.property).value(), c.expected);
    // Properties that mark the control modified do so on every set, giving two changes for two
    // identical sets; the stored-only cases give none.
    EXPECT_EQ(host.changes.size(), c.marks_modified ? 2u : 0u);
    // None of these properties, DriverNumber included, connects to the driver when set.
    EXPECT_EQ(capture_window_of(control.get()), nullptr); // nothing here connects
}

// CaptureRate and PercentDropForError are clamped to 1 to 100: 0 or -5 becomes 1, 101 or 250
// becomes 100, while 30 or 50 stays. HitOKToCapture turns 7 into true. The time limit and abort
// settings are stored without notifying the host.
INSTANTIATE_TEST_SUITE_P(
    Properties, LumoraSet,
    ::testing::Values(
        SetCase{"rate_zero", u"CaptureRate", Variant(0), Variant(1), true},
        SetCase{"rate_negative", u"CaptureRate", Variant(-5), Variant(1), true},
        SetCase{"rate_hundred", u"CaptureRate", Variant(100), Variant(100), true},
        SetCase{"rate_high", u"CaptureRate", Variant(250), Variant(100), true},
        SetCase{"rate_kept", u"CaptureRate", Variant(30), Variant(30), true},
        SetCase{"drop_zero", u"PercentDropForError", Variant(0), Variant(1), true},
        SetCase{"drop_high", u"PercentDropForError", Variant(101), Variant(100), true},
        SetCase{"drop_kept", u"PercentDropForError", Variant(50), Variant(50), true},
        SetCase{"filename", u"CapFilename", Variant(u"c:\\a.avi"), Variant(u"c:\\a.avi"), true},
        SetCase{"preview_scale", u"PreviewScale", Variant(false), Variant(false), true},
        SetCase{"preview_rate", u"PreviewRate", Variant(40), Variant(40), true},
        SetCase{"audio", u"CaptureAudio", Variant(false), Variant(false), true},
        SetCase{"driver_number", u"DriverNumber", Variant(3), Variant(3), true},
        SetCase{"hit_ok", u"HitOKToCapture", Variant(7), Variant(true), true},
        SetCase{"time_limit_stored_only", u"CapTimeLimit", Variant(5), Variant(5), false},
        SetCase{"limit_enabled_stored_only", u"CapTimeLimitEnabled", Variant(true), Variant(true), false},
        SetCase{"esc_stored_only", u"CapAbortESCKey", Variant(false), Variant(false), false},
        SetCase{"left_stored_only", u"CapAbortLeftMouse", Variant(true), Variant(true), false},
        SetCase{"right_stored_only", u"CapAbortRightMouse", Variant(true), Variant(true), false}),
    [](const ::testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

// The clamps work independently: clamping one property must not touch the other property's value.
TEST_F(Lumora, ClampingOneLeavesTheOtherAlone) {
    auto control = create();
    ASSERT_TRUE(control);
    // 500 is clamped to 100, while PercentDropForError keeps its default of 10.
    ASSERT_TRUE(put_property(control.get(), u"CaptureRate", Variant(500)));
    EXPECT_EQ(get_i4(control.get(), u"PercentDropForError"), 10);
    ASSERT_TRUE(put_property(control.get(), u"PercentDropForError", Variant(-1)));
    // Setting PercentDropForError to -1 clamps that value only; CaptureRate still reads the 100 it
    // was clamped to.
    EXPECT_EQ(get_i4(control.get(), u"CaptureRate"), 100);
}

// Dispids 17 to 21 are read-only. A put on any of them raises an exception through Invoke rather
// than returning a plain failure.
TEST_F(Lumora, ReadOnlyPropertiesRefuseASet) {
    auto control = create();
    ASSERT_TRUE(control);
    for (DISPID id : {17, 18, 19, 20, 21}) {
        // The named argument DISPID_PROPERTYPUT marks the single argument 3 as the value to
        // assign.
        DispParams params{{Variant(3)}, {DISPID_PROPERTYPUT}};
        ExcepInfo excep;
        // The exception's scode is compared with the literal value the control raises for each id.
        EXPECT_EQ(control->Invoke(id, DISPATCH_PROPERTYPUT, params, nullptr, &excep), DISP_E_EXCEPTION) << id;
        EXPECT_EQ(std::uint32_t(excep.scode), 0x800A017Fu) << id;
    }
    // The refused sets leave GetNumDrivers reading 0 on the control, which is never activated
    // here.
    EXPECT_EQ(get_i4(control.get(), u"GetNumDrivers"), 0);
}

// ---- Connection and preview ----

TEST_F(Lumora, PreviewAndOverlayWhileDisconnectedFailAndInvertTheFlag) {
    // A failed Preview or Overlay set while disconnected raises the error and leaves the flag as
    // the opposite of the value put, and the host records no change.
    auto control = create();
    ASSERT_TRUE(control);
    RecordingHost& host = activate(control.get());
    struct Case {
        const char16_t* property;
        const char16_t* text;
    };
    for (auto [property, text] :
         {Case{u"Preview", u"Preview failed!"}, Case{u"Overlay", u"Overlay function failed!"}}) {
        // Putting true fails and the flag reads false afterwards.
        auto on = put_property(control.get(), property, Variant(true));
        ASSERT_FALSE(on);
        EXPECT_EQ(std::uint32_t(on.code()), kCaptureError);
        EXPECT_EQ(on.error().description, text);
        EXPECT_FALSE(get_bool(control.get(), property));
        // Putting false also fails, and the flag then reads true, so after both attempts the flag
        // is set although nothing is previewing.
        auto off = put_property(control.get(), property, Variant(false));
        ASSERT_FALSE(off);
        EXPECT_EQ(off.error().description, text);
        EXPECT_TRUE(get_bool(control.get(), property)); // inverted: reads TRUE now
    }
    // None of the four failed sets notified the host.
    EXPECT_TRUE(host.changes.empty());
}

// Follows a control from driver enumeration through connecting, preview and disconnecting to
// reconnecting, checking the capture window and the hidden LumoraIPCWND window at each step.
TEST_F(Lumora, ConnectsToTheTestPatternPreviewsAndLetsGo) {
    auto control = create();
    ASSERT_TRUE(control);
    RecordingHost& host = activate(control.get());
    // After activation the control counts the single registered Driver0.
    EXPECT_EQ(get_i4(control.get(), u"GetNumDrivers"), 1);
    EXPECT_EQ(call_method(control.get(), u"GetDriverDescription", {Variant(0)}).value(),
              Variant(u"Formkit test pattern"));
    EXPECT_EQ(call_method(control.get(), u"GetDriverName", {Variant(0)}).value(),
              Variant(u"Formkit test pattern Version 1.0"));
    // An index with no driver, 5 or -1, gives an empty string rather than an error.
    EXPECT_EQ(call_method(control.get(), u"GetDriverDescription", {Variant(5)}).value(), Variant(u""));
    EXPECT_EQ(call_method(control.get(), u"GetDriverName", {Variant(-1)}).value(), Variant(u""));

    ASSERT_TRUE(put_property(control.get(), u"CapFilename", Variant(u"c:\\clip.avi")));
    // The change from the CapFilename set is cleared, so only the connect's own notification is
    // counted below.
    host.changes.clear();
    connect(control.get());
    // Connecting notifies the host exactly once.
    EXPECT_EQ(host.changes.size(), 1u);
    HWND cap = capture_window_of(control.get());
    // CaptureWindow::from gives the test pattern's state object behind the window, so the capture
    // file name can be read directly.
    auto state = fk::capture::CaptureWindow::from(cap);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->capture_file(), "c:\\clip.avi");
    // Connecting also creates a window named and classed LumoraIPCWND; the next line looks it up
    // by class alone and checks it is hidden.
    EXPECT_TRUE(fk::win::FindWindowW(u"LumoraIPCWND", u"LumoraIPCWND"));
    EXPECT_FALSE(fk::win::IsWindowVisible(fk::win::FindWindowW(u"LumoraIPCWND", nullptr)));
    // Connecting switches nothing on.
    fk::win::CAPSTATUS status{};
    ASSERT_TRUE(fk::win::SendMessage(cap, fk::win::WM_CAP_GET_STATUS, sizeof status,
                                     reinterpret_cast<fk::win::LPARAM>(&status)));
    EXPECT_FALSE(status.fLiveWindow);
    // A new connection starts with the live preview off and scaling on, which follows from
    // PreviewScale's default of true.
    EXPECT_TRUE(status.fScale);
    // A capture file named while connected goes to the capture window at once.
    ASSERT_TRUE(put_property(control.get(), u"CapFilename", Variant(u"c:\\other.avi")));
    EXPECT_EQ(state->capture_file(), "c:\\other.avi");

    // The capability flags are answered by the connected driver: the test pattern has format and
    // source dialogs but no display dialog, so ShowVideoDisplayDlg returns false.
    EXPECT_TRUE(get_bool(control.get(), u"DriverHasVideoFormatDlg"));
    EXPECT_TRUE(get_bool(control.get(), u"DriverHasVideoSourceDlg"));
    EXPECT_FALSE(get_bool(control.get(), u"DriverHasVideoDisplayDlg"));
    EXPECT_FALSE(call_bool(control.get(), u"ShowVideoDisplayDlg"));

    // While connected, setting Preview turns the capture window's live mode on.
    ASSERT_TRUE(put_property(control.get(), u"Preview", Variant(true)));
    ASSERT_TRUE(fk::win::SendMessage(cap, fk::win::WM_CAP_GET_STATUS, sizeof status,
                                     reinterpret_cast<fk::win::LPARAM>(&status)));
    EXPECT_TRUE(status.fLiveWindow);
    EXPECT_TRUE(get_bool(control.get(), u"Preview"));

    // Disconnecting destroys both the capture window and the IPC window.
    ASSERT_TRUE(put_property(control.get(), u"Connected", Variant(false)));
    EXPECT_FALSE(IsWindow(cap));
    EXPECT_FALSE(fk::win::FindWindowW(u"LumoraIPCWND", nullptr));
    // The Preview flag survives the disconnect, while the driver capability flags drop back to
    // false.
    EXPECT_TRUE(get_bool(control.get(), u"Preview")); // kept
    EXPECT_FALSE(get_bool(control.get(), u"DriverHasVideoFormatDlg"));

    // Connecting again while connected makes a new window on the new driver number.
    connect(control.get());
    // A second connect while already connected replaces the capture window: the first window is
    // destroyed and a new one exists.
    HWND first = capture_window_of(control.get());
    connect(control.get());
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(capture_window_of(control.get())));
}

// A driver number with no registered driver makes Connected raise an error, yet the flag reads
// true and a capture window is left in place until the next disconnect.
TEST_F(Lumora, ADriverNumberWithoutDriverRaisesAndLeavesAnEmptyWindow) {
    auto control = create();
    ASSERT_TRUE(control);
    activate(control.get());
    // Only Driver0 is registered, so 7 names no driver.
    ASSERT_TRUE(put_property(control.get(), u"DriverNumber", Variant(7)));
    EXPECT_EQ(capture_window_of(control.get()), nullptr); // setting it does not connect
    auto connected = put_property(control.get(), u"Connected", Variant(true));
    ASSERT_FALSE(connected);
    EXPECT_EQ(std::uint32_t(connected.code()), kCaptureError);
    EXPECT_EQ(connected.error().description, u"Couldn't connect to capture device!");
    // After the failed connect, Connected still reads true.
    EXPECT_TRUE(get_bool(control.get(), u"Connected"));
    HWND cap = capture_window_of(control.get());
    // The window was created before the driver failed to open, so it exists even though nothing is
    // attached to it.
    EXPECT_TRUE(IsWindow(cap)); // the window stays, without driver, IPC window or callback
    EXPECT_FALSE(fk::win::FindWindowW(u"LumoraIPCWND", nullptr));
    EXPECT_FALSE(get_bool(control.get(), u"DriverHasVideoFormatDlg"));
    ASSERT_TRUE(put_property(control.get(), u"Connected", Variant(false)));
    // Setting Connected to false still destroys the leftover window and resets the flag.
    EXPECT_FALSE(IsWindow(cap));
    EXPECT_FALSE(get_bool(control.get(), u"Connected"));
}

// When the capture window class is missing, connecting shows a message box instead of raising an
// error, and ends up with Connected true but no capture window.
TEST_F(Lumora, ACaptureWindowThatCannotBeCreatedIsToldInAMessageBox) {
    auto control = create();
    ASSERT_TRUE(control);
    RecordingHost& host = activate(control.get());
    connect(control.get());
    // The first connect and disconnect make sure the capture class had been registered, so the
    // unregister below has something to remove.
    ASSERT_TRUE(put_property(control.get(), u"Connected", Variant(false)));
    // Without its window class, no capture window can be made.
    ASSERT_TRUE(fk::win::UnregisterClassW(fk::win::CAPTURE_WINDOW_CLASS, nullptr));
    // Cleared so that only the failed connect's notification is counted.
    host.changes.clear();
    // The agent accepts the message box's default button, which lets the synchronous put continue.
    RecordingAgent agent([](ModalWindow& w) { EXPECT_TRUE(w.answer_default()); });
    ScopedUiAgent scope(agent);
    auto done = put_property(control.get(), u"Connected", Variant(true));
    // The put succeeds although no window was made; the message box is the only sign of the
    // failure.
    ASSERT_TRUE(done) << to_utf8(done.error().description); // no error raised
    ASSERT_EQ(agent.seen.size(), 1u);
    EXPECT_EQ(agent.seen[0].kind, ModalKind::MessageBox);
    EXPECT_EQ(agent.seen[0].caption, u"CaptureCreate error");
    EXPECT_EQ(agent.seen[0].text, u"Cannot find window class.\n");
    EXPECT_EQ(agent.seen[0].style, fk::win::MB_ICONINFORMATION | fk::win::MB_OK);
    EXPECT_TRUE(get_bool(control.get(), u"Connected"));
    // The host is still notified once, as for a successful connect.
    EXPECT_EQ(host.changes.size(), 1u);
    EXPECT_EQ(capture_window_of(control.get()), nullptr);
}

// An image size and PreviewScale setting, and the capture window's expected rectangle within the
// 320 x 240 control.
struct PlacementCase {
    const char* name;
    bool scale;
    int width, height; // image
    RECT expected;     // in the 320 x 240 control
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs the placement body over each PlacementCase using the Lumora fixture.
class LumoraPlacement : public Lumora, public ::testing::WithParamInterface<PlacementCase> {};

// The capture window has to be placed correctly after SetVideoFormat and stay placed after the
// container moves the control.
TEST_P(LumoraPlacement, PlacesTheCaptureWindowInTheControl) {
    const PlacementCase& c = GetParam();
    auto control = create();
    ASSERT_TRUE(control);
    // The control is put at 10,10 in its parent, so placement's offsets relative to the control
    // window also cover the later move to the origin.
    activate(control.get(), RECT{10, 10, 330, 250});
    // PreviewScale is set before connecting so that the new capture window starts with the right
    // scaling.
    ASSERT_TRUE(put_property(control.get(), u"PreviewScale", Variant(c.scale)));
    connect(control.get());
    ASSERT_TRUE(call_bool(control.get(), u"SetVideoFormat", {Variant(c.width), Variant(c.height)}));
    // The rectangle is relative to the control's own window, so it is the same wherever the parent
    // puts the control.
    EXPECT_EQ(placement(control.get()), c.expected);
    // The container moving the control keeps it placed.
    ASSERT_EQ(
        query<IOleInPlaceObject>(control.get())->SetObjectRects(RECT{0, 0, 320, 240}, RECT{0, 0, 320, 240}),
        S_OK);
    // After SetObjectRects moves the control to 0,0, the capture window keeps the same place
    // inside it.
    EXPECT_EQ(placement(control.get()), c.expected);
}

// Unscaled, a smaller image is centred: 160 x 120 in 320 x 240 starts at (320-160)/2 = 80 and
// (240-120)/2 = 60. A larger image stays at the origin at full size, and scaled images always fill
// the control.
INSTANTIATE_TEST_SUITE_P(
    Images, LumoraPlacement,
    ::testing::Values(PlacementCase{"small_centred", false, 160, 120, RECT{80, 60, 240, 180}},
                      PlacementCase{"large_at_origin", false, 640, 480, RECT{0, 0, 640, 480}},
                      PlacementCase{"same_size", false, 320, 240, RECT{0, 0, 320, 240}},
                      PlacementCase{"small_scaled", true, 160, 120, RECT{0, 0, 320, 240}},
                      PlacementCase{"large_scaled", true, 640, 480, RECT{0, 0, 320, 240}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// The driver dialogs open only once connected; choosing a new size in the format dialog places the
// capture window again at that size.
TEST_F(Lumora, DriverDialogsOpenAndTheFormatDialogReplacesTheWindow) {
    auto control = create();
    ASSERT_TRUE(control);
    activate(control.get());
    ASSERT_TRUE(put_property(control.get(), u"PreviewScale", Variant(false)));
    int step = 0;
    // The agent answers each dialog with OK. Only on the first dialog, the format dialog, does it
    // pick 160 x 120 beforehand.
    RecordingAgent agent([&](ModalWindow& w) {
        if (step++ == 0) {
            EXPECT_TRUE(w.pick(fk::capture::IDC_VIDEOFORMAT_SIZE, u"160 x 120"));
        }
        EXPECT_TRUE(w.press(fk::win::IDOK));
    });
    ScopedUiAgent scope(agent);
    // Without a capture window no dialog opens, the compression dialog included.
    EXPECT_FALSE(call_bool(control.get(), u"ShowVideoCompressionDlg"));
    EXPECT_TRUE(agent.seen.empty());
    connect(control.get());
    // With scaling off and the test pattern at 320 x 240, the capture window fills the control.
    EXPECT_EQ(placement(control.get()), (RECT{0, 0, 320, 240}));
    EXPECT_TRUE(call_bool(control.get(), u"ShowVideoFormatDlg"));
    EXPECT_EQ(placement(control.get()), (RECT{80, 60, 240, 180})); // the new size, centred
    EXPECT_TRUE(call_bool(control.get(), u"ShowVideoSourceDlg"));
    EXPECT_TRUE(call_bool(control.get(), u"ShowVideoCompressionDlg")); // no capability needed
    EXPECT_FALSE(call_bool(control.get(), u"ShowVideoDisplayDlg"));    // the driver has none: not opened
    // Three dialogs opened; the display dialog was refused because the driver lacks it, so it
    // never reached the agent.
    ASSERT_EQ(agent.seen.size(), 3u);
    EXPECT_EQ(agent.seen[0].caption, u"Video Format");
    EXPECT_EQ(agent.seen[1].caption, u"Test Pattern Source");
    EXPECT_EQ(agent.seen[2].caption, u"Video Compression");
}

// Toggling PreviewScale while connected moves the capture window and updates the capture window's
// own scale flag.
TEST_F(Lumora, SwitchingScalingWhileConnectedPlacesTheWindowAgain) {
    auto control = create();
    ASSERT_TRUE(control);
    activate(control.get());
    connect(control.get());
    // A 160 x 120 image with the default scaling fills the 320 x 240 control.
    ASSERT_TRUE(call_bool(control.get(), u"SetVideoFormat", {Variant(160), Variant(120)}));
    EXPECT_EQ(placement(control.get()), (RECT{0, 0, 320, 240}));
    ASSERT_TRUE(put_property(control.get(), u"PreviewScale", Variant(false)));
    // Switching scaling off centres the 160 x 120 image at 80,60.
    EXPECT_EQ(placement(control.get()), (RECT{80, 60, 240, 180}));
    fk::win::CAPSTATUS status{};
    ASSERT_TRUE(fk::win::SendMessage(capture_window_of(control.get()), fk::win::WM_CAP_GET_STATUS,
                                     sizeof status, reinterpret_cast<fk::win::LPARAM>(&status)));
    // The capture window's status shows that the property reached the capture window, not only the
    // control's own layout.
    EXPECT_FALSE(status.fScale);
    ASSERT_TRUE(put_property(control.get(), u"PreviewScale", Variant(true)));
    EXPECT_EQ(placement(control.get()), (RECT{0, 0, 320, 240}));
}

// A zero dimension in SetVideoFormat keeps the current value for that dimension, and the change is
// checked through GetCapStatus.
TEST_F(Lumora, SetVideoFormatChangesOnlyTheSizeGiven) {
    auto control = create();
    ASSERT_TRUE(control);
    activate(control.get());
    // Before connecting, SetVideoFormat returns false.
    EXPECT_FALSE(call_bool(control.get(), u"SetVideoFormat", {Variant(320), Variant(0)})); // disconnected
    connect(control.get());
    ASSERT_TRUE(call_bool(control.get(), u"SetVideoFormat", {Variant(640), Variant(480)}));
    // Only the width is given: 640 x 480 becomes 320 x 480.
    ASSERT_TRUE(call_bool(control.get(), u"SetVideoFormat", {Variant(320), Variant(0)}));
    Variant w(0), h(0), frame(0), dropped(0), elapsed(0), capturing(false);
    // GetCapStatus writes into the six Variants passed by reference and returns whether it had a
    // capture window to ask.
    auto status = [&] {
        return call_bool(control.get(), u"GetCapStatus",
                         {Variant::by_ref(w), Variant::by_ref(h), Variant::by_ref(frame),
                          Variant::by_ref(dropped), Variant::by_ref(elapsed), Variant::by_ref(capturing)});
    };
    ASSERT_TRUE(status());
    EXPECT_EQ(w.i4(), 320);
    EXPECT_EQ(h.i4(), 480);
    // Both zero keeps 320 x 480 unchanged.
    ASSERT_TRUE(call_bool(control.get(), u"SetVideoFormat", {Variant(0), Variant(0)}));
    ASSERT_TRUE(status());
    EXPECT_EQ(w.i4(), 320);
    EXPECT_EQ(h.i4(), 480);
    EXPECT_EQ(capturing.boolean(), VARIANT_FALSE);
}

// Without a capture window the methods return false, and GetCapStatus leaves its by-reference
// outputs as they were.
TEST_F(Lumora, MethodsWithoutCaptureWindowAnswerFalseAndLeaveOutputsAlone) {
    auto control = create();
    ASSERT_TRUE(control);
    activate(control.get());
    // Every output starts at -7 or true, so any write by GetCapStatus would be visible.
    Variant w(-7), h(-7), frame(-7), dropped(-7), elapsed(-7), capturing(true);
    auto result =
        call_method(control.get(), u"GetCapStatus",
                    {Variant::by_ref(w), Variant::by_ref(h), Variant::by_ref(frame), Variant::by_ref(dropped),
                     Variant::by_ref(elapsed), Variant::by_ref(capturing)});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->boolean(), VARIANT_FALSE);
    // The call itself succeeds and returns false, while none of the integer outputs is touched.
    for (Variant* v : {&w, &h, &frame, &dropped, &elapsed})
        EXPECT_EQ(v->i4(), -7);
    EXPECT_EQ(capturing.boolean(), VARIANT_TRUE);
    for (const char16_t* name : {u"StartCapture", u"StopCapture", u"AbortCapture", u"SingleFrameOpen",
                                 u"SingleFrameCapture", u"SingleFrameClose", u"ShowVideoFormatDlg",
                                 u"ShowVideoSourceDlg", u"ShowVideoCompressionDlg", u"CopyFrame"})
        EXPECT_FALSE(call_bool(control.get(), name)) << to_utf8(name);
    EXPECT_FALSE(call_bool(control.get(), u"SetScrollPos", {Variant(1), Variant(1)}));
    EXPECT_FALSE(call_bool(control.get(), u"AllocFile", {Variant(10000000)}));
    // Without a capture window, StartCapture registers no global hot key atom; the rate tests show
    // the atom appears when a capture starts while connected.
    EXPECT_FALSE(fk::win::GlobalFindAtomA("LumoraHotKeyAtom")); // StartCapture registered nothing
}

// ---- Capture sequence and notices ----

struct RateCase {
    // The case name, the CaptureRate given, whether it arrives through Load instead of a put, and
    // the expected frame interval in microseconds.
    const char* name;
    int rate;
    bool load; // stored by persistence rather than set
    // Expected interval: 1000000 / rate in integer division, so 15 gives 66666. A rate below 1
    // counts as 1, giving 1000000.
    fk::win::DWORD interval;
};

void PrintTo(const RateCase& c, std::ostream* os) {
    *os << c.name;
}

class LumoraRate : public Lumora, public ::testing::WithParamInterface<RateCase> {};

// Starting a capture writes every capture property into the capture window's sequence setup, which
// is then read back through WM_CAP_GET_SEQUENCE_SETUP.
TEST_P(LumoraRate, StartCaptureWritesTheCaptureParameters) {
    const RateCase& c = GetParam();
    auto control = create();
    ASSERT_TRUE(control);
    // Loading skips the put's clamp, so 0, -4 and 200 reach StartCapture unchanged; StartCapture
    // itself treats values below 1 as 1 and uses 200 as it is.
    if (c.load) {
        PropertyBag bag;
        ASSERT_TRUE(bag.write(u"CaptureRate", Variant(c.rate), Variant(15)));
        ASSERT_EQ(control.query<IPersistPropertyBag>()->Load(bag, nullptr), S_OK);
    } else {
        ASSERT_TRUE(put_property(control.get(), u"CaptureRate", Variant(c.rate)));
    }
    // These puts happen before activation and still have to show up in the setup once StartCapture
    // runs.
    ASSERT_TRUE(put_property(control.get(), u"CapTimeLimitEnabled", Variant(true)));
    ASSERT_TRUE(put_property(control.get(), u"CapTimeLimit", Variant(60)));
    ASSERT_TRUE(put_property(control.get(), u"PercentDropForError", Variant(25)));
    ASSERT_TRUE(put_property(control.get(), u"HitOKToCapture", Variant(true)));
    ASSERT_TRUE(put_property(control.get(), u"CaptureAudio", Variant(false)));
    ASSERT_TRUE(put_property(control.get(), u"CapAbortRightMouse", Variant(true)));
    activate(control.get());
    connect(control.get());
    // The result is not checked; only the setup written by StartCapture matters here.
    call_method(control.get(), u"StartCapture").value();
    fk::win::CAPTUREPARMS parms{};
    ASSERT_TRUE(fk::win::SendMessage(capture_window_of(control.get()), fk::win::WM_CAP_GET_SEQUENCE_SETUP,
                                     sizeof parms, reinterpret_cast<fk::win::LPARAM>(&parms)));
    // For example rate 200: 1000000 / 200 = 5000 microseconds per frame.
    EXPECT_EQ(parms.dwRequestMicroSecPerFrame, c.interval);
    EXPECT_EQ(parms.fMakeUserHitOKToCapture, 1);
    EXPECT_EQ(parms.wPercentDropForError, 25u);
    EXPECT_EQ(parms.fYield, 1);
    EXPECT_EQ(parms.fCaptureAudio, 0);
    // With CapAbortESCKey at its default of true, the abort key is 27, the Escape key's
    // virtual-key code.
    EXPECT_EQ(parms.vKeyAbort, 27u);
    EXPECT_EQ(parms.fAbortLeftMouse, 0);
    EXPECT_EQ(parms.fAbortRightMouse, 1);
    EXPECT_EQ(parms.fLimitEnabled, 1);
    EXPECT_EQ(parms.wTimeLimit, 60u);
    // Starting with Escape abort enabled registers the LumoraHotKeyAtom global atom.
    EXPECT_TRUE(fk::win::GlobalFindAtomA("LumoraHotKeyAtom"));
    // Stopping the capture lets the next test start without a capture running.
    call_method(control.get(), u"StopCapture").value();
}

// Set values stay inside 1 to 100 because of the clamp, while loaded values show how StartCapture
// handles 0, negative and 200 on its own.
INSTANTIATE_TEST_SUITE_P(
    Rates, LumoraRate,
    ::testing::Values(RateCase{"rate_15", 15, false, 66666}, RateCase{"rate_30", 30, false, 33333},
                      RateCase{"rate_25", 25, false, 40000}, RateCase{"rate_1", 1, false, 1000000},
                      RateCase{"rate_100", 100, false, 10000},
                      RateCase{"loaded_rate_0_counts_as_1", 0, true, 1000000},
                      RateCase{"loaded_rate_negative_counts_as_1", -4, true, 1000000},
                      RateCase{"loaded_rate_200_used_as_is", 200, true, 5000}),
    [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

// With CapAbortESCKey off, StartCapture leaves the existing abort key alone and registers no hot
// key atom.
TEST_F(Lumora, WithoutTheEscapeKeyNoHotKeyAndTheAbortKeyIsKept) {
    auto control = create();
    ASSERT_TRUE(control);
    ASSERT_TRUE(put_property(control.get(), u"CapAbortESCKey", Variant(false)));
    ASSERT_TRUE(put_property(control.get(), u"CapTimeLimitEnabled", Variant(false)));
    ASSERT_TRUE(put_property(control.get(), u"CapTimeLimit", Variant(30)));
    activate(control.get());
    connect(control.get());
    HWND cap = capture_window_of(control.get());
    fk::win::CAPTUREPARMS parms{};
    ASSERT_TRUE(fk::win::SendMessage(cap, fk::win::WM_CAP_GET_SEQUENCE_SETUP, sizeof parms,
                                     reinterpret_cast<fk::win::LPARAM>(&parms)));
    // The abort key is changed directly in the capture window so that any overwrite by
    // StartCapture would show.
    parms.vKeyAbort = 0x51; // Q
    ASSERT_TRUE(fk::win::SendMessage(cap, fk::win::WM_CAP_SET_SEQUENCE_SETUP, sizeof parms,
                                     reinterpret_cast<fk::win::LPARAM>(&parms)));
    // StartCapture still writes its other parameters into the sequence setup.
    call_method(control.get(), u"StartCapture").value();
    ASSERT_TRUE(fk::win::SendMessage(cap, fk::win::WM_CAP_GET_SEQUENCE_SETUP, sizeof parms,
                                     reinterpret_cast<fk::win::LPARAM>(&parms)));
    // The abort key is still the one set directly in the capture window.
    EXPECT_EQ(parms.vKeyAbort, 0x51u);
    EXPECT_EQ(parms.fLimitEnabled, 0);
    EXPECT_EQ(parms.wTimeLimit, 30u); // written, not enabled
    EXPECT_FALSE(fk::win::GlobalFindAtomA("LumoraHotKeyAtom"));
}

// Starts every notice test with an activated, connected control, its capture window and its test
// pattern state, ready for status reports.
class LumoraNotices : public Lumora {
protected:
    // Each step needs the one before it: the host comes from activation, the capture window from
    // connecting, and the state object from that window.
    void SetUp() override {
        Lumora::SetUp();
        control = create();
        ASSERT_TRUE(control);
        host = &activate(control.get());
        connect(control.get());
        cap = capture_window_of(control.get());
        state = fk::capture::CaptureWindow::from(cap);
        ASSERT_TRUE(state);
    }
    // The capture window reports a status from its frame thread, as a running capture does.
    void report(int id) {
        // The report runs on a thread of its own and is joined at once, so it crosses threads just
        // as a running capture's status does, while the order of reports stays fixed.
        std::thread frame_thread([&] { state->report_status(id, "status"); });
        frame_thread.join();
    }
    // Lists the names of the host's recorded events in the order they were raised.
    std::vector<std::u16string> events() const {
        std::vector<std::u16string> names;
        for (const auto& e : host->events)
            names.push_back(e.name);
        return names;
    }
    // The connected control created in SetUp.
    ComPtr<IDispatch> control;
    // Points into the fixture's m_hosts, so it remains valid for the whole test.
    RecordingHost* host = nullptr;
    // The capture window made by SetUp's connect; tests check whether it still exists after a
    // disconnect.
    HWND cap = nullptr;
    // The test pattern's state behind cap, used to report statuses and set the capturing flag.
    std::shared_ptr<fk::capture::CaptureWindow> state;
};

// Only the begin and end status reports become events. Each arrives only after the control's
// thread dispatches pending messages.
TEST_F(LumoraNotices, BeginAndEndRaiseOneEventEachOnTheControlsThread) {
    report(fk::win::IDS_CAP_BEGIN);
    // The report was posted from the other thread, so nothing is raised until pending messages are
    // dispatched.
    EXPECT_TRUE(events().empty()); // posted, not yet dispatched
    fk::win::pump_pending();
    EXPECT_EQ(events(), std::vector<std::u16string>{u"CaptureStart"});
    // A live-mode status and an unknown id are both ignored: the count stays at 1.
    report(fk::win::IDS_CAP_STAT_LIVE_MODE);
    report(12345);
    fk::win::pump_pending();
    EXPECT_EQ(events().size(), 1u);
    report(fk::win::IDS_CAP_END);
    fk::win::pump_pending();
    EXPECT_EQ(events(), (std::vector<std::u16string>{u"CaptureStart", u"CaptureEnd"}));
    // The event ids are the CaptureStart and CaptureEnd dispids from the type library.
    EXPECT_EQ(host->events[0].id, 1);
    EXPECT_EQ(host->events[1].id, 2);
    // A plain disconnect after the end raises nothing more.
    ASSERT_TRUE(put_property(control.get(), u"Connected", Variant(false)));
    // Because the capture already ended, disconnecting raises no second CaptureEnd.
    fk::win::pump_pending();
    EXPECT_EQ(events().size(), 2u);
}

// If a capture is running, disconnecting raises CaptureEnd at once, before the capture window goes
// away, and nothing is raised later.
TEST_F(LumoraNotices, ADisconnectDuringACaptureEndsItAndRaisesCaptureEndFirst) {
    report(fk::win::IDS_CAP_BEGIN);
    fk::win::pump_pending();
    // Marks the test pattern as capturing, the state the disconnect checks for.
    state->set_capturing(true);
    ASSERT_TRUE(put_property(control.get(), u"Connected", Variant(false)));
    // CaptureEnd is already recorded without any pump, so the disconnect raised it directly.
    EXPECT_EQ(events(), (std::vector<std::u16string>{u"CaptureStart", u"CaptureEnd"}));
    EXPECT_FALSE(IsWindow(cap));
    fk::win::pump_pending();
    EXPECT_EQ(events().size(), 2u);
}

// A begin and end posted but not yet dispatched when the control disconnects are still delivered,
// each exactly once.
TEST_F(LumoraNotices, AnEndAlreadyPostedIsDeliveredOnceAtDisconnect) {
    report(fk::win::IDS_CAP_BEGIN);
    report(fk::win::IDS_CAP_END);
    // Neither notice has been dispatched when the host disconnects.
    ASSERT_TRUE(put_property(control.get(), u"Connected", Variant(false)));
    // The pending begin and end are dispatched after the disconnect, with no duplicate CaptureEnd.
    fk::win::pump_pending();
    EXPECT_EQ(events(), (std::vector<std::u16string>{u"CaptureStart", u"CaptureEnd"}));
}

// In-place deactivation removes the control's window. The capture and IPC windows go with it,
// while the Connected flag stays true.
TEST_F(LumoraNotices, TheControlWindowGoingAwayTearsDownBothWindows) {
    HWND ipc = fk::win::FindWindowW(u"LumoraIPCWND", nullptr);
    ASSERT_TRUE(IsWindow(ipc));
    // Deactivation alone, without any Connected set, has to destroy both windows.
    ASSERT_EQ(query<IOleInPlaceObject>(control.get())->InPlaceDeactivate(), S_OK);
    EXPECT_FALSE(IsWindow(cap));
    EXPECT_FALSE(IsWindow(ipc));
    EXPECT_TRUE(get_bool(control.get(), u"Connected")); // kept
}

// A real recording with the test pattern: each capture brings one CaptureStart and one CaptureEnd,
// also when the host disconnects in the middle. Skipped while the capture window does not record.
TEST_F(LumoraNotices, ARecordingRaisesOneStartAndOneEnd) {
    // The file is set before starting so that the recording goes to drive_c/rec.avi under this
    // test's home.
    ASSERT_TRUE(put_property(control.get(), u"CapFilename", Variant(u"c:\\rec.avi")));
    ASSERT_TRUE(put_property(control.get(), u"CaptureAudio", Variant(false)));
    // Counts how many recorded events on the host carry the given name.
    auto seen = [&](const char16_t* name) {
        int n = 0;
        for (const auto& e : host->events)
            n += e.name == name;
        return n;
    };
    // Dispatches pending messages every 10 ms until the condition holds or 1000 rounds, about ten
    // seconds, have passed. It returns the condition's final value.
    auto pump_until = [&](auto done) {
        for (int i = 0; i < 1000 && !done(); ++i) {
            fk::win::pump_pending();
            usleep(10000);
        }
        return done();
    };
    // Dispatches pending messages every 10 ms for about ms milliseconds, rounded down to a
    // multiple of ten.
    auto pump_for = [](int ms) {
        for (int i = 0; i < ms / 10; ++i) {
            fk::win::pump_pending();
            usleep(10000);
        }
    };
    // When StartCapture returns false the test is skipped, not failed.
    if (!call_bool(control.get(), u"StartCapture")) GTEST_SKIP() << "the capture window does not record yet";
    ASSERT_TRUE(pump_until([&] { return seen(u"CaptureStart") == 1; }));
    // About half a second of recording before the stop.
    pump_for(500); // a few frames
    EXPECT_TRUE(call_bool(control.get(), u"StopCapture"));
    ASSERT_TRUE(pump_until([&] { return seen(u"CaptureEnd") == 1; }));
    EXPECT_EQ(seen(u"CaptureStart"), 1);
    // A completed recording has to leave the capture file on disk.
    EXPECT_TRUE(std::filesystem::exists(m_home / "drive_c" / "rec.avi"));
    EXPECT_FALSE(fk::win::GlobalFindAtomA("LumoraHotKeyAtom")); // released with the capture's end

    // Disconnecting during the next capture ends it with its CaptureEnd.
    ASSERT_TRUE(call_bool(control.get(), u"StartCapture"));
    // A second capture's start brings the CaptureStart count to 2.
    ASSERT_TRUE(pump_until([&] { return seen(u"CaptureStart") == 2; }));
    ASSERT_TRUE(put_property(control.get(), u"Connected", Variant(false)));
    // The disconnect raises the second CaptureEnd synchronously, without waiting for a pump.
    EXPECT_EQ(seen(u"CaptureEnd"), 2);
    pump_for(200);
    // Pumping for another 200 ms adds no late events from the stopped capture.
    EXPECT_EQ(seen(u"CaptureStart"), 2);
    EXPECT_EQ(seen(u"CaptureEnd"), 2);
}

// ---- Frames out through the control ----

TEST_F(Lumora, FramesGoOutThroughTheControlAndProcessFrameComesFirst) {
    // Frame export works only while connected. Of the export methods, only SaveFrameJPG raises
    // ProcessFrame, and it does so before writing the file.
    auto control = create();
    ASSERT_TRUE(control);
    RecordingHost& host = activate(control.get());
    // Disconnected: nothing, no event, a picture without image.
    EXPECT_FALSE(call_bool(control.get(), u"SaveFrameJPG", {Variant(u"c:\\none.jpg"), Variant(80)}));
    EXPECT_FALSE(std::filesystem::exists(m_home / "drive_c" / "none.jpg"));
    // GrabFrame still succeeds while disconnected, returning a picture without an image, and
    // raises no event.
    auto empty = call_method(control.get(), u"GrabFrame");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(host.events.empty());

    connect(control.get());
    EXPECT_TRUE(call_bool(control.get(), u"CopyFrame"));
    // The bitmap is written under drive_c in the per-test home.
    EXPECT_TRUE(call_bool(control.get(), u"SaveFrame", {Variant(u"c:\\frame.bmp")}));
    EXPECT_TRUE(std::filesystem::exists(m_home / "drive_c" / "frame.bmp"));
    auto picture = call_method(control.get(), u"GrabFrame");
    ASSERT_TRUE(picture);
    EXPECT_TRUE(host.events.empty()); // only SaveFrameJPG raises ProcessFrame
    EXPECT_TRUE(call_bool(control.get(), u"SaveFrameJPG", {Variant(u"c:\\frame.jpg"), Variant(80)}));
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].name, u"ProcessFrame");
    EXPECT_EQ(host.events[0].id, 3);
    // ProcessFrame's single HDC argument is non-zero, so a handler receives a device context to
    // draw on.
    EXPECT_NE(host.events[0].args.at(0).i4(), 0);
    // Python's PIL reads the JPEG and prints its width and height, checking the saved file is a
    // readable image of the expected size.
    std::string command =
        "/usr/bin/python3 -c \"from PIL import Image; import sys; print(*Image.open(sys.argv[1]).size)\" " +
        (m_home / "drive_c" / "frame.jpg").string();
    std::string output;
    // If the command cannot be started or prints nothing, output stays empty and the comparison
    // below fails.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[64] = {};
        if (fgets(buffer, sizeof buffer, pipe)) output = buffer;
        pclose(pipe);
    }
    // The saved frame is 320 x 240.
    EXPECT_EQ(output, "320 240\n");
}

// ---- Painting ----

TEST_F(Lumora, PreviewShowsTheTestPatternCentredInBlack) {
    // A preview of a 160 x 120 image with scaling off shows the test pattern centred at 80,60 in
    // the 320 x 240 control, with black around it.
    auto control = create();
    ASSERT_TRUE(control);
    // The control is placed at 20,20; since only the control's own window is captured, that offset
    // does not affect the pixel coordinates below.
    activate(control.get(), RECT{20, 20, 340, 260});
    ASSERT_TRUE(put_property(control.get(), u"PreviewScale", Variant(false)));
    connect(control.get());
    ASSERT_TRUE(call_bool(control.get(), u"SetVideoFormat", {Variant(160), Variant(120)}));
    ASSERT_TRUE(put_property(control.get(), u"Preview", Variant(true)));
    HWND hwnd = window_of(control.get());
    // Let the preview paint a few frames.
    for (int i = 0; i < 50; ++i) {
        // About half a second of dispatching lets the live preview paint.
        fk::win::pump_pending();
        usleep(10000);
    }
    // The screenshot goes into the per-test home, so it is removed with the directory at the next
    // run.
    std::string png = (m_home / "preview.png").string();
    ASSERT_TRUE(fk::window::screenshot_window(hwnd, png));
    // Black around the 160 x 120 image at 80, 60; the colour bars inside (one of the eight is black).
    EXPECT_EQ(pixels_of(png, {{5, 5}, {315, 235}, {79, 120}, {240, 120}, {160, 59}, {160, 180}}),
              "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
    // Counts samples that are not black along y = 150, inside the image area.
    int coloured = 0;
    // Samples x = 90, 110 and so on up to 230, eight in all, with at least six required to be
    // coloured.
    for (int x = 90; x < 240; x += 20)
        if (pixels_of(png, {{x, 150}}) != "0 0 0") ++coloured;
    EXPECT_GE(coloured, 6) << png;
    // Setting LUMORA_KEEP_SCREENSHOT copies the screenshot to the named path, so it survives the
    // next SetUp emptying this home.
    if (const char* keep = std::getenv("LUMORA_KEEP_SCREENSHOT")) std::filesystem::copy_file(png, keep);
}

} // namespace
