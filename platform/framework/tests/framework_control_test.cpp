// The framework test control as a container meets it: registered by its module, created through the
// registry and dlopen, driven through IDispatch, activated in place in a parent window, persisted,
// painted and torn down.

#include "platform/framework/tests/TestContainer.h"
#include "tools/test_framework_control/TestCtrlIds.h"

#include "platform/automation/ConnectionPoint.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/FormText.h"
#include "platform/automation/ModuleLoader.h"
#include "platform/automation/PersistInterfaces.h"
#include "platform/automation/Registry.h"
#include "platform/core/String.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/InputStream.h"
#include "platform/window/Screenshot.h"
#include "platform/window/WinUser.h"
#include "platform/window/widgets/tests/RecordingAgent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

using namespace fk::com;
using namespace fk::core;
using namespace fk::framework;
using namespace fk::framework::testing;
using namespace fk::test_framework_control;
using fk::win::GetClientRect;
using fk::win::GetParent;
using fk::win::GetWindowRect;
using fk::win::IsChild;
using fk::win::IsWindow;
using fk::win::ModalKind;
using fk::win::ModalWindow;
using fk::win::ScopedUiAgent;
using fk::window::testing::RecordingAgent;

namespace {

// Path of the built test control module, supplied at build time.
constexpr const char* kModulePath = TEST_FRAMEWORK_CONTROL_PATH;

// All tests share one window class name, which the helper registers only once.
HWND make_parent() {
    return fk::framework::testing::make_parent(u"FkFrameworkTestParent", 320, 240);
}

// Each test gets a fresh FORMKIT_HOME directory named after the test, then loads and registers the
// control module. TearDown detaches every site before destroying the parent windows, then pumps
// pending messages.
class FrameworkControl : public ::testing::Test {
protected:
    void SetUp() override {
        // The base is read once, before the first SetUp overwrites FORMKIT_HOME with a per-test
        // directory. Without the static, each later test would nest its directory inside the
        // previous test's.
        static const std::filesystem::path base = std::getenv("FORMKIT_HOME")
                                                      ? std::getenv("FORMKIT_HOME")
                                                      : std::filesystem::temp_directory_path();
        auto home = base / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Removing first means each test starts from an empty directory, even when it ran before.
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        setenv("FORMKIT_HOME", home.c_str(), 1);
        auto module = ModuleLoader::instance().load(kModulePath);
        ASSERT_TRUE(module) << to_utf8(module.error().description);
        m_module = module.release_value();
        // Registering here is what lets create() find the class by its ProgID.
        ASSERT_EQ(m_module->register_server(), S_OK);
    }
    void TearDown() override {
        // Sites are detached before their parent windows are destroyed.
        for (auto& site : m_sites)
            site->detach();
        for (HWND h : m_windows)
            if (IsWindow(h)) fk::win::DestroyWindow(h);
        fk::win::pump_pending();
    }

    // Creates the control by ProgID and calls InitNew, so every property starts at its default. On
    // failure it records the test failure and returns null.
    ComPtr<IDispatch> create() {
        auto object = ModuleLoader::instance().create_instance_by_progid(kTestCtrlProgId);
        EXPECT_TRUE(object) << (object ? "" : to_utf8(object.error().description));
        if (!object) return {};
        auto dispatch = object->query<IDispatch>();
        EXPECT_EQ(dispatch.query<IPersistPropertyBag>()->InitNew(), S_OK);
        return dispatch;
    }
    HWND parent() {
        HWND h = make_parent();
        m_windows.push_back(h);
        return h;
    }
    // Sites the control in a new parent window at `position` and activates it in place.
    RecordingHost& activate(IDispatch* control, RECT position, bool allow = true) {
        // Hosts are held by unique_ptr so the returned reference stays valid as m_hosts grows.
        m_hosts.push_back(std::make_unique<RecordingHost>(parent(), position));
        RecordingHost& host = *m_hosts.back();
        host.allow_activation = allow;
        auto site = ContainerSite::attach(control, host);
        EXPECT_TRUE(site);
        if (!site) return host;
        m_sites.push_back(site.value());
        auto active = site.value()->activate();
        // A host that refuses activation makes activate fail with E_FAIL, which the test expects
        // when allow is false.
        EXPECT_EQ(active.code(), allow ? S_OK : E_FAIL);
        return host;
    }
    ContainerSite& site() { return *m_sites.back(); }
    static HWND window_of(IDispatch* control) {
        HWND hwnd = nullptr;
        query<IOleInPlaceObject>(control)->GetWindow(&hwnd);
        return hwnd;
    }
    static std::int32_t get_i4(IDispatch* control, std::u16string_view name) {
        auto value = get_property(control, name);
        EXPECT_TRUE(value) << to_utf8(std::u16string(name));
        // -12345 is returned only after the failure has already been recorded.
        return value ? value->change_type(VT_I4).value().i4() : -12345;
    }

