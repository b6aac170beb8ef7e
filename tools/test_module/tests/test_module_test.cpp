// The whole path a host takes with a control module: registration with the real regctl, lookup by
// ProgID, dlopen, creation, late-bound calls, events and persistence to a bag, a stream and a form file.
#include "tools/test_module/ProbeIds.h"

#include "platform/automation/ConnectionPoint.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/FormText.h"
#include "platform/automation/FormkitHome.h"
#include "platform/automation/ModuleLoader.h"
#include "platform/automation/PersistInterfaces.h"
#include "platform/automation/Registration.h"
#include "platform/automation/Registry.h"
#include "platform/automation/StdFont.h"
#include "platform/core/String.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

using namespace fk::com;
using namespace fk::core;
using namespace fk::test_module;

namespace {

// status is the exit code of a regctl run, or -1 when the pipe could not open or the process did
// not exit normally; output holds stdout and stderr merged.
struct Run {
    int status;
    std::string output;
};

// Runs the REGCTL_PATH binary through the shell with 2>&1, so error text lands in output too, and
// reads it in 256-byte pieces until end of file. pclose gives a wait status, which WIFEXITED and
// WEXITSTATUS reduce to the exit code, so a process killed by a signal reads as -1.
Run run_regctl(const std::string& arguments) {
    std::string command = std::string(REGCTL_PATH) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    int status = pipe ? pclose(pipe) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Every key and value under a key, one line each, for comparing registry states.
void dump(Registry& r, const std::u16string& key, std::string& out) {
    out += to_utf8(key) + "\n";
    // A key that cannot be read lists no values rather than failing; any value that is not a
    // string is read as a std::uint32_t.
    for (const auto& v : r.values(key).value_or({})) {
        out += "  " + to_utf8(v.name) + "=";
        if (auto* s = std::get_if<std::u16string>(&v.value))
            out += to_utf8(*s);
        else
            out += std::to_string(std::get<std::uint32_t>(v.value));
        out += "\n";
    }
    for (const auto& sub : r.subkeys(key).value_or({}))
        dump(r, key.empty() ? sub : key + u"\\" + sub, out);
}

// The whole registry from the root as one string, so any added, removed or changed key or value
// shows up as a difference.
std::string registry_state() {
    std::string out;
    dump(*Registry::process_registry().value(), u"", out);
    return out;
}

// An event sink that doubles NewValue and records what it saw.
class DoublingSink final : public ComObject<DoublingSink, IDispatch> {
public:
    HRESULT GetIDsOfNames(std::span<const std::u16string>, DISPID*) override { return E_NOTIMPL; }
    // Reads the first argument through deref, which works whether it arrives by value or by
    // reference, and writes twice that value back: 21 in gives 42 out. With cancel set it also
    // writes true into the second argument. The result reflects the last assignment made.
    HRESULT Invoke(DISPID id, WORD, DispParams& params, Variant*, ExcepInfo*) override {
        seen_id = id;
        seen_value = params.args.at(0).deref().i4();
        auto status = params.args[0].assign(Variant(seen_value * 2));
        // In the test, the second argument set to true makes Notify keep Count at its previous
        // value.
        if (cancel) status = params.args[1].assign(Variant(true));
        return status ? S_OK : status.code();
    }
    // The test reads these right after Notify returns, so they hold what the most recent event
    // carried.
    DISPID seen_id = 0;
    std::int32_t seen_value = 0;
    bool cancel = false;
};

class TestModule : public ::testing::Test {
protected:
    // Each test gets a fresh, emptied home named after the test and registers the control there
    // with the real regctl. The second assertion requires the DllRegisterServer line with a zero
    // HRESULT, not just a zero exit status.
    void SetUp() override {
        // Each test registers into a home of its own: ctest runs the tests of a program at once.
        static const std::filesystem::path base = std::getenv("FORMKIT_HOME")
                                                      ? std::getenv("FORMKIT_HOME")
                                                      : std::filesystem::temp_directory_path();
        auto home = base / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Leftovers from an earlier run are removed so registry snapshots start from nothing.
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        // Overwrite is 1 so that regctl, started as a child process, inherits this test's home.
        setenv("FORMKIT_HOME", home.c_str(), 1);
        auto run = run_regctl(std::string("register ") + TEST_CONTROL_PATH);
        ASSERT_EQ(run.status, 0) << run.output;
        ASSERT_NE(run.output.find("DllRegisterServer: 0x00000000"), std::string::npos) << run.output;
    }

    // Creates the object registered in SetUp by its ProgID. A failure becomes a nonfatal
    // expectation carrying the loader's description, and an empty pointer is returned, so callers
    // still need ASSERT_TRUE.
    ComPtr<IDispatch> create() {
        auto object = ModuleLoader::instance().create_instance_by_progid(kProbeProgId);
        EXPECT_TRUE(object) << (object ? "" : to_utf8(object.error().description));
        return object ? object->query<IDispatch>() : ComPtr<IDispatch>();
    }
};

} // namespace

// A second register must leave the snapshot unchanged, unregister must remove the CLSID, ProgID
// and TypeLib keys, and registering again must reproduce the first snapshot exactly.
TEST_F(TestModule, RegistersTwiceTheSameAndUnregistersCleanly) {
    std::string once = registry_state();
    auto again = run_regctl(std::string("register ") + TEST_CONTROL_PATH);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(registry_state(), once);

    auto list = run_regctl("list");
    // The trailing space after the ProgID keeps a longer ProgID with the same start from matching.
    EXPECT_NE(list.output.find(to_utf8(kProbeClsid.to_string()) + " FormkitTest.Probe.1 "), std::string::npos)
        << list.output;
    EXPECT_NE(list.output.find("control simple-frame"), std::string::npos) << list.output;
    Registry& r = *Registry::process_registry().value();
    // Type library version 1.0 must map to the canonical module path, so registration stores a
    // resolved path rather than the argument as given.
    EXPECT_EQ(r.module_for_type_library(kProbeLibrary, 1, 0).value(),
              std::filesystem::canonical(TEST_CONTROL_PATH).string());

    auto removed = run_regctl(std::string("unregister ") + TEST_CONTROL_PATH);
    EXPECT_EQ(removed.status, 0);
    EXPECT_NE(removed.output.find("DllUnregisterServer: 0x00000000"), std::string::npos) << removed.output;
    EXPECT_FALSE(r.key_exists(u"CLSID\\" + kProbeClsid.to_string()));
    EXPECT_FALSE(r.key_exists(kProbeProgId));
    EXPECT_FALSE(r.key_exists(u"TypeLib\\" + kProbeLibrary.to_string()));
    // Once unregistered, the ProgID can no longer be resolved and creation answers
    // CO_E_CLASSSTRING.
    EXPECT_EQ(ModuleLoader::instance().create_instance_by_progid(kProbeProgId).code(), CO_E_CLASSSTRING);

    // Registering after unregistering restores the same entries.
    EXPECT_EQ(run_regctl(std::string("register ") + TEST_CONTROL_PATH).status, 0);
    EXPECT_EQ(registry_state(), once);
}

// Each loader failure has its own code: a missing file gives E_MOD_NOT_FOUND, a module lacking an
// entry point gives E_PROC_NOT_FOUND with that entry point named, and an unknown ProgID is named
// in its own error.
TEST_F(TestModule, LoaderReportsMissingFileEntryPointAndProgId) {
    auto missing = Module::open("/nonexistent/libnothing.so");
    EXPECT_EQ(missing.code(), E_MOD_NOT_FOUND);
    auto broken = Module::open(TEST_BROKEN_PATH);
    ASSERT_EQ(broken.code(), E_PROC_NOT_FOUND);
    EXPECT_NE(to_utf8(broken.error().description).find("DllUnregisterServer"), std::string::npos);
    auto unknown = ModuleLoader::instance().create_instance_by_progid(u"No.Such.Control");
    EXPECT_EQ(unknown.code(), CO_E_CLASSSTRING);
    EXPECT_NE(to_utf8(unknown.error().description).find("No.Such.Control"), std::string::npos);

    // regctl exits 1 when a module's registration fails or its file is missing, and 2 for an
    // unknown command word.
    auto run = run_regctl(std::string("register ") + TEST_BROKEN_PATH);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("DllRegisterServer: 0x8007007F"), std::string::npos) << run.output;
    EXPECT_EQ(run_regctl("register /nonexistent/libnothing.so").status, 1);
    EXPECT_EQ(run_regctl("frobnicate").status, 2);
}

