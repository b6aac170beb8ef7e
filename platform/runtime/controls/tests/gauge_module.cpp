// A control module holding the test gauges, registered and loaded like any control module. The
// paged gauge lists one property page, "Valor", which edits its Value.

#include "Gauge.h"

#include "platform/runtime/controls/ControlModule.h"
#include "platform/runtime/controls/LateBound.h"
#include "platform/runtime/controls/PropertyPage.h"
#include "platform/runtime/controls/TextBox.h"

namespace {

using fk::vb::ControlModule;
using fk::vb::testing::Gauge;

// A second registered class, built with the flag true. Its registration passes the same flag to
// Gauge::info, while the plain Gauge is registered with false.
class GaugeFrame : public Gauge {
public:
    GaugeFrame() : Gauge(true) {}
};

// The page: one text box for Value, loaded from and written to the first selected control.
class GaugePage final : public fk::vb::PropertyPage {
public:
    // Sizes the page, adds the text box named txtValue (the name the property page test finds it
    // by) and hooks its Change event. If any FK_TRY step fails, its error is returned and the
    // unique_ptr destroys the partly built page. The handler holds a raw pointer to the page,
    // which owns the text box that raises it.
    static fk::core::Result<std::unique_ptr<fk::vb::PropertyPage>> create() {
        std::unique_ptr<GaugePage> page(new GaugePage());
        FK_TRY(page->move(0, 0, 3000, 1500));
        page->m_value = static_cast<fk::vb::TextBox*>(FK_TRY(page->add(u"TextBox", u"txtValue")));
        FK_TRY(page->m_value->move(300, 300, 1200, 288));
        // Any edit marks the page changed, and only then does the dialog accept Apply.
        page->m_value->on_Change([p = page.get()] {
            p->set_Changed(true);
            return fk::core::Status();
        });
        return std::unique_ptr<fk::vb::PropertyPage>(std::move(page));
    }

protected:
    // Reads Value from the first selected control only and shows it as text. Changed is cleared
    // after the text is set, so a freshly loaded page counts as unedited.
    fk::core::Status SelectionChanged() override {
        auto value = FK_TRY(fk::vb::GetProperty(SelectedControls().front().get(), u"Value"));
        FK_TRY(m_value->set_Text(FK_TRY(value.to_string())));
        set_Changed(false);
        return {};
    }
    // Writes the text back as a string Variant and leaves converting it to Value's type to
    // LetProperty, so text such as "abc" comes back as LetProperty's error.
    fk::core::Status ApplyChanges() override {
        return fk::vb::LetProperty(SelectedControls().front().get(), u"Value",
                                   fk::com::Variant(m_value->Text()));
    }

private:
    // Private, so pages come only from create; "Valor" is the caption the dialog shows.
    GaugePage() : PropertyPage(u"Valor") {}
    fk::vb::TextBox* m_value = nullptr;
};

class PagedGauge : public Gauge {
public:
    // Starts from the plain gauge's info and sets the last class-id byte to 3, so the paged gauge
    // gets its own class id. The page's id is that id with the byte set to 4, which is the
    // kGaugePage the property page test expects.
    static fk::vb::UserControlClassInfo paged_info() {
        auto i = Gauge::info(false);
        i.class_name = u"PagedGauge";
        i.clsid.data4[7] = 3;
        fk::vb::PropertyPageClass page;
        page.class_name = u"GaugePage";
        page.clsid = i.clsid;
        page.clsid.data4[7] = 4;
        page.create = &GaugePage::create;
        i.property_pages = {page};
        return i;
    }
    PagedGauge() : Gauge(paged_info()) {}
};

// Registers the three gauge classes under the type library RuntimeTest, the name the tests put
// before each class, as in RuntimeTest.PagedGauge.
ControlModule module({ControlModule::of<Gauge>(Gauge::info(false), u"Runtime test gauge"),
                      ControlModule::of<GaugeFrame>(Gauge::info(true), u"Runtime test gauge frame"),
                      ControlModule::of<PagedGauge>(PagedGauge::paged_info(), u"Runtime test paged gauge")},
                     fk::vb::TypeLibraryInfo{
                         {0x1B0C7A51, 0x90AB, 0x4C2E, {0x81, 0x11, 0x5E, 0x20, 0x33, 0x44, 0x55, 0x09}},
                         u"RuntimeTest"});

} // namespace

// Exports the module object; the property page test opens the built module by its path and
// registers its classes.
FK_CONTROL_MODULE_EXPORTS(module)