    std::shared_ptr<Module> m_module;
    std::vector<HWND> m_windows;
    std::vector<std::unique_ptr<RecordingHost>> m_hosts;
    std::vector<ComPtr<ContainerSite>> m_sites;
};

// Checks the entries register_server writes, that registering twice leaves them unchanged, and
// that unregister_server removes the class, ProgID and type library keys. It registers again at
// the end and checks that the entries are back.
TEST_F(FrameworkControl, RegistersItsClassAndTypeLibraryAndRemovesThem) {
    Registry& r = *Registry::process_registry().value();
    std::u16string key = u"CLSID\\" + kTestCtrlClsid.to_string();
    // The registry holds the canonical module path, so the build path is resolved before
    // comparing.
    std::string path = std::filesystem::canonical(kModulePath).string();
    EXPECT_EQ(r.string_value(key).value(), u"Framework Test Control");
    EXPECT_EQ(r.string_value(key + u"\\InprocServer32").value(), from_utf8(path));
    EXPECT_EQ(r.string_value(key + u"\\InprocServer32", u"ThreadingModel").value(), u"Apartment");
    EXPECT_EQ(r.string_value(key + u"\\ProgID").value(), kTestCtrlProgId);
    EXPECT_EQ(r.string_value(key + u"\\MiscStatus").value(), u"131473");
    EXPECT_EQ(r.string_value(key + u"\\TypeLib").value(), kTestCtrlLibrary.to_string());
    EXPECT_EQ(r.string_value(key + u"\\Version").value(), u"1.0");
    EXPECT_EQ(r.string_value(key + u"\\ToolboxBitmap32").value(), from_utf8(path) + u", 1");
    EXPECT_TRUE(r.key_exists(key + u"\\Control"));
    EXPECT_TRUE(r.key_exists(key + u"\\Insertable"));
    EXPECT_EQ(r.class_for_progid(kTestCtrlProgId).value(), kTestCtrlClsid);
    EXPECT_EQ(r.module_for_type_library(kTestCtrlLibrary, 1, 0).value(), path);
    EXPECT_EQ(r.string_value(u"TypeLib\\" + kTestCtrlLibrary.to_string() + u"\\1.0").value(),
              u"Framework test control module");

    // Twice gives the same entries.
    auto values_before = r.values(key).value();
    EXPECT_EQ(m_module->register_server(), S_OK);
    EXPECT_EQ(r.values(key).value(), values_before);

    EXPECT_EQ(m_module->unregister_server(), S_OK);
    EXPECT_FALSE(r.key_exists(key));
    EXPECT_FALSE(r.key_exists(kTestCtrlProgId));
    EXPECT_FALSE(r.key_exists(u"TypeLib\\" + kTestCtrlLibrary.to_string()));
    EXPECT_EQ(m_module->register_server(), S_OK);
    EXPECT_TRUE(r.key_exists(key + u"\\ToolboxBitmap32"));
}

TEST_F(FrameworkControl, OneFactoryServesEveryCreationAndTheModuleStaysWhileObjectsLive) {
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(m_module->get_class_object(kTestCtrlClsid, IClassFactory::iid, &first), S_OK);
    ASSERT_EQ(m_module->get_class_object(kTestCtrlClsid, IClassFactory::iid, &second), S_OK);
    // Both calls return the same factory, each with its own reference. One is adopted and the
    // other released, so the count stays balanced.
    EXPECT_EQ(first, second);
    auto factory = ComPtr<IClassFactory>::adopt(static_cast<IClassFactory*>(first));
    static_cast<IClassFactory*>(second)->Release();
    // The out pointer starts non-null to show that a failed lookup clears it.
    void* unknown_class = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(m_module->get_class_object(kTestCtrlLibrary, IClassFactory::iid, &unknown_class),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(unknown_class, nullptr);

    // can_unload_now is false while a created object or a server lock exists, and true again once
    // each is released.
    EXPECT_TRUE(m_module->can_unload_now());
    {
        void* object = nullptr;
        ASSERT_EQ(factory->CreateInstance(nullptr, IDispatch::iid, &object), S_OK);
        auto control = ComPtr<IDispatch>::adopt(static_cast<IDispatch*>(object));
        EXPECT_FALSE(m_module->can_unload_now());
        // The class's own dispatch interface id names the same dispatch interface.
        void* own = nullptr;
        ASSERT_EQ(control->QueryInterface(kTestCtrlInterface, &own), S_OK);
        static_cast<IUnknown*>(own)->Release();
    }
    EXPECT_TRUE(m_module->can_unload_now());
    factory->LockServer(true);
    EXPECT_FALSE(m_module->can_unload_now());
    factory->LockServer(false);
    EXPECT_TRUE(m_module->can_unload_now());
}

// handler_runs is the number of change-handler calls one set causes: 1 for properties with a
// handler, 0 for the stored-only Limit.
struct SetCase {
    const char* name;
    const char16_t* property;
    Variant value;
    Variant expected; // what a get answers afterwards
    int handler_runs;
};

// Gives gtest a readable name for each case in failure messages.
void PrintTo(const SetCase& c, std::ostream* os) {
    *os << c.name;
}

class FrameworkControlSet : public FrameworkControl, public ::testing::WithParamInterface<SetCase> {};

TEST_P(FrameworkControlSet, StoresTheValueAndRunsTheChangeHandler) {
    const SetCase& c = GetParam();
    auto control = create();
    ASSERT_TRUE(control);
    RecordingHost& host = activate(control.get(), RECT{0, 0, 100, 50});

    // By name, in any case, and then by id: each set runs the handler, also with the same value.
    ASSERT_TRUE(put_property(control.get(), c.property, c.value));
    auto id = dispid_of(control.get(), c.property).value();
    ASSERT_TRUE(invoke(control.get(), id, DISPATCH_PROPERTYPUT, {c.value}));
    auto got = get_property(control.get(), c.property);
    ASSERT_TRUE(got);
    EXPECT_EQ(got.value(), c.expected) << got->debug_string();
    // Each case sets twice, by name and by id, so HandlerCalls is twice handler_runs. For
    // rate_zero_clamped that is 2 × 1 = 2, while the stored value becomes 1.
    EXPECT_EQ(get_i4(control.get(), u"HandlerCalls"), 2 * c.handler_runs);
    // Handlers mark the control modified, which tells the container; stored-only properties do not.
    EXPECT_EQ(host.changes, std::vector<DISPID>(2 * c.handler_runs, DISPID_UNKNOWN));
}

// Rate is clamped to 1..100: 0 and -5 become 1, and 250 becomes 100. Text that parses as a number
// converts, and any nonzero number makes Flag true. The "caption" and "RATE" spellings show that
// names match in any case.
INSTANTIATE_TEST_SUITE_P(
    Properties, FrameworkControlSet,
    ::testing::Values(SetCase{"caption", u"caption", Variant(u"Olá"), Variant(u"Olá"), 1},
                      SetCase{"path_through_system_code_page", u"Path", Variant(u"d:\\ação\\x.txt"),
                              Variant(u"d:\\ação\\x.txt"), 1},
                      SetCase{"rate_kept", u"Rate", Variant(30), Variant(30), 1},
                      SetCase{"rate_zero_clamped", u"RATE", Variant(0), Variant(1), 1},
                      SetCase{"rate_negative_clamped", u"Rate", Variant(-5), Variant(1), 1},
                      SetCase{"rate_high_clamped", u"Rate", Variant(250), Variant(100), 1},
                      SetCase{"rate_from_text", u"Rate", Variant(u"42"), Variant(42), 1},
                      SetCase{"flag_true", u"Flag", Variant(true), Variant(true), 1},
                      SetCase{"flag_any_nonzero", u"Flag", Variant(5), Variant(true), 1},
                      SetCase{"flag_false", u"Flag", Variant(false), Variant(false), 1},
                      SetCase{"limit_stored_only", u"Limit", Variant(7), Variant(7), 0}),
    [](const ::testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

// A direct Invoke fails with DISP_E_EXCEPTION and fills the ExcepInfo. put_property reports the
// same refusal as CTL_E_SETNOTSUPPORTED. Either way, the count stays at 0.
TEST_F(FrameworkControl, ReadOnlyPropertyRefusesASetWithSetNotSupported) {
    auto control = create();
    ASSERT_TRUE(control);
    // A property put names its value argument DISPID_PROPERTYPUT.
    DispParams params{{Variant(3)}, {DISPID_PROPERTYPUT}};
    ExcepInfo excep;
    EXPECT_EQ(control->Invoke(kHandlerCallsId, DISPATCH_PROPERTYPUT, params, nullptr, &excep),
              DISP_E_EXCEPTION);
    EXPECT_EQ(std::uint32_t(excep.scode), 0x800A017Fu);
    EXPECT_FALSE(excep.description.empty());
    EXPECT_EQ(put_property(control.get(), u"HandlerCalls", Variant(3)).code(), CTL_E_SETNOTSUPPORTED);
    EXPECT_EQ(get_i4(control.get(), u"HandlerCalls"), 0);
    // A value that does not convert is refused before the member changes.
    EXPECT_EQ(put_property(control.get(), u"Rate", Variant(u"fast")).code(), DISP_E_TYPEMISMATCH);
    // 15 is Rate's default after InitNew, so the refused text left it unchanged.
    EXPECT_EQ(get_i4(control.get(), u"Rate"), 15);
}

TEST_F(FrameworkControl, ThrowErrorReachesTheCallerAsAnAutomationException) {
    auto control = create();
    ASSERT_TRUE(control);
    DispParams params{{Variant(u"Couldn't connect to capture device!")}, {}};
    ExcepInfo excep;
    // The sentinel value shows that a failing call leaves the result Variant untouched.
    Variant result(std::int32_t(0xdeadbeef));
    EXPECT_EQ(control->Invoke(kFailId, DISPATCH_METHOD, params, &result, &excep), DISP_E_EXCEPTION);
    EXPECT_EQ(std::uint32_t(excep.scode), 0x800A0005u);
    EXPECT_EQ(excep.description, u"Couldn't connect to capture device!");
    EXPECT_EQ(result.i4(), std::int32_t(0xdeadbeef));
    // What formhost prints: the code and the description.
    auto failed = call_method(control.get(), u"Fail", {Variant(u"Preview failed!")});
    ASSERT_FALSE(failed);
    // call_method turns the automation exception into an error carrying CTL_E_ILLEGALFUNCTIONCALL
    // and the description passed to Fail.
    EXPECT_EQ(failed.code(), CTL_E_ILLEGALFUNCTIONCALL);
    EXPECT_EQ(failed.error().description, u"Preview failed!");
}

// ReportError raises the Error event to both the advised sink and the site's host. It shows a
// message box captioned with the application name only when no handler set CancelDisplay.
TEST_F(FrameworkControl, FireErrorRaisesTheStockErrorEventAndShowsABoxUnlessCancelled) {
    auto control = create();
    ASSERT_TRUE(control);
    RecordingHost& host = activate(control.get(), RECT{0, 0, 100, 50});

    // The stock Error event is part of the class's event interface, so hosts bind it by name.
    std::shared_ptr<const CoclassDescription> info;
    ASSERT_EQ(control.query<IProvideClassInfo>()->GetClassInfo(&info), S_OK);
    ASSERT_TRUE(info && info->default_events);
    EXPECT_EQ(info->default_events->iid, kTestCtrlEvents);
    const MemberDescription* error_event = info->default_events->find(u"Error");
    ASSERT_NE(error_event, nullptr);
    EXPECT_EQ(error_event->dispid, DISPID_ERROREVENT);
    ASSERT_EQ(error_event->params.size(), 7u);
    EXPECT_EQ(error_event->params[6].name, u"CancelDisplay");
    EXPECT_EQ(error_event->params[6].by_ref, ByRef::Yes);

    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(control.query<IConnectionPointContainer>()->FindConnectionPoint(kTestCtrlEvents, point.put()),
              S_OK);
    auto sink = make_com<EventSink>();
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink->unknown(), &cookie), S_OK);

    // The agent answers every modal window with its default button and records it, so the message
    // box does not block the test.
    RecordingAgent agent([](ModalWindow& w) { EXPECT_TRUE(w.answer_default()); });
    ScopedUiAgent scope(agent);
    auto result = call_method(control.get(), u"ReportError", {Variant(u"Error while creating out file")});
    ASSERT_TRUE(result) << to_utf8(result.error().description);
    EXPECT_EQ(result->boolean(), VARIANT_FALSE);
    ASSERT_EQ(sink->events.size(), 1u);
    const RaisedEvent& e = sink->events[0];
    EXPECT_EQ(e.id, DISPID_ERROREVENT);
    ASSERT_EQ(e.args.size(), 7u);
    EXPECT_EQ(e.args[0], Variant(std::int16_t(5)));
    EXPECT_EQ(e.args[1], Variant(u"Error while creating out file"));
    EXPECT_EQ(std::uint32_t(e.args[2].i4()), 0x800A0005u);
    EXPECT_EQ(e.args[3], Variant(u"test_framework_control")); // the application name
    EXPECT_EQ(e.args[6], Variant(false));
    // The site passes the event on to its container by name.
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].name, u"Error");
    EXPECT_EQ(host.events[0].args.at(1), Variant(u"Error while creating out file"));
    ASSERT_EQ(agent.seen.size(), 1u);
    EXPECT_EQ(agent.seen[0].kind, ModalKind::MessageBox);
    EXPECT_EQ(agent.seen[0].caption, u"test_framework_control");
    EXPECT_EQ(agent.seen[0].text, u"Error while creating out file");
    EXPECT_EQ(agent.seen[0].style, 0u); // MB_OK