// Names resolve regardless of case (caption, Caption, COUNT), and a 16-bit value put into Count
// reads back through i4.
TEST_F(TestModule, DrivenByNameThroughDispatch) {
    auto probe = create();
    ASSERT_TRUE(probe);
    ASSERT_TRUE(put_property(probe.get(), u"caption", Variant(u"Olá")));
    EXPECT_EQ(get_property(probe.get(), u"Caption").value().bstr(), u"Olá");
    ASSERT_TRUE(put_property(probe.get(), u"Count", Variant(std::int16_t(12))));
    EXPECT_EQ(get_property(probe.get(), u"COUNT").value().i4(), 12);

    // Both outputs start at a marker value so the test can tell whether Divide wrote them. 17 / 5
    // must give quotient 3 and remainder 2 through the by-reference arguments, with True as the
    // return value.
    Variant quotient(std::int32_t(0xdeadbeef)), remainder(std::int32_t(0xdeadbeef));
    auto ok = call_method(probe.get(), u"Divide",
                          {Variant(17), Variant(5), Variant::by_ref(quotient), Variant::by_ref(remainder)});
    ASSERT_TRUE(ok) << to_utf8(ok.error().description);
    EXPECT_EQ(ok->boolean(), VARIANT_TRUE);
    EXPECT_EQ(quotient.i4(), 3);
    EXPECT_EQ(remainder.i4(), 2);

    // Only quotient is reset. A division by zero must fail with CTL_E_DIVISIONBYZERO and the
    // control's text, and leave the marker in place.
    quotient = Variant(std::int32_t(0xdeadbeef));
    auto failed =
        call_method(probe.get(), u"Divide",
                    {Variant(1), Variant(0), Variant::by_ref(quotient), Variant::by_ref(remainder)});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.code(), CTL_E_DIVISIONBYZERO);
    EXPECT_EQ(failed.error().description, u"Division by zero");
    EXPECT_EQ(quotient.i4(), std::int32_t(0xdeadbeef)); // a failed call leaves the outputs alone

    // The raw Invoke reports the same error as an automation exception.
    DispParams params{{Variant(-1)}, {DISPID_PROPERTYPUT}};
    ExcepInfo excep;
    // Through raw Invoke the refusal comes back as DISP_E_EXCEPTION, with the control's own code
    // and text in ExcepInfo; the helpers above report that code directly.
    EXPECT_EQ(probe->Invoke(kCountId, DISPATCH_PROPERTYPUT, params, nullptr, &excep), DISP_E_EXCEPTION);
    EXPECT_EQ(excep.scode, CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(excep.description, u"Count cannot be negative");
    EXPECT_EQ(get_property(probe.get(), u"Nope").code(), DISP_E_UNKNOWNNAME);
}

