// Parts of the framework tried on a control compiled into the test: members behind dispatch
// (Booleans stored as exactly 0 or 1), persistence declared with the property, a change handler that
// fails, the exchange functions on their own, and the picture holder.

#include "platform/framework/ControlModule.h"
#include "platform/framework/OleControl.h"
#include "platform/framework/PictureHolder.h"
#include "platform/framework/tests/TestContainer.h"

#include "platform/automation/Dispatch.h"
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

using namespace fk::com;
using namespace fk::core;
using namespace fk::framework;

namespace {

// Identifiers handed to the dispatch map for the control's dispatch interface and its event
// interface.
inline constexpr IID kMiniInterface{0x5A17C0DE, 0x7E57, 0x4C0A, {0x9B, 0x03, 0, 0, 0, 0, 0, 3}};
inline constexpr IID kMiniEvents{0x5A17C0DE, 0x7E57, 0x4C0A, {0x9B, 0x03, 0, 0, 0, 0, 0, 4}};

// A control with three dispatch properties, each declared with a persisted default: two run change
// handlers and one is a plain member.
class MiniCtrl final : public COleControl {
public:
    static const DispatchMap<MiniCtrl>& dispatch_map() {
        // Built once by an immediately invoked lambda into a function-local static, so every
        // MiniCtrl shares one map.
        static const auto map = [] {
            auto m = std::make_unique<DispatchMap<MiniCtrl>>(u"_DMini", kMiniInterface, u"_DMiniEvents", kMiniEvents);
            // Because of the persisted default of true, InitNew sets m_enabled to 1, and Save
            // omits Enabled while it equals that default.
            m->property_notify(u"Enabled", 1, VT_BOOL, &MiniCtrl::m_enabled, &MiniCtrl::OnEnabledChanged)
                .persist(u"Enabled", Variant(true));
            m->property_notify(u"Count", 2, VT_I4, &MiniCtrl::m_count, &MiniCtrl::OnCountChanged)
                .persist(u"Count", Variant(3));
            // A plain member with no handler, so putting Name runs no control code.
            m->property_member(u"Name", 3, VT_BSTR, &MiniCtrl::m_name).persist(u"Name", Variant(u"mini"));
            return m;
        }();
        return *map;
    }
    // The base initializer calls dispatch_map(), so the first construction builds the shared map
    // before the base class receives it.
    MiniCtrl() : COleControl(dispatch_map(), this) {}
    HRESULT GetClassID(CLSID* out) override {
        *out = CLSID{};
        return S_OK;
    }
    void OnEnabledChanged() { ++handler_runs; }
    // Returns Status, unlike OnEnabledChanged, so an error raised here reaches the put_property
    // caller.
    Status OnCountChanged() {
        ++handler_runs;
        // The member already holds the negative value when this runs; the error code and text come
        // back to the caller unchanged.
        if (m_count < 0) return ThrowError(CTL_E_INVALIDPROPERTYVALUE, "Count cannot be negative");
        return {};
    }

