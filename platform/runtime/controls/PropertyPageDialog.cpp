/*
 * Hosts a control's property pages in a modal dialog that the runtime draws. create_property_pages
 * asks a control for ISpecifyPropertyPages and creates each listed class through ModuleLoader.
 * PropertyPageDialog::create then lays out the frame, places each page inside its panel in desktop
 * coordinates, and hands every page the selected controls. show_modal puts the owner form in
 * design mode and pumps input until OK, Cancel or headless closing clears m_open.
 * PropertyPageWindow exposes OK, Cancel and Apply to a UI agent and forwards them to the dialog.
 */
#include "platform/runtime/controls/PropertyPageDialog.h"

#include "platform/automation/ModuleLoader.h"
#include "platform/core/SystemColors.h"
#include "platform/runtime/controls/ActiveXControl.h"
#include "platform/runtime/controls/CommandButton.h"
#include "platform/runtime/controls/KeyQueue.h"
#include "platform/runtime/controls/Label.h"
#include "platform/runtime/controls/LineShape.h"
#include "platform/runtime/controls/PropertyPageClass.h"
#include "platform/window/WinUser.h"
#include "platform/window/widgets/WidgetMessages.h"

#include <algorithm>

namespace fk::vb {

namespace {

// The frame's layout in twips: the caption bar, the page's tab, the panel around the page and
// the row of buttons below it.
constexpr int kCaptionHeight = 270;
constexpr int kMargin = 120;
// The tab starts below the caption bar plus a margin, at 390 twips, and the panel starts below the
// tab, at 690.
constexpr int kTabTop = kCaptionHeight + kMargin;
constexpr int kTabHeight = 300;
constexpr int kPanelTop = kTabTop + kTabHeight;
constexpr int kPanelBorder = 30;
constexpr int kButtonWidth = 1095;
constexpr int kButtonHeight = 345;
constexpr int kButtonGap = 90;

// Returned for a null control, a control without ISpecifyPropertyPages, an empty class list, and
// an empty page vector passed to create.
core::Error no_pages() {
    return core::Error::from(core::E_NOINTERFACE, u"The control has no property pages");
}

// The form's design mode while the dialog is open: UserMode False, told to its controls.
class DesignMode {
public:
    // A null owner, or one not in user mode, gives m_was_user_mode false. The object then neither
    // changes nor restores anything, and never dereferences a null form.
    explicit DesignMode(Form* form) : m_form(form), m_was_user_mode(form && form->user_mode()) {
        if (m_was_user_mode) set(false);
    }
    // Restoring in the destructor puts the owner back in user mode on every exit from show_modal,
    // including early error returns.
    ~DesignMode() {
        if (m_was_user_mode) set(true);
    }
    DesignMode(const DesignMode&) = delete;
    DesignMode& operator=(const DesignMode&) = delete;

private:
    void set(bool user_mode) {
        m_form->set_user_mode(user_mode);
        for (Control* c : m_form->all_controls())
            if (c->kind() == ControlKind::ActiveX)
                // An ambient notice is advisory: a control that fails it keeps its old mode.
                (void)static_cast<ActiveXControl*>(c)->ambient_changed(u"UserMode");
    }