// Notify(21) must fire the changing event to the advised sink with 21. The sink doubles it by
// reference, and the control returns and stores 42. With cancel set, Notify(5) returns the old 42,
// so a cancelled change is not applied.
TEST_F(TestModule, EventReachesSinkWhichChangesByRefArguments) {
    auto probe = create();
    ASSERT_TRUE(probe);
    auto container = probe.query<IConnectionPointContainer>();
    ASSERT_TRUE(container);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(kProbeEvents, point.put()), S_OK);
    auto sink = make_com<DoublingSink>();
    DWORD cookie = 0;
    // The cookie Advise returns is the one Unadvise needs at the end.
    ASSERT_EQ(point->Advise(sink->unknown(), &cookie), S_OK);

    auto result = call_method(probe.get(), u"Notify", {Variant(21)});
    ASSERT_TRUE(result) << to_utf8(result.error().description);
    EXPECT_EQ(sink->seen_id, kChangingEventId);
    EXPECT_EQ(sink->seen_value, 21);
    EXPECT_EQ(result->i4(), 42);
    EXPECT_EQ(get_property(probe.get(), u"Count").value().i4(), 42);

    sink->cancel = true;
    EXPECT_EQ(call_method(probe.get(), u"Notify", {Variant(5)}).value().i4(), 42);
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
}

