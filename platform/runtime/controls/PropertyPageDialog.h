#pragma once

// The designer's property-page dialog: the pages a control lists, shown for the controls the
// designer has selected, with OK, Cancel and Apply below them.
//
//   auto pages = create_property_pages(control_object);           // ISpecifyPropertyPages + registry
//   auto dialog = PropertyPageDialog::create(*pages, {extender}, &form);
//   dialog->show_modal();                                          // until OK, Cancel or Escape
//
// Each page gets the selection when the dialog is built (SelectionChanged). While the dialog is
// open the selected controls' form is in design mode (Ambient.UserMode False, its controls' events
// not run), as in a designer. Apply runs ApplyChanges on every page marked Changed and is offered
// (enabled) only while one is; OK does the same and closes; Cancel and Escape close without
// applying. Before applying, the page control that has the focus is validated, as if the focus
// moved to the pressed button. The modal window is announced to the UI agent as a dialog whose
// caption is the first page's caption; the agent finds the page's controls through
// PropertyPageWindow.

#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/PropertyPage.h"
#include "platform/window/widgets/UiAgent.h"

#include <memory>
#include <vector>

namespace fk::vb {

class CommandButton;
class PropertyPageDialog;

// The pages a control object lists, each created by its class id through the registry and the
// module loader. An object without pages fails with E_NOINTERFACE.
core::Result<std::vector<com::ComPtr<IUserPropertyPage>>> create_property_pages(com::IUnknown* control);

// The dialog as the UI agent sees it. Its buttons are OK (IDOK), Cancel (IDCANCEL) and Apply.
class PropertyPageWindow final : public win::ModalWindow {
public:
    static constexpr int IDAPPLY = 0x3021;

    explicit PropertyPageWindow(PropertyPageDialog& dialog);
    PropertyPageDialog& dialog() const { return m_dialog; }

    std::vector<win::ModalButton> buttons() const override;
    int default_button() const override;
    bool is_open() const override;
    core::Status press(int id) override;
    using ModalWindow::press;
    // Nobody to answer: closed as Escape would (nothing applied).
    core::Status answer_default() override { return close(); }
    core::Status close() override;

private:
    PropertyPageDialog& m_dialog;
};

// The dialog's frame: a form with a caption bar, the page's tab, OK, Cancel and Apply; the
// page itself is drawn inside it.
class PropertyPageDialog final : public Form {
public:
    // owner: the form of the selected controls (put in design mode while the dialog is open, and
    // the dialog is centred over it); may be null.
    static core::Result<std::unique_ptr<PropertyPageDialog>>
    create(std::vector<com::ComPtr<IUserPropertyPage>> pages,
           std::vector<com::ComPtr<com::IDispatch>> selected, Form* owner);
    ~PropertyPageDialog() override;

    // Shows the page and runs the dialog's loop until it closes.
    core::Status show_modal();
    bool is_open() const { return m_open; }

    // The page shown (the first one).
    PropertyPage& page() const { return *m_pages.front()->property_page(); }

    // The dialog's window hands key strokes to the page, and points over the page to it.
    Form& key_target() override;
    Form& mouse_target(win::POINT& point) override;

    // The buttons.
    core::Status ok();
    core::Status cancel();
    core::Status apply();
    // Apply is offered while a page is Changed.
    bool can_apply() const;

    // The frame, then the page at its place in it.
    core::Status render(gdi::Surface& target, win::POINT origin) override;

private:
    explicit PropertyPageDialog(core::String name);
    core::Status build(Form* owner);
    core::Status validate_page_focus(bool& cancelled);
    core::Status apply_changed_pages();
    void update_buttons();

    std::vector<com::ComPtr<IUserPropertyPage>> m_pages;
    CommandButton* m_apply = nullptr;
    Form* m_owner = nullptr;
    bool m_open = false;
};

} // namespace fk::vb