    // A handler that sets CancelDisplay keeps the box away.
    sink->cancel_display = true;
    ASSERT_TRUE(call_method(control.get(), u"ReportError", {Variant(u"quiet")}));
    EXPECT_EQ(sink->events.size(), 2u);
    EXPECT_EQ(agent.seen.size(), 1u);
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    // So does the container's own handler.
    host.cancel_display = true;
    ASSERT_TRUE(call_method(control.get(), u"ReportError", {Variant(u"quiet too")}));
    EXPECT_EQ(agent.seen.size(), 1u);
    EXPECT_EQ(host.events.size(), 3u);
}

// Ping returns a running count and raises an event carrying it. While events are frozen the count
// still advances to 2, but no event reaches the sink. After unfreezing, the third call is
// delivered.
TEST_F(FrameworkControl, EventsReachSinksUnlessFrozen) {
    auto control = create();
    ASSERT_TRUE(control);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(control.query<IConnectionPointContainer>()->FindConnectionPoint(kTestCtrlEvents, point.put()),
              S_OK);
    auto sink = make_com<EventSink>();
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink->unknown(), &cookie), S_OK);
    EXPECT_EQ(call_method(control.get(), u"Ping").value(), Variant(1));
    ASSERT_EQ(sink->events.size(), 1u);
    EXPECT_EQ(sink->events[0].id, kPingedEventId);
    EXPECT_EQ(sink->events[0].args.at(0), Variant(1));

    auto ole = control.query<IOleControl>();
    ole->FreezeEvents(true);
    EXPECT_EQ(call_method(control.get(), u"Ping").value(), Variant(2));
    EXPECT_EQ(sink->events.size(), 1u);
    ole->FreezeEvents(false);
    EXPECT_EQ(call_method(control.get(), u"Ping").value(), Variant(3));
    EXPECT_EQ(sink->events.size(), 2u);
}