// Defaults save an empty bag. Five changed properties save in a fixed order; the bag goes through
// a form file into a new object, and saving that object gives the same bag and the same file
// bytes. A stream saved by the first object and loaded into a third also gives the same bag.
TEST_F(TestModule, SavedToBagStreamAndFormFileAndLoadedBackTheSame) {
    auto probe = create();
    ASSERT_TRUE(probe);
    auto persist = probe.query<IPersistPropertyBag>();
    ASSERT_TRUE(persist);
    // InitNew sets the default state, after which Save writes only values that differ from it.
    ASSERT_EQ(persist->InitNew(), S_OK);

    // Defaults are not stored.
    PropertyBag defaults;
    ASSERT_EQ(persist->Save(defaults, nullptr), S_OK);
    EXPECT_TRUE(defaults.empty());

    // Quotes and a newline in the caption make the form file's string escaping take part in the
    // round trip.
    ASSERT_TRUE(put_property(probe.get(), u"Caption", Variant(u"Say \"olá\"\nline two")));
    ASSERT_TRUE(put_property(probe.get(), u"Count", Variant(7)));
    ASSERT_TRUE(put_property(probe.get(), u"Enabled", Variant(false)));
    // A value with the high bit set, which the file must write as &H80000005&, as checked below.
    ASSERT_TRUE(put_property(probe.get(), u"BackColor", Variant(std::uint32_t(0x80000005))));
    auto font = StdFont::create(FontDesc{u"Verdana", 9.75, 700, 0, true, false, false});
    ASSERT_TRUE(putref_property(probe.get(), u"Font", Variant(ComPtr<IDispatch>(font.get()))));

    PropertyBag bag;
    ASSERT_EQ(persist->Save(bag, nullptr), S_OK);
    // Caption, Count, Enabled, BackColor and Font changed; only the first and last positions are
    // pinned here.
    ASSERT_EQ(bag.size(), 5u);
    EXPECT_EQ(bag.entries()[0].key, u"Caption");
    EXPECT_EQ(bag.entries()[4].key, u"Font");

    // An outer Form block with a Width, and the probe as a child block whose class is its ProgID.
    FormBlock form{u"Form", u"Form1", {{u"Width", FormValue::from_integer(6000)}}, {}};
    form.children.push_back(FormBlock{kProbeProgId, u"Probe1", bag.to_form(), {}});
    auto file = formkit_home() / "probe.frm";
    ASSERT_TRUE(FormText::save(file, form));

    // Depth 0 accepts only the Form class. Deeper blocks are accepted when the registry maps their
    // class name to a CLSID, so the probe's ProgID passes only while it is registered.
    auto resolver = [](std::u16string_view cls, int depth) {
        if (depth == 0) return cls == u"Form";
        return Registry::process_registry().value()->class_for_progid(cls).has_value();
    };
    auto loaded = FormText::load(file, resolver);
    ASSERT_TRUE(loaded) << to_utf8(loaded.error().description);
    auto loaded_bag = PropertyBag::from_form(loaded->children.at(0).properties);
    ASSERT_TRUE(loaded_bag);

    auto copy = create();
    Error error;
    ASSERT_EQ(copy.query<IPersistPropertyBag>()->Load(*loaded_bag, &error), S_OK)
        << to_utf8(error.description);
    EXPECT_EQ(get_property(copy.get(), u"Caption").value().bstr(), u"Say \"olá\"\nline two");
    EXPECT_EQ(get_property(copy.get(), u"Count").value().i4(), 7);
    EXPECT_EQ(get_property(copy.get(), u"Enabled").value().boolean(), VARIANT_FALSE);
    EXPECT_EQ(get_property(copy.get(), u"BackColor").value().ui4(), 0x80000005u);
    auto copy_font = StdFont::from(get_property(copy.get(), u"Font").value().unknown());
    ASSERT_TRUE(copy_font);
    EXPECT_EQ(copy_font->desc(), font->desc());
    // The loaded font must equal the saved one in its description but be a distinct object.
    EXPECT_NE(copy_font.get(), font.get());

    // Saved again, the copy gives the same bag and the same file bytes.
    PropertyBag again;
    ASSERT_EQ(copy.query<IPersistPropertyBag>()->Save(again, nullptr), S_OK);
    EXPECT_EQ(again, bag);
    // The saved form structure, now with the copy's bag, is written again to compare with the file
    // on disk.
    form.children[0].properties = again.to_form();
    // Binary mode, so line endings are compared byte for byte.
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(FormText::write(form), bytes.str());
    EXPECT_NE(bytes.str().find("BackColor = &H80000005&"), std::string::npos) << bytes.str();

    // The ordered stream carries the same values.
    auto streamed = probe.query<IPersistStreamInit>();
    ASSERT_TRUE(streamed);
    PropertyStream stream;
    ASSERT_EQ(streamed->Save(stream, nullptr), S_OK);
    auto reread = PropertyStream::from_bytes(stream.bytes()).value();
    auto third = create();
    ASSERT_EQ(third.query<IPersistStreamInit>()->Load(reread, nullptr), S_OK);
    PropertyBag third_bag;
    ASSERT_EQ(third.query<IPersistPropertyBag>()->Save(third_bag, nullptr), S_OK);
    EXPECT_EQ(third_bag, bag);
}