    Form* m_form;
    bool m_was_user_mode;
};

} // namespace

core::Result<std::vector<com::ComPtr<IUserPropertyPage>>> create_property_pages(com::IUnknown* control) {
    if (!control) return no_pages();
    com::ComPtr<ISpecifyPropertyPages> specify;
    if (core::FAILED(control->QueryInterface(ISpecifyPropertyPages::iid, specify.put_void())) || !specify)
        return no_pages();
    std::vector<core::CLSID> classes;
    if (core::HRESULT hr = specify->GetPages(&classes); core::FAILED(hr)) return core::Error::from(hr);
    if (classes.empty()) return no_pages();
    std::vector<com::ComPtr<IUserPropertyPage>> pages;
    // Pages are created in the order GetPages lists them. The first failure returns at once,
    // discarding the pages already made.
    for (const core::CLSID& clsid : classes) {
        auto object = FK_TRY(com::ModuleLoader::instance().create_instance(clsid));
        com::ComPtr<IUserPropertyPage> page;
        // A created object must answer IUserPropertyPage and hold a non-null page; otherwise the
        // whole call fails, and the error names the class id.
        if (core::FAILED(object->QueryInterface(IUserPropertyPage::iid, page.put_void())) || !page ||
            !page->property_page())
            return core::Error::from(core::E_NOINTERFACE,
                                     u"The class " + clsid.to_string() + u" is not a property page");
        pages.push_back(std::move(page));
    }
    return pages;
}

// ---- The window the UI agent sees ------------------------------------------------------------

PropertyPageWindow::PropertyPageWindow(PropertyPageDialog& dialog)
    : ModalWindow(win::ModalKind::Dialog, nullptr, dialog.page().caption(), dialog.page().name()),
      m_dialog(dialog) {}

std::vector<win::ModalButton> PropertyPageWindow::buttons() const {
    return {{win::IDOK, u"OK"}, {win::IDCANCEL, u"Cancel"}, {IDAPPLY, u"Apply"}};
}

int PropertyPageWindow::default_button() const {
    return win::IDOK;
}

bool PropertyPageWindow::is_open() const {
    return m_dialog.is_open();
}

// Apply is refused while no page is Changed, matching the disabled button that the dialog draws.
core::Status PropertyPageWindow::press(int id) {
    if (!is_open()) return core::Error::from(core::E_FAIL, u"the window is closed");
    switch (id) {
    case win::IDOK:
        return m_dialog.ok();
    case win::IDCANCEL:
        return m_dialog.cancel();
    case IDAPPLY:
        if (!m_dialog.can_apply()) return core::Error::from(core::E_FAIL, u"the button is disabled");
        return m_dialog.apply();
    default:
        return core::Error::from(core::E_FAIL, u"no button with id " + core::from_utf8(std::to_string(id)));
    }
}

core::Status PropertyPageWindow::close() {
    if (!is_open()) return core::Error::from(core::E_FAIL, u"the window is closed");
    return m_dialog.cancel();
}

// ---- The dialog ------------------------------------------------------------------------------

PropertyPageDialog::PropertyPageDialog(core::String name) : Form(std::move(name)) {}

PropertyPageDialog::~PropertyPageDialog() {
    // The pages are the modules' forms: take them off the screen before they are released.
    for (auto& p : m_pages)
        (void)p->property_page()->unload(); // a destructor has no one to report to
}

core::Result<std::unique_ptr<PropertyPageDialog>>
PropertyPageDialog::create(std::vector<com::ComPtr<IUserPropertyPage>> pages,
                           std::vector<com::ComPtr<com::IDispatch>> selected, Form* owner) {
    if (pages.empty()) return no_pages();
    std::unique_ptr<PropertyPageDialog> dialog(
        new PropertyPageDialog(pages.front()->property_page()->name()));
    dialog->m_pages = std::move(pages);
    FK_TRY(dialog->build(owner));
    for (auto& p : dialog->m_pages)
        FK_TRY(p->property_page()->set_selected_controls(selected));
    dialog->update_buttons();
    return dialog;
}

core::Status PropertyPageDialog::build(Form* owner) {
    m_owner = owner;
    PropertyPage& shown = page();
    FK_TRY(set_caption(shown.caption()));
    int const tx = twips_per_pixel_x(), ty = twips_per_pixel_y();
    // Worked example with a 4000 by 3000 twip page: the panel is 4060 by 3060 and the dialog 4300
    // wide. The buttons start at 690 + 3060 + 120 = 3870, and the height is 3870 + 345 + 120 =
    // 4335.
    int const panel_width = shown.width() + 2 * kPanelBorder;
    int const panel_height = shown.height() + 2 * kPanelBorder;
    int const width = panel_width + 2 * kMargin;
    int const buttons_top = kPanelTop + panel_height + kMargin;
    int const height = buttons_top + kButtonHeight + kMargin;

    // Centred over the owner, on whole pixels, never above or left of the desktop.
    int left = 0, top = 0;
    if (owner) {
        // Integer division followed by multiplication rounds down to a whole pixel. An owner at
        // left 1000 and 9000 wide, with 15 twips per pixel, gives (1000 + 2350) / 15 * 15 = 3345.
        left = std::max(0, (owner->left() + (owner->width() - width) / 2) / tx * tx);
        top = std::max(0, (owner->top() + (owner->height() - height) / 2) / ty * ty);
    }
    FK_TRY(move(left, top, width, height));

    auto* caption = static_cast<Label*>(FK_TRY(add(u"Label", u"lblCaption")));
    FK_TRY(caption->move(0, 0, width, kCaptionHeight));
    FK_TRY(caption->set_Caption(u" " + shown.caption()));
    caption->set_BackColor(core::syscolour::ActiveCaption);
    caption->set_ForeColor(core::syscolour::CaptionText);
    caption->Font()->set_bold(true);

    auto* tab = static_cast<Label*>(FK_TRY(add(u"Label", u"lblTab")));
    FK_TRY(tab->set_BackStyle(0));
    FK_TRY(tab->set_Caption(shown.caption()));
    FK_TRY(tab->set_AutoSize(true));
    // The tab is at least 600 twips wide; otherwise it is the auto-sized caption plus a margin on
    // each side.
    int const tab_width = std::max(tab->width() + 2 * kMargin, 600);
    FK_TRY(tab->move(kMargin + kMargin, kTabTop + 60, tab_width - 2 * kMargin, kTabHeight - 60));

    // The panel and its tab, raised: highlight above and left, shadow right and below.
    int const right = kMargin + panel_width - tx, bottom = kPanelTop + panel_height - ty;
    int const tab_right = kMargin + tab_width;
    struct Edge {
        int x1, y1, x2, y2;
        std::uint32_t colour;
    };
    Edge const edges[] = {
        {kMargin, kTabTop, kMargin, bottom, core::syscolour::Highlight3D},      // tab and panel, left
        {kMargin, kTabTop, tab_right, kTabTop, core::syscolour::Highlight3D},   // tab, top
        {tab_right, kTabTop, tab_right, kPanelTop, core::syscolour::ButtonShadow},  // tab, right
        {tab_right, kPanelTop, right, kPanelTop, core::syscolour::Highlight3D}, // panel, top beside the tab
        {right, kPanelTop, right, bottom, core::syscolour::ButtonShadow},           // panel, right
        {kMargin, bottom, right + tx, bottom, core::syscolour::ButtonShadow},       // panel, bottom
    };
    int n = 0;
    for (Edge const& e : edges) {
        auto* line =
            static_cast<Line*>(FK_TRY(add(u"Line", u"linBorda" + core::from_utf8(std::to_string(n++)))));
        line->set_X1(e.x1);
        line->set_Y1(e.y1);
        line->set_X2(e.x2);
        line->set_Y2(e.y2);
        line->set_BorderColor(e.colour);
    }

    // OK, Cancel and Apply, right-aligned under the panel.
    const char16_t* const labels[] = {u"OK", u"Cancel", u"Apply"};
    const char16_t* const names[] = {u"cmdOK", u"cmdCancel", u"cmdApply"};
    // The three buttons end one margin from the right edge. With a 4300-twip dialog, the first
    // button starts at 4300 - 120 - 3285 - 180 = 715.
    int button_left = width - kMargin - 3 * kButtonWidth - 2 * kButtonGap;
    for (int i = 0; i < 3; ++i) {
        auto* button = static_cast<CommandButton*>(FK_TRY(add(u"CommandButton", names[i])));
        FK_TRY(button->move(button_left, buttons_top, kButtonWidth, kButtonHeight));
        button->set_Caption(labels[i]);
        button_left += kButtonWidth + kButtonGap;
        // Only the Apply button is kept, so that update_buttons can enable or disable it.
        if (i == 2) m_apply = button;
    }

    // Every page at its place in the panel, on the desktop.
    for (auto& p : m_pages) {
        PropertyPage& pg = *p->property_page();
        // Pages are placed in desktop coordinates, offset from the dialog's own left and top.
        // render and mouse_target subtract the dialog's position to find them again.
        FK_TRY(
            pg.move(left + kMargin + kPanelBorder, top + kPanelTop + kPanelBorder, pg.width(), pg.height()));
    }
    return {};
}

bool PropertyPageDialog::can_apply() const {
    return std::any_of(m_pages.begin(), m_pages.end(),
                       [](const auto& p) { return p->property_page()->Changed(); });
}

void PropertyPageDialog::update_buttons() {
    // Enabling a button the dialog made itself only changes its state, which cannot fail.
    if (m_apply) (void)m_apply->set_Enabled(can_apply());
}

core::Status PropertyPageDialog::validate_page_focus(bool& cancelled) {
    cancelled = false;
    Control* focused = page().focused_control();
    // With no focused control, or one that does not cause validation, there is nothing to validate
    // and cancelled stays false.
    if (!focused || !focused->causes_validation()) return {};
    cancelled = FK_TRY(focused->on_validate());
    return {};
}

core::Status PropertyPageDialog::apply_changed_pages() {
    bool cancelled = false;
    FK_TRY(validate_page_focus(cancelled));
    if (cancelled) return core::Error::from(core::E_ABORT, u"the page kept the focus (Validate cancelled)");
    for (auto& p : m_pages) {
        PropertyPage& pg = *p->property_page();
        // Pages are applied in order, and the first failure stops the rest, leaving the later
        // pages still Changed.
        if (pg.Changed()) FK_TRY(pg.apply());
    }
    return {};
}

core::Status PropertyPageDialog::apply() {
    auto status = apply_changed_pages();
    // The buttons are updated even when applying failed, so Apply reflects the pages that did
    // apply.
    update_buttons();
    return status;
}

core::Status PropertyPageDialog::ok() {
    // A page that fails to apply keeps the dialog open, so that the setting can be corrected.
    FK_TRY(apply());
    // m_open is cleared only after every changed page has applied, which ends show_modal's loop.
    m_open = false;
    return {};
}

core::Status PropertyPageDialog::cancel() {
    m_open = false;
    return {};
}

core::Status PropertyPageDialog::render(gdi::Surface& target, win::POINT origin) {
    // Rechecked on every render, so Apply follows edits the page makes between inputs.
    update_buttons();
    FK_TRY(Form::render(target, origin));
    PropertyPage& pg = page();
    // The page's offset from the dialog is converted from twips to pixels and added to the
    // dialog's origin.
    win::POINT const inner{origin.x + to_pixels_x(pg.left() - left()), origin.y + to_pixels_y(pg.top() - top())};
    return pg.render(target, inner);
}

Form& PropertyPageDialog::key_target() {
    return page();
}

Form& PropertyPageDialog::mouse_target(win::POINT& point) {
    PropertyPage& pg = page();
    // Uses the same offset as render, in whole pixels: a page 480 twips in from the dialog, at 15
    // twips per pixel, starts at pixel 32.
    int const x = (pg.left() - left()) / twips_per_pixel_x(), y = (pg.top() - top()) / twips_per_pixel_y();
    int const w = pg.width() / twips_per_pixel_x(), h = pg.height() / twips_per_pixel_y();
    // Points outside the page stay with the dialog's own controls and keep their coordinates;
    // points inside are made relative to the page.
    if (point.x < x || point.y < y || point.x >= x + w || point.y >= y + h) return *this;
    point = {point.x - x, point.y - y};
    return pg;
}

core::Status PropertyPageDialog::show_modal() {
    // A second call while the dialog is open fails instead of nesting the loop.
    if (m_open) return core::Error::from(core::E_FAIL, u"the dialog is already open");
    DesignMode design(m_owner);
    FK_TRY(page().show(ShowMode::Modeless));
    m_open = true;
    update_buttons();
    FK_TRY(open_window());
    PropertyPageWindow window(*this);
    win::announce_modal_opened(window);
    // With no UI agent and no interactive session, the dialog closes at once, as Cancel would.
    if (m_open && !win::ui_agent() && !win::is_interactive()) m_open = false;
    core::Status status;
    while (m_open) {
        status = KeyQueue::instance().drain();
        if (!status) break;
        // The idle check runs only when no message was pumped and no key is queued, so pending
        // input is always handled first.
        if (win::pump_pending() == 0 && m_open && KeyQueue::instance().empty()) {
            // Nothing can close the dialog without input: headless, it is closed as Escape would.
            if (!win::is_interactive())
                m_open = false;
            else
                win::WaitMessage();
        }
    }
    // Cleanup runs after both a normal close and a key-queue failure: the window is closed, its
    // closing is announced, and the page is unloaded.
    m_open = false;
    close_window();
    win::announce_modal_closed(window);
    FK_TRY(page().unload());
    return status;
}

} // namespace fk::vb