TEST_F(FrameworkControl, ByReferenceOutputsComeBackChanged) {
    auto control = create();
    ASSERT_TRUE(control);
    // Both outputs start from a sentinel, so the checks prove that GetSize wrote them.
    Variant cx(std::int32_t(0xdeadbeef)), cy(std::int32_t(0xdeadbeef));
    auto result = call_method(control.get(), u"GetSize", {Variant::by_ref(cx), Variant::by_ref(cy)});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->boolean(), VARIANT_TRUE);
    EXPECT_EQ(cx.i4(), 100); // the size of a new control
    EXPECT_EQ(cy.i4(), 50);

    // Activated at 10,20 to 210,140, the control is 200 by 120 pixels, which GetSize then reports.
    activate(control.get(), RECT{10, 20, 210, 140});
    ASSERT_TRUE(call_method(control.get(), u"GetSize", {Variant::by_ref(cx), Variant::by_ref(cy)}));
    EXPECT_EQ(cx.i4(), 200);
    EXPECT_EQ(cy.i4(), 120);
}

// Covers defaults, saving to a bag with the framework's four entries first, loading without
// handlers or clamping, round trips through form text and a stream, resetting, and the error for a
// stored value of the wrong kind.
TEST_F(FrameworkControl, PropertiesRoundTripThroughABagAndAStream) {
    auto control = create();
    ASSERT_TRUE(control);
    auto persist = control.query<IPersistPropertyBag>();
    EXPECT_EQ(get_property(control.get(), u"Caption").value(), Variant(u"Framework"));
    EXPECT_EQ(get_i4(control.get(), u"Rate"), 15);
    EXPECT_EQ(get_property(control.get(), u"Flag").value(), Variant(true));
    EXPECT_EQ(get_i4(control.get(), u"Limit"), 60);
    EXPECT_EQ(get_property(control.get(), u"Path").value(), Variant(u"c:\\test.txt"));

    // The framework's entries are always written; properties at their defaults are not.
    PropertyBag defaults;
    ASSERT_EQ(persist->Save(defaults, nullptr), S_OK);
    // At defaults, only the four framework entries are written.
    ASSERT_EQ(defaults.size(), 4u);
    EXPECT_EQ(defaults.entries()[0].key, u"_Version");
    // 0x00010000 is the number the form text shows as 65536.
    EXPECT_EQ(defaults.entries()[0].value, Variant(0x00010000));
    EXPECT_EQ(defaults.entries()[1].key, u"_ExtentX");
    EXPECT_EQ(defaults.entries()[1].value, Variant(2646)); // 100 pixels in HIMETRIC
    EXPECT_EQ(defaults.entries()[2].key, u"_ExtentY");
    EXPECT_EQ(defaults.entries()[3].key, u"_StockProps");
    EXPECT_EQ(defaults.entries()[3].value, Variant(0));

    ASSERT_TRUE(put_property(control.get(), u"Caption", Variant(u"Cadastro \"1\"")));
    ASSERT_TRUE(put_property(control.get(), u"Rate", Variant(30)));
    ASSERT_TRUE(put_property(control.get(), u"Flag", Variant(false)));
    ASSERT_TRUE(put_property(control.get(), u"Limit", Variant(5)));
    ASSERT_TRUE(put_property(control.get(), u"Path", Variant(u"c:\\ação.avi")));
    PropertyBag bag;
    ASSERT_EQ(persist->Save(bag, nullptr), S_OK);
    std::vector<std::u16string> keys;
    for (const auto& e : bag.entries())
        keys.push_back(e.key);
    // Keys come in exchange order: the framework entries first, then the control's properties.
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"_Version", u"_ExtentX", u"_ExtentY", u"_StockProps",
                                                 u"Caption", u"Rate", u"Flag", u"Limit", u"Path"}));
    // Flag is written because false differs from its default, true.
    EXPECT_EQ(bag.entries()[6].value, Variant(false));

    // Loading writes the members directly: no handler runs, nothing is clamped.
    PropertyBag stored = bag;
    // 250 is above the 100 a set would clamp to, so reading it back as 250 shows that loading
    // bypasses the clamp.
    ASSERT_TRUE(stored.write(u"Rate", Variant(250), Variant(15)));
    auto copy = create();
    Error error;
    ASSERT_EQ(copy.query<IPersistPropertyBag>()->Load(stored, &error), S_OK) << to_utf8(error.description);
    EXPECT_EQ(get_property(copy.get(), u"Caption").value(), Variant(u"Cadastro \"1\""));
    EXPECT_EQ(get_i4(copy.get(), u"Rate"), 250);
    EXPECT_EQ(get_property(copy.get(), u"Flag").value(), Variant(false));
    EXPECT_EQ(get_i4(copy.get(), u"Limit"), 5);
    EXPECT_EQ(get_property(copy.get(), u"Path").value(), Variant(u"c:\\ação.avi"));
    EXPECT_EQ(get_i4(copy.get(), u"HandlerCalls"), 0);

    // The bag goes through a form file unchanged, the framework's entries included.
    FormBlock form{u"Form", u"Form1", {}, {FormBlock{kTestCtrlProgId, u"Ctl1", bag.to_form(), {}}}};
    std::string text = FormText::write(form);
    EXPECT_NE(text.find("_Version = 65536"), std::string::npos) << text;
    auto parsed = FormText::parse(text, FormText::Options{});
    ASSERT_TRUE(parsed) << to_utf8(parsed.error().description);
    auto from_form = PropertyBag::from_form(parsed->children.at(0).properties);
    ASSERT_TRUE(from_form);
    EXPECT_EQ(from_form.value(), bag);

    // A stream keeps the same values in exchange order.
    PropertyStream stream;
    // Saved from the first control, which still holds the values set above.
    ASSERT_EQ(control.query<IPersistStreamInit>()->Save(stream, nullptr), S_OK);
    auto from_stream = create();
    // Loading from the saved bytes, not from the same object, shows that the stream survives
    // serialisation.
    auto reread = PropertyStream::from_bytes(stream.bytes());
    ASSERT_TRUE(reread);
    ASSERT_EQ(from_stream.query<IPersistStreamInit>()->Load(reread.value(), nullptr), S_OK);
    EXPECT_EQ(get_property(from_stream.get(), u"Caption").value(), Variant(u"Cadastro \"1\""));
    EXPECT_EQ(get_i4(from_stream.get(), u"Rate"), 30);
    EXPECT_EQ(get_property(from_stream.get(), u"Flag").value(), Variant(false));
    EXPECT_EQ(get_property(from_stream.get(), u"Path").value(), Variant(u"c:\\ação.avi"));

    // Resetting gives the defaults back.
    ASSERT_EQ(persist->InitNew(), S_OK);
    EXPECT_EQ(get_property(control.get(), u"Caption").value(), Variant(u"Framework"));
    EXPECT_EQ(get_property(control.get(), u"Flag").value(), Variant(true));

    // A stored value of the wrong kind is an error of the data, named after its key.
    PropertyBag bad;
    // A string that cannot become a long fails the load, and the error description names the key.
    ASSERT_TRUE(bad.write(u"Rate", Variant(u"fast"), Variant()));
    ASSERT_NE(copy.query<IPersistPropertyBag>()->Load(bad, &error), S_OK);
    EXPECT_NE(to_utf8(error.description).find("Rate"), std::string::npos) << to_utf8(error.description);
}