// Freeing first drops modules left by earlier tests. With an object alive nothing is freed; after
// the block exactly one module is freed and no longer loaded; creating again reloads it.
TEST_F(TestModule, ModuleStaysLoadedWhileObjectsLive) {
    auto& loader = ModuleLoader::instance();
    loader.free_unused_modules();
    {
        auto probe = create();
        ASSERT_TRUE(probe);
        EXPECT_TRUE(loader.is_loaded(TEST_CONTROL_PATH));
        EXPECT_EQ(loader.free_unused_modules(), 0u);
        EXPECT_TRUE(loader.is_loaded(TEST_CONTROL_PATH));
    }
    // Leaving the block released the last reference to the probe, so its module can now be freed.
    EXPECT_EQ(loader.free_unused_modules(), 1u);
    EXPECT_FALSE(loader.is_loaded(TEST_CONTROL_PATH));
    // Loading again after unloading works.
    EXPECT_TRUE(create());
}

// Loading stops at the first value the control refuses: the keys before it are applied, the later
// ones keep their values, and the host gets the control's error.
TEST_F(TestModule, LoadStopsAtTheRefusedKey) {
    auto probe = create();
    ASSERT_TRUE(probe);
    auto form = FormText::parse("Begin FormkitTest.Probe.1 P\n"
                                "   Caption = \"first\"\n"
                                "   Count = -5\n"
                                "   Enabled = False\n"
                                "End\n",
                                {});
    ASSERT_TRUE(form);
    // Keys come in file order: Caption, Count, Enabled.
    auto bag = PropertyBag::from_form(form->properties).value();
    Error error;
    EXPECT_EQ(probe.query<IPersistPropertyBag>()->Load(bag, &error), CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(error.description, u"Count cannot be negative");
    EXPECT_EQ(get_property(probe.get(), u"Caption").value().bstr(), u"first");
    // Enabled keeps its default, True, because loading never got past Count.
    EXPECT_EQ(get_property(probe.get(), u"Enabled").value().boolean(), VARIANT_TRUE);
}