    BOOL m_enabled = fk::win::FALSE;
    std::int32_t m_count = 0;
    std::u16string m_name;
    // Counts runs of both handlers, so the tests can tell whether a put, load or reset went
    // through the change path.
    int handler_runs = 0;
};

TEST(FrameworkMembers, ABooleanMemberHoldsExactlyZeroOrOne) {
    auto control = make_com<MiniCtrl>();
    // Each value converts to true: a short of -1, an integer other than 1, a string, and a
    // fractional double.
    for (Variant value : {Variant(true), Variant(std::int16_t(-1)), Variant(7), Variant(u"True"), Variant(2.5)}) {
        // Cleared before every put, so a 1 left over from the previous pass cannot satisfy the
        // check.
        control->m_enabled = 0;
        ASSERT_TRUE(put_property(control.get(), u"Enabled", value)) << value.debug_string();
        EXPECT_EQ(control->m_enabled, 1) << value.debug_string();
        EXPECT_EQ(get_property(control.get(), u"Enabled").value(), Variant(true));
    }
    ASSERT_TRUE(put_property(control.get(), u"Enabled", Variant(0)));
    EXPECT_EQ(control->m_enabled, 0);
    EXPECT_EQ(get_property(control.get(), u"Enabled").value().boolean(), VARIANT_FALSE);
    // Six runs: one for each of the five puts in the loop and one for the put of 0.
    EXPECT_EQ(control->handler_runs, 6);
}

TEST(FrameworkMembers, AFailingChangeHandlerReachesTheCaller) {
    auto control = make_com<MiniCtrl>();
    auto failed = put_property(control.get(), u"Count", Variant(-4));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.code(), CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(failed.error().description, u"Count cannot be negative");
    EXPECT_EQ(control->m_count, -4); // stored first, as every handler sees the new value
}

TEST(FrameworkMembers, PersistenceDeclaredWithThePropertyExchangesTheMembers) {
    auto control = make_com<MiniCtrl>();
    // InitNew applies the declared defaults directly, without the change handlers.
    ASSERT_EQ(control->InitNew(), S_OK);
    EXPECT_EQ(control->m_enabled, 1);
    EXPECT_EQ(control->m_count, 3);
    EXPECT_EQ(control->m_name, u"mini");
    EXPECT_EQ(control->handler_runs, 0);

    PropertyBag bag;
    // A short of -1 is stored so the load must narrow it to exactly 1.
    ASSERT_TRUE(bag.write(u"Enabled", Variant(std::int16_t(-1)), Variant()));
    ASSERT_TRUE(bag.write(u"Count", Variant(-9), Variant()));
    ASSERT_TRUE(bag.write(u"Name", Variant(u"loaded"), Variant()));
    control->m_enabled = 0;
    ASSERT_EQ(control->Load(bag, nullptr), S_OK);
    EXPECT_EQ(control->m_enabled, 1);
    EXPECT_EQ(control->m_count, -9); // no handler: loading does not validate
    EXPECT_EQ(control->m_name, u"loaded");
    EXPECT_EQ(control->handler_runs, 0);

    PropertyBag saved;
    // Save writes only values that differ from their declared defaults: Enabled is 1, equal to
    // true, so it is skipped, Count -9 differs from 3 and Name "loaded" differs from "mini".
    ASSERT_EQ(control->Save(saved, nullptr), S_OK);
    ASSERT_EQ(saved.size(), 5u); // _ExtentX, _ExtentY, _StockProps, Count, Name (Enabled at its default)
    EXPECT_EQ(saved.entries()[3].key, u"Count");
    EXPECT_EQ(saved.entries()[4].value, Variant(u"loaded"));
}

// Ambient reads return defaults with no site, the host's values once attached, and defaults again
// after detaching.
TEST(FrameworkMembers, AmbientPropertiesComeFromTheSiteOrTheirDefaults) {
    auto control = make_com<MiniCtrl>();
    EXPECT_EQ(control->AmbientDisplayName(), u"");
    EXPECT_EQ(control->AmbientUserMode(), fk::win::TRUE);
    EXPECT_EQ(control->AmbientBackColor(), 0x80000005u);
    ASSERT_TRUE(control->AmbientFont());

    // The host has a null parent window and a 10 by 10 rectangle; the null parent is why activate
    // fails below.
    fk::framework::testing::RecordingHost host(nullptr, RECT{0, 0, 10, 10});
    host.display_name = u"Mini1";
    host.user_mode = false;
    auto site = ContainerSite::attach(control->unknown(), host);
    ASSERT_TRUE(site);
    EXPECT_EQ(control->AmbientDisplayName(), u"Mini1");
    EXPECT_EQ(control->AmbientUserMode(), fk::win::FALSE);
    EXPECT_EQ(control->AmbientBackColor(), 0x00C0FFEEu);
    auto font = control->AmbientFont();
    EXPECT_EQ(get_property(font.get(), u"Name").value(), Variant(u"Verdana"));
    // Without a parent window there is nothing to activate in.
    EXPECT_FALSE(site.value()->activate());
    // Detaching clears the client site, so the ambient reads fall back to their defaults.
    site.value()->detach();
    EXPECT_EQ(control->client_site(), nullptr);
    EXPECT_EQ(control->AmbientDisplayName(), u"");
}

TEST(FrameworkExchange, OneRoutineServesLoadingSavingAndResetting) {
    BOOL flag = 0;
    std::int32_t number = 0;
    std::string narrow = "x";
    std::u16string wide = u"y";
    // Captures by reference, so every exchange reads from or writes to the same four locals.
    auto exchange = [&](CPropExchange& px) {
        PX_Bool(&px, u"Flag", flag, fk::win::TRUE);
        PX_Long(&px, u"Number", number, 60);
        PX_String(&px, u"Narrow", narrow, "c:\\capture.avi");
        PX_String(&px, u"Wide", wide, u"padrão");
    };
    // A resetting exchange assigns each declared default.
    auto reset = CPropExchange::resetting();
    exchange(reset);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(number, 60);
    EXPECT_EQ(narrow, "c:\\capture.avi");
    EXPECT_EQ(wide, u"padrão");

    PropertyBag bag;
    auto save_defaults = CPropExchange::saving(bag);
    exchange(save_defaults);
    // Saving into a bag skips values equal to their defaults, and right after the reset every
    // value is at its default.
    EXPECT_TRUE(bag.empty());

    // Three values now differ from their defaults; wide does not, so the bag gets three entries.
    flag = 0;
    number = -3;
    narrow = "d:\\vídeo.avi";
    auto save = CPropExchange::saving(bag);
    exchange(save);
    ASSERT_TRUE(save.status());
    EXPECT_EQ(bag.size(), 3u);
    EXPECT_EQ(bag.read(u"Flag", Variant()).value(), Variant(false));

    // The saved values are overwritten first so the load has to restore them; wide was never
    // saved.
    flag = 1;
    number = 0;
    narrow.clear();
    auto load = CPropExchange::loading(bag);
    exchange(load);
    ASSERT_TRUE(load.status());
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(number, -3);
    EXPECT_EQ(narrow, "d:\\vídeo.avi");
    EXPECT_EQ(wide, u"padrão");

    // A stream holds the values in call order, defaults included; a short stream loads the defaults.
    PropertyStream stream;
    auto to_stream = CPropExchange::saving(stream);
    exchange(to_stream);
    // The bytes go through from_bytes into a new stream, so the load reads only what was
    // serialized.
    auto bytes = stream.bytes();
    // Changed so the stream load must set them back to 0 and -3.
    flag = 1;
    number = 1;
    auto back = PropertyStream::from_bytes(bytes).value();
    auto from_stream = CPropExchange::loading(back);
    exchange(from_stream);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(number, -3);
    PropertyStream empty;
    auto short_stream = PropertyStream::from_bytes(empty.bytes()).value();
    auto from_short = CPropExchange::loading(short_stream);
    exchange(from_short);
    // Reading past the end of an empty stream still leaves the status successful.
    EXPECT_TRUE(from_short.status());
    EXPECT_EQ(number, 60);
}

// An empty holder has no type and no dispatch; CreateEmpty gives a picture whose Type, converted
// to VT_I4, is PICTYPE_NONE.
TEST(FrameworkPicture, HoldsABitmapPictureOrAnEmptyOne) {
    CPictureHolder holder;
    EXPECT_EQ(holder.GetType(), PICTYPE_UNINITIALIZED);
    EXPECT_FALSE(holder.GetPictureDispatch());
    ASSERT_TRUE(holder.CreateEmpty());
    EXPECT_EQ(get_property(holder.GetPictureDispatch().get(), u"Type").value().change_type(VT_I4).value().i4(),
              PICTYPE_NONE);

    // A 32 by 24 bitmap, so pixel_size of the held picture can be checked against those sides.
    auto bitmap = fk::win::CreateCompatibleBitmap(fk::win::GetDC(nullptr), 32, 24);
    ASSERT_TRUE(holder.CreateFromBitmap(bitmap, nullptr, fk::win::TRUE));
    auto picture = holder.GetPictureDispatch();
    EXPECT_EQ(get_property(picture.get(), u"Type").value().change_type(VT_I4).value().i4(), PICTYPE_BITMAP);
    EXPECT_EQ(holder.m_pPict->pixel_size().cx, 32);
    EXPECT_EQ(holder.m_pPict->pixel_size().cy, 24);
    EXPECT_FALSE(holder.CreateFromBitmap(nullptr));
    EXPECT_EQ(holder.GetType(), PICTYPE_BITMAP); // a failed creation keeps the picture
}

TEST(FrameworkModule, ApplicationNameIsTheFileNameWithoutLibAndExtension) {
    // The test program itself is a module of the process.
    HINSTANCE self = AfxGetInstanceHandle();
    ASSERT_NE(self, nullptr);
    // Expects the name derived from the running test program's own file name.
    EXPECT_EQ(app_name_of(self), u"framework_tests");
    // The test program's handle maps to no module object.
    EXPECT_EQ(module_of_instance(self), nullptr);
    // A null handle gives an empty name.
    EXPECT_EQ(app_name_of(nullptr), u"");
}

} // namespace