TEST_F(FrameworkControl, WindowIsCreatedInThePlaceTheSiteGivesMovedAndDestroyed) {
    auto control = create();
    ASSERT_TRUE(control);
    EXPECT_EQ(window_of(control.get()), nullptr);
    // The parent sits at 0,0, so the window's screen rectangle equals the position the host gives.
    RecordingHost& host = activate(control.get(), RECT{10, 20, 110, 70});
    HWND hwnd = window_of(control.get());
    ASSERT_TRUE(IsWindow(hwnd));
    HWND parent_window = m_windows.back();
    EXPECT_EQ(GetParent(hwnd), parent_window);
    fk::win::RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 110);
    EXPECT_EQ(r.bottom, 70);

    // OnCreate saw the creation record: a visible child, created with the module's instance.
    auto style = std::uint32_t(get_i4(control.get(), u"CreateStyle"));
    EXPECT_EQ(style & fk::win::WS_CHILD, fk::win::WS_CHILD);
    EXPECT_EQ(style & fk::win::WS_VISIBLE, fk::win::WS_VISIBLE);
    EXPECT_EQ(get_property(control.get(), u"CreatedInModule").value(), Variant(true));
    // ChildWindow reports the child's handle as a 32-bit integer, which handle_cast turns back
    // into an HWND.
    auto child = fk::win::handle_cast<HWND>(std::uint32_t(get_i4(control.get(), u"ChildWindow")));
    EXPECT_TRUE(IsWindow(child));
    EXPECT_TRUE(IsChild(hwnd, child));
    EXPECT_EQ(get_property(control.get(), u"AmbientName").value(), Variant(u"TestCtl1"));
    fk::win::SetFocus(hwnd);
    // Focusing the control's window produces exactly one got-focus notice at the host.
    EXPECT_EQ(host.focus_notices, std::vector<bool>{true});

    // A change handler's InvalidateControl leaves the window to repaint.
    fk::win::UpdateWindow(hwnd);
    // UpdateWindow clears any pending paint first, so the later true comes from the caption
    // change.
    EXPECT_FALSE(fk::win::GetUpdateRect(hwnd, nullptr, fk::win::FALSE));
    ASSERT_TRUE(put_property(control.get(), u"Caption", Variant(u"again")));
    EXPECT_TRUE(fk::win::GetUpdateRect(hwnd, nullptr, fk::win::FALSE));

    // The container moves and resizes it.
    auto in_place = control.query<IOleInPlaceObject>();
    // The new rectangle is 200 by 100 pixels. The extent is then 5292 by 2646 HIMETRIC: twice, and
    // once, the 2646 that 100 pixels gives.
    ASSERT_EQ(in_place->SetObjectRects(RECT{30, 40, 230, 140}, RECT{30, 40, 230, 140}), S_OK);
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 100);
    SIZEL extent;
    control.query<IOleObject>()->GetExtent(&extent);
    EXPECT_EQ(extent, (SIZEL{5292, 2646}));
    // Activating again shows the same window.
    EXPECT_TRUE(site().activate());
    EXPECT_EQ(window_of(control.get()), hwnd);

    // Deactivating destroys the control's window and the child it made.
    ASSERT_EQ(in_place->InPlaceDeactivate(), S_OK);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(window_of(control.get()), nullptr);
    EXPECT_EQ(get_i4(control.get(), u"ChildWindow"), 0);
    // The moves came from the container, so the control never asked the host for a new position.
    EXPECT_TRUE(host.requested.empty());
}

// Tab and Shift+Tab typed while the control's window has the focus, which the control does not ask
// for, go from the input stream through its site to the container; other keys stay with it.
TEST_F(FrameworkControl, TabInTheControlsWindowGoesToTheContainer) {
    auto control = create();
    ASSERT_TRUE(control);
    RecordingHost& host = activate(control.get(), RECT{10, 20, 110, 70});
    HWND hwnd = window_of(control.get());
    ASSERT_TRUE(IsWindow(hwnd));
    fk::win::SetFocus(hwnd);
    ASSERT_EQ(fk::win::GetFocus(), hwnd);
    fk::window::InputStream input;
    input.press(fk::win::VK_TAB);
    input.key_down(fk::win::VK_SHIFT);
    input.press(fk::win::VK_TAB);
    input.key_up(fk::win::VK_SHIFT);
    input.press(fk::win::VK_RIGHT);
    input.press('A');
    // Pumping delivers the queued input before the host's record is read.
    fk::win::pump_pending();
    using Key = std::pair<fk::win::UINT, bool>;
    // Only the two Tabs reach the host, the second with Shift held. The Right arrow and 'A' are
    // not passed on.
    EXPECT_EQ(host.dialog_keys, (std::vector<Key>{{fk::win::VK_TAB, false}, {fk::win::VK_TAB, true}}));
}

// Destroying the parent also destroys the control's window and its child. The control's own
// teardown sets ChildWindow back to 0.
TEST_F(FrameworkControl, AWindowThatGoesWithItsParentRunsTheControlsTeardown) {
    auto control = create();
    ASSERT_TRUE(control);
    activate(control.get(), RECT{0, 0, 60, 40});
    HWND hwnd = window_of(control.get());
    auto child = fk::win::handle_cast<HWND>(std::uint32_t(get_i4(control.get(), u"ChildWindow")));
    ASSERT_TRUE(IsWindow(child));
    fk::win::DestroyWindow(m_windows.back());
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(window_of(control.get()), nullptr);
    EXPECT_EQ(get_i4(control.get(), u"ChildWindow"), 0); // the control's DestroyWindow ran
    // The control can be activated again in another window.
    auto again = make_parent();
    m_windows.push_back(again);
    RECT where{0, 0, 30, 30};
    // The old site is detached first, so DoVerb, finding no site, uses the new parent window it is
    // given.
    site().detach();
    EXPECT_EQ(control.query<IOleObject>()->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, again, &where), S_OK);
    EXPECT_TRUE(IsChild(again, window_of(control.get())));
    EXPECT_TRUE(IsWindow(fk::win::handle_cast<HWND>(std::uint32_t(get_i4(control.get(), u"ChildWindow")))));
}

TEST_F(FrameworkControl, ASiteThatRefusesActivationGetsNoWindow) {
    auto control = create();
    ASSERT_TRUE(control);
    // With allow set to false, the host refuses, activation fails and no window is created.
    activate(control.get(), RECT{0, 0, 50, 50}, false);
    EXPECT_EQ(window_of(control.get()), nullptr);
    // Without a site, the parent window given to DoVerb is used.
    auto lone = create();
    RECT where{5, 5, 45, 25};
    // m_windows.back() is the parent made for the refused activation, reused here.
    EXPECT_EQ(lone.query<IOleObject>()->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, m_windows.back(), &where),
              S_OK);
    EXPECT_TRUE(IsWindow(window_of(lone.get())));
    // A control released while active takes its window with it.
    HWND hwnd = window_of(lone.get());
    // Releasing the last reference destroys the window without any InPlaceDeactivate call.
    lone = nullptr;
    EXPECT_FALSE(IsWindow(hwnd));
}

// Takes a screenshot of the activated control and checks its pattern with PIL. It then draws
// through IViewObject into a memory bitmap.
TEST_F(FrameworkControl, OnDrawPaintsThePatternAroundItsChildWindow) {
    auto control = create();
    ASSERT_TRUE(control);
    activate(control.get(), RECT{20, 20, 140, 80});
    HWND hwnd = window_of(control.get());
    ASSERT_TRUE(hwnd);
    // The process id in the file name keeps concurrent runs from sharing one file.
    std::string png =
        (std::filesystem::temp_directory_path() / ("fk_framework_" + std::to_string(::getpid()) + ".png"))
            .string();
    ASSERT_TRUE(fk::window::screenshot_window(hwnd, png));
    // Left half red, right half green, the child window blue.
    EXPECT_EQ(pixels_of(png, {{30, 40}, {100, 40}, {kChildLeft + 2, kChildTop + 2}, {119, 59}}),
              "255 0 0 0 255 0 0 0 255 0 255 0");
    std::filesystem::remove(png);

    // Drawing into any device context (IViewObject) paints the same pattern there.
    fk::win::HDC memory = fk::win::CreateCompatibleDC(nullptr);
    // The bitmap is made compatible with the screen DC rather than the memory DC, so it is in
    // colour and not the memory DC's initial monochrome format.
    fk::win::HBITMAP bitmap = fk::win::CreateCompatibleBitmap(fk::win::GetDC(nullptr), 40, 10);
    auto old = fk::win::SelectObject(memory, fk::win::HGDIOBJ(bitmap));
    ASSERT_EQ(control.query<IViewObject>()->Draw(memory, RECT{0, 0, 40, 10}), S_OK);
    // In a 40 by 10 rectangle, x=5 falls in the left half and x=35 in the right.
    EXPECT_EQ(fk::win::GetPixel(memory, 5, 5), fk::win::RGB(255, 0, 0));
    EXPECT_EQ(fk::win::GetPixel(memory, 35, 5), fk::win::RGB(0, 255, 0));
    fk::win::SelectObject(memory, old);
    fk::win::DeleteObject(fk::win::HGDIOBJ(bitmap));
    fk::win::DeleteDC(memory);
}

// The about box is a dialog with one Close button. The agent presses it, and the dialog ends with
// result 2, the same id as default_button. Showing it runs no change handler.
TEST_F(FrameworkControl, AboutBoxShowsTheModulesDialog) {
    auto control = create();
    ASSERT_TRUE(control);
    RecordingAgent agent([](ModalWindow& w) { EXPECT_TRUE(w.press(u"Close")); });
    ScopedUiAgent scope(agent);
    ASSERT_TRUE(invoke(control.get(), DISPID_ABOUTBOX, DISPATCH_METHOD));
    ASSERT_EQ(agent.seen.size(), 1u);
    EXPECT_EQ(agent.seen[0].kind, ModalKind::Dialog);
    EXPECT_EQ(agent.seen[0].caption, u"About Framework Test Control");
    ASSERT_EQ(agent.seen[0].buttons.size(), 1u);
    EXPECT_EQ(agent.seen[0].buttons[0].label, u"Close");
    EXPECT_EQ(agent.seen[0].default_button, 2);
    EXPECT_EQ(agent.closed_results, std::vector<int>{2});
    EXPECT_EQ(get_i4(control.get(), u"HandlerCalls"), 0);
}

} // namespace
