// The commands that drive the form: properties and methods by name, input, geometry, files.

#include "host/Interpreter.h"

#include "host/FormPlacement.h"
#include "host/KeyNames.h"
#include "host/ValueFormat.h"
#include "platform/automation/FormkitHome.h"
#include "platform/automation/TypeInfo.h"
#include "platform/core/String.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiOwners.h"
#include "platform/runtime/controls/ActiveXControl.h"
#include "platform/runtime/controls/Interaction.h"
#include "platform/runtime/controls/KeySequence.h"
#include "platform/runtime/controls/MouseInput.h"
#include "platform/runtime/controls/PropertyPageDialog.h"
#include "platform/window/InputStream.h"
#include "platform/window/Screenshot.h"
#include "platform/window/WinUser.h"
#include "platform/window/WindowConstants.h"
#include "platform/window/widgets/Dialog.h"

#include <chrono>
#include <iostream>
#include <thread>

namespace fk::host {

using com::ComPtr;
using com::IDispatch;
using com::Variant;
using core::from_utf8;
using core::to_utf8;

namespace {

// The object that holds the last member of a path: the control's dispatch, then each
// object-valued property but the last.
core::Result<ComPtr<IDispatch>> walk_path(vb::Control& control, const Target& target) {
    // Starts from the control's own dispatch; for a one-element path such as `Text1.Text` the loop
    // does not run and that dispatch is the result, while `Text1.Font.Size` reads Font and steps
    // into it.
    ComPtr<IDispatch> object(control.dispatch());
    for (std::size_t i = 0; i + 1 < target.path.size(); ++i) {
        auto const property = FK_TRY(com::get_property(object.get(), from_utf8(target.path[i])));
        // A property that is not an object fails with the conversion's error; an empty object
        // reference fails as an unset object variable.
        auto next = property.deref().to_dispatch();
        if (!next) return next.release_error();
        if (!next.value()) return core::Error::from(core::CTL_E_OBJECTVARIABLENOTSET);
        object = next.release_value();
    }
    return object;
}

// Which parameters of a method are by reference, when the object describes itself.
std::vector<bool> by_ref_params(IDispatch* object, std::u16string_view method, std::size_t count) {
    // Flags start false, so parameters past the described ones count as by value.
    std::vector<bool> flags(count, false);
    std::shared_ptr<const com::InterfaceDescription> description;
    // An empty result, rather than all false, tells do_call that the object gave no description of
    // this method, so it compares values instead.
    if (core::FAILED(object->GetTypeInfo(&description)) || !description) return {};
    const com::MemberDescription* member = description->find(method);
    if (!member) return {};
    for (std::size_t i = 0; i < count && i < member->params.size(); ++i)
        flags[i] = member->params[i].by_ref == com::ByRef::Yes;
    return flags;
}

// The last property of the path, with its index when the script gave one (`List(0)`).
core::Result<Variant> read_property(IDispatch* object, const Target& target) {
    std::u16string const name = from_utf8(target.path.back());
    // An indexed read asks for a property get or a method call with the index as a 32-bit integer,
    // so `List(0)` works whether List is an indexed property or a method.
    if (!target.property_index) return com::get_property(object, name);
    return com::invoke_by_name(object, name, com::DISPATCH_PROPERTYGET | com::DISPATCH_METHOD,
                               {Variant(std::int32_t(*target.property_index))});
}

std::optional<std::int32_t> integer_arg(const Variant& v) {
    // Accepts whatever to_i4 converts after deref; a failed conversion gives nullopt, which
    // callers report as not a number.
    auto const number = v.deref().to_i4();
    if (!number) return std::nullopt;
    return *number;
}

} // namespace

// A missing control is reported with the whole target text as the command word; both failures are
// printed here, so callers only return.
std::optional<ComPtr<IDispatch>> Interpreter::resolve_object(const Target& target) {
    vb::Control* control = find_or_fail(target, target.text());
    if (!control) return std::nullopt;
    auto object = walk_path(*control, target);
    if (!object) {
        fail("error " + target.text() + ": " + error_text(object.error()));
        return std::nullopt;
    }
    return object.release_value();
}

void Interpreter::do_set(const Command& c, vb::EventCall* e) {
    auto object = resolve_object(c.target);
    if (!object) return;
    // Writes the last path element on the resolved object; the value may come from an event
    // argument.
    auto const put = com::put_property(object->get(), from_utf8(c.target.path.back()), value(c.values[0], e));
    if (!put) fail("error " + c.target.text() + ": " + error_text(put.error()));
}

void Interpreter::do_get(const Command& c) {
    auto object = resolve_object(c.target);
    if (!object) return;
    auto const got = read_property(object->get(), c.target);
    if (!got) return fail("error " + c.target.text() + ": " + error_text(got.error()));
    // Printed as `TARGET = VALUE`.
    print(c.target.text() + " = " + format_value(*got));
}

void Interpreter::do_call(const Command& c, vb::EventCall* e) {
    auto object = resolve_object(c.target);
    if (!object) return;
    // Arguments go by reference, as variables would, so that a method may hand values back.
    std::vector<Variant> storage = values(c, e);
    // This copy lets the loop below spot arguments the method changed.
    std::vector<Variant> const before = storage;
    std::vector<Variant> args;
    // Each argument refers into storage, so storage must outlive the call, and changed values land
    // there.
    for (auto& v : storage)
        args.push_back(Variant::by_ref(v));
    std::u16string const method = from_utf8(c.target.path.back());
    auto const result = com::invoke_by_name(object->get(), method, com::DISPATCH_METHOD, std::move(args));
    if (!result) return fail("error " + c.target.text() + ": " + error_text(result.error()));
    // A method that returns nothing prints no result line.
    if (!result->is_empty()) print(c.target.text() + " = " + format_value(*result));
    std::vector<bool> const by_ref = by_ref_params(object->get(), method, storage.size());
    for (std::size_t i = 0; i < storage.size(); ++i) {
        // With a type description, every by-reference parameter is printed even when unchanged;
        // without one only changed arguments are, for example `out 2 = 5` when the second argument
        // became 5.
        bool const out = by_ref.empty() ? !(storage[i] == before[i]) : bool(by_ref[i]);
        if (out) print("  out " + std::to_string(i + 1) + " = " + format_value(storage[i]));
    }
}

void Interpreter::do_expect(const Command& c, vb::EventCall* e) {
    // Expect failures start with `FAIL line N:` rather than `error`, giving the script line of the
    // expect.
    std::string const where = "FAIL line " + std::to_string(c.line) + ": ";
    if (c.op == Op::ExpectFocus) {
        // Compares the focused control's display name with the target text, case-insensitive; with
        // nothing focused the actual value reads `<nothing>`.
        vb::Control* active = form().active_control();
        std::string const actual = active ? to_utf8(active->display_name()) : "<nothing>";
        if (!core::equals_ignoring_ascii_case(from_utf8(actual), from_utf8(c.target.control_text())))
            fail(where + "focus = " + actual + ", expected " + c.target.control_text());
        return;
    }
    auto object = resolve_object(c.target);
    if (!object) return;
    auto const got = read_property(object->get(), c.target);
    if (!got) return fail("error " + c.target.text() + ": " + error_text(got.error()));
    Variant const expected = value(c.values[0], e);
    // value_matches decides equality; both sides are formatted in the failure line.
    if (!value_matches(*got, expected))
        fail(where + c.target.text() + " = " + format_value(*got) + ", expected " + format_value(expected));
}

void Interpreter::do_focus_commands(const Command& c) {
    if (c.op == Op::GetFocus) {
        vb::Control* active = form().active_control();
        // Reports the focused control of the current scope's form, or `<nothing>`.
        print("focus = " + (active ? to_utf8(active->display_name()) : std::string("<nothing>")));
        return;
    }
    vb::Control* control = find_or_fail(c.target, "focus");
    if (!control) return;
    // Focus moves through the form, and settle then runs the messages and events the move caused.
    auto const focused = form().set_focus(*control);
    if (!focused) return fail("error focus " + c.target.control_text() + ": " + error_text(focused.error()));
    settle();
}

void Interpreter::settle() {
    // Input and the messages it causes (keys sent without wait, paints) run until the queue is quiet.
    // Inside a dialog's block the block runs before the dialog's own message loop, so its keys go
    // through the dialog's keyboard handling here, as that loop would pass them: Enter presses the
    // default button, Escape cancels.
    win::ModalWindow const* modal = m_scopes.back().modal;
    // The key loop only runs in a plain dialog scope with a window; elsewhere pump_pending alone
    // handles messages.
    win::HWND const dialog = in_dialog() && modal && modal->kind() == win::ModalKind::Dialog ? modal->hwnd() : nullptr;
    // At most 1000 rounds, so messages that keep causing more messages cannot hold the script
    // forever; a round that handles nothing ends the loop.
    for (int round = 0; round < 1000; ++round) {
        std::size_t handled = 0;
        win::MSG message;
        while (dialog && win::IsWindow(dialog) &&
               win::PeekMessage(&message, nullptr, win::WM_KEYFIRST, win::WM_KEYLAST, win::PM_REMOVE)) {
            ++handled;
            // Keys posted to the dialog or a child of it go to the focused child instead, so typed
            // text reaches the control with focus.
            win::HWND const focus = win::GetFocus();
            if (focus && win::IsChild(dialog, focus) && (message.hwnd == dialog || win::IsChild(dialog, message.hwnd)))
                message.hwnd = focus;
            // IsDialogMessage takes dialog keys such as Tab, Enter and Escape; keys it does not
            // take are translated and dispatched as a normal loop would.
            if (!win::IsDialogMessage(dialog, &message)) {
                win::TranslateMessage(&message);
                win::DispatchMessage(&message);
            }
        }
        handled += win::pump_pending();
        if (handled == 0) break;
    }
}

namespace {

using core::append_utf16;

// The key as the runtime's key-string language writes it ("+{TAB}", "^a", "{F4}").
std::u16string key_string(const KeyStroke& stroke) {
    std::u16string text;
    // Shift is written only for keys without a character, since a character already carries its
    // case.
    if (stroke.shift && !stroke.character) text += u'+';
    if (stroke.ctrl) text += u'^';
    if (stroke.alt) text += u'%';
    static const std::pair<std::uint32_t, const char16_t*> names[] = {
        {0x0D, u"{ENTER}"}, {0x09, u"{TAB}"},  {0x1B, u"{ESC}"},  {0x08, u"{BS}"},    {0x2E, u"{DEL}"},
        {0x2D, u"{INS}"},   {0x25, u"{LEFT}"}, {0x26, u"{UP}"},   {0x27, u"{RIGHT}"}, {0x28, u"{DOWN}"},
        {0x24, u"{HOME}"},  {0x23, u"{END}"},  {0x21, u"{PGUP}"}, {0x22, u"{PGDN}"},  {0x20, u" "}};
    // Named keys, and any key with Ctrl or Alt, are written from the virtual key; a plain
    // character is written as itself below.
    if (!stroke.character || stroke.ctrl || stroke.alt) {
        for (auto const& [vk, name] : names)
            if (vk == stroke.virtual_key) return text + name;
        // Function keys F1 to F12 are virtual keys 0x70 to 0x7B, so 0x70 becomes {F1} and 0x7B
        // {F12}.
        if (stroke.virtual_key >= 0x70 && stroke.virtual_key <= 0x7B)
            return text + u"{F" + core::from_utf8(std::to_string(stroke.virtual_key - 0x6F)) + u"}";
        // Letter keys are written lower case: Ctrl with virtual key 'A' becomes `^a`.
        if (stroke.virtual_key >= 'A' && stroke.virtual_key <= 'Z')
            return text + char16_t(stroke.virtual_key - 'A' + 'a');
        return text + char16_t(stroke.virtual_key);
    }
    char32_t const c = stroke.character;
    // Characters that mean something in the key-string language are braced: `+` becomes `{+}`.
    if (std::u16string_view(u"+^%~(){}[]").find(char16_t(c)) != std::u16string_view::npos)
        return text + u"{" + char16_t(c) + u"}";
    append_utf16(text, c);
    return text;
}

} // namespace

core::Status Interpreter::send_to_form(std::u16string_view keys, bool literal) {
    vb::Form& target = form();
    // Literal text sends each UTF-16 unit as its own keystroke, so nothing in it is read as a
    // key-string code; the first failing key stops the rest and its error is returned.
    if (literal) {
        for (char16_t c : keys)
            FK_TRY(target.send_key(vb::key_stroke_for_character(c)));
        return {};
    }
    // Otherwise the text is parsed as a key string first, so a parse error is returned before any
    // key is sent.
    auto const strokes = FK_TRY(vb::parse_key_sequence(keys));
    for (auto const& stroke : strokes)
        FK_TRY(target.send_key(stroke));
    return {};
}

void Interpreter::do_input(const Command& c, vb::EventCall* e) {
    // Forms with windows take the keys from the window layer's input stream, as from a keyboard;
    // a form without windows takes them straight from the runtime.
    bool const windowed = in_dialog() || form().hwnd() != nullptr;
    window::InputStream input;
    if (c.op == Op::Type) {
        // The value is converted to text; a value that does not convert fails the command.
        auto const text = value(c.values[0], e).deref().to_string();
        if (!text) return fail("error type: " + error_text(text.error()));
        if (!windowed) {
            // Without windows the text goes literally, so braces and `+` type as characters.
            if (auto const sent = send_to_form(*text, true); !sent)
                fail("error type: " + error_text(sent.error()));
            return settle();
        }
        input.type(*text);
        return settle();
    }
    // The key name is parsed into a stroke; without windows it is rewritten as a key string, sent
    // with literal false so its codes are read.
    auto const stroke = parse_key_name(c.name);
    if (!windowed) {
        if (auto const sent = send_to_form(key_string(*stroke), false); !sent)
            fail("error key " + c.name + ": " + error_text(sent.error()));
        return settle();
    }
    // A plain character key is typed as text, as `type` would send it.
    if (stroke->character && !stroke->ctrl && !stroke->alt) {
        std::u16string text;
        append_utf16(text, stroke->character);
        input.type(text);
        return settle();
    }
    // Modifiers go down in the order Ctrl, Alt, Shift and come up in reverse, around one press of
    // the key.
    if (stroke->ctrl) input.key_down(win::VK_CONTROL);
    if (stroke->alt) input.key_down(win::VK_MENU);
    if (stroke->shift) input.key_down(win::VK_SHIFT);
    input.press(stroke->virtual_key);
    if (stroke->shift) input.key_up(win::VK_SHIFT);
    if (stroke->alt) input.key_up(win::VK_MENU);
    if (stroke->ctrl) input.key_up(win::VK_CONTROL);
    settle();
}

void Interpreter::do_click(const Command& c, vb::EventCall* e) {
    std::string const what = c.op == Op::Click ? "click" : "dblclick";
    // Looked up as a control first; inside a dialog find() gives nothing, so the label branch
    // below is taken.
    vb::Control* control = find(c.target);
    win::ModalWindow* modal = m_scopes.back().modal;
    // Falls back to pressing a button by its label when no control has the name and the scope is a
    // dialog, or a modal window of dialog kind such as a property-page dialog.
    if (!control && modal && (in_dialog() || modal->kind() == win::ModalKind::Dialog)) {
        // Inside a dialog the buttons are named by their labels (a property-page dialog's too,
        // besides the page's controls).
        auto const pressed = modal->press(from_utf8(c.target.control_text()));
        if (!pressed)
            fail("error " + what + " " + c.target.control_text() + ": " + error_text(pressed.error()));
        return;
    }
    if (!control) return fail("error " + what + ": no control named " + c.target.control_text());
    win::HWND hwnd = control->hwnd();
    // The default point is the control's centre in pixels: a 1440 by 600 twip control at 15 twips
    // per pixel gives (48, 20).
    win::POINT point{control->width() / vb::Control::twips_per_pixel_x() / 2,
                     control->height() / vb::Control::twips_per_pixel_y() / 2};
    // A control with a window takes its centre from its client rectangle instead.
    if (hwnd) {
        win::RECT client{};
        win::GetClientRect(hwnd, &client);
        point = {(client.right - client.left) / 2, (client.bottom - client.top) / 2};
    }
    // Two values give an explicit point in pixels relative to the control, replacing the centre.
    if (c.values.size() == 2) {
        auto const x = integer_arg(value(c.values[0], e)), y = integer_arg(value(c.values[1], e));
        if (!x || !y) return fail("error " + what + ": X and Y are numbers");
        point = {*x, *y};
    }
    if (!hwnd) {
        // A control without a window takes the click from the runtime, at the control under the point.
        auto const clicked =
            c.op == Op::Click ? vb::click_at(*control, point) : vb::double_click_at(*control, point);
        if (!clicked)
            return fail("error " + what + " " + c.target.control_text() + ": " + error_text(clicked.error()));
        return settle();
    }
    window::InputStream input;
    // The point is turned into screen coordinates and the cursor moved there first, then the click
    // goes to the same spot.
    win::POINT const screen = window::InputStream::screen_point(hwnd, point);
    input.move_to(screen);
    if (c.op == Op::Click)
        input.click(window::MouseButton::Left, screen);
    else
        input.double_click(window::MouseButton::Left, screen);
    settle();
}

void Interpreter::do_geometry(const Command& c, vb::EventCall* e) {
    std::string const what = c.op == Op::Resize ? "resize" : "move";
    vb::Control* control = find_or_fail(c.target, what);
    if (!control) return;
    // Both values are in twips: resize keeps left and top, move keeps width and height.
    auto const a = integer_arg(value(c.values[0], e)), b = integer_arg(value(c.values[1], e));
    if (!a || !b) return fail("error " + what + ": the sizes are numbers of twips");
    auto const moved = c.op == Op::Resize ? control->move(control->left(), control->top(), *a, *b)
                                          : control->move(*a, *b, control->width(), control->height());
    if (!moved)
        return fail("error " + what + " " + c.target.control_text() + ": " + error_text(moved.error()));
    settle();
}

void Interpreter::do_fillrect(const Command& c, vb::EventCall* e) {
    std::vector<Variant> const args = values(c, e);
    // Six numbers: device context, left, top, right, bottom and colour; each must convert to a
    // double and is truncated to an integer.
    std::int64_t numbers[6] = {};
    for (std::size_t i = 0; i < 6; ++i) {
        auto const number = args[i].deref().to_r8();
        if (!number) return fail("error fillrect: argument " + std::to_string(i + 1) + " is not a number");
        numbers[i] = std::int64_t(*number);
    }
    // Handles travel through automation as 32-bit values.
    std::uint64_t const handle = args[0].deref().value_type() == com::VT_I4
                                     ? std::uint32_t(args[0].deref().i4())
                                     : std::uint64_t(numbers[0]);
    win::HDC dc = win::handle_cast<win::HDC>(handle);
    win::RECT const rect{int(numbers[1]), int(numbers[2]), int(numbers[3]), int(numbers[4])};
    // Only the low 24 bits of the colour are used; the brush is released when it leaves scope.
    gdi::OwnedBrush brush(win::CreateSolidBrush(win::COLORREF(std::uint32_t(numbers[5]) & 0x00FFFFFF)));
    int const filled = win::FillRect(dc, &rect, brush.get());
    if (!filled) fail("error fillrect: not a device context");
}

void Interpreter::do_drawtext(const Command& c, vb::EventCall* e) {
    std::vector<Variant> const args = values(c, e);
    // Four numbers: device context, x, y and colour, with the text as the fifth argument.
    std::int64_t numbers[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        auto const number = args[i].deref().to_r8();
        if (!number) return fail("error drawtext: argument " + std::to_string(i + 1) + " is not a number");
        numbers[i] = std::int64_t(*number);
    }
    auto const text = args[4].deref().to_string();
    if (!text) return fail("error drawtext: TEXT is not a text");
    std::uint64_t const handle = args[0].deref().value_type() == com::VT_I4
                                     ? std::uint32_t(args[0].deref().i4())
                                     : std::uint64_t(numbers[0]);
    win::HDC dc = win::handle_cast<win::HDC>(handle);
    // A failed selection of the default GUI font is taken to mean the handle is no device context.
    win::HGDIOBJ const font = win::GetStockObject(win::DEFAULT_GUI_FONT);
    win::HGDIOBJ const previous_font = win::SelectObject(dc, font);
    if (!previous_font) return fail("error drawtext: not a device context");
    // Background mode, colour and font are put back after drawing, whether or not it worked, so
    // the context is left as it was found.
    int const previous_mode = win::SetBkMode(dc, win::TRANSPARENT);
    win::COLORREF const previous_colour =
        win::SetTextColor(dc, win::COLORREF(std::uint32_t(numbers[3]) & 0x00FFFFFF));
    std::u16string const& chars = *text;
    win::BOOL const drawn = win::TextOutW(dc, int(numbers[1]), int(numbers[2]),
                                          chars.data(), int(chars.size()));
    win::SetTextColor(dc, previous_colour);
    win::SetBkMode(dc, previous_mode);
    win::SelectObject(dc, previous_font);
    if (!drawn) fail("error drawtext: the text could not be drawn");
}

void Interpreter::do_wait(const Command& c, vb::EventCall* e) {
    if (c.op == Op::DoEvents) {
        // doevents runs pending messages once through the runtime and does not wait.
        vb::DoEvents();
        return;
    }
    auto const ms = integer_arg(value(c.values[0], e));
    // A negative or non-number wait fails; zero still pumps messages, since the loop body runs
    // once before the deadline is checked.
    if (!ms || *ms < 0) return fail("error wait: MS is a number of milliseconds");
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(*ms);
    do {
        win::pump_pending();
        // A false return from the idle callback ends the wait early but still pumps once more; a
        // stop request returns at once.
        if (m_idle && !m_idle()) break;
        if (stopping()) return;
        // Sleeps in 5 ms steps, so the wait may end up to a step after the deadline.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    // A final pump handles messages posted during the last sleep.
    win::pump_pending();
}

void Interpreter::do_save(const Command& c) {
    // Saves the current scope's form, so inside a within block of a modal form that form is saved.
    auto const saved = form().save_file(c.name);
    if (!saved) fail("error save " + c.name + ": " + error_text(saved.error()));
}

void Interpreter::do_screenshot(const Command& c) {
    // Without a target the whole current form is captured.
    vb::Control* control = &form();
    if (!c.target.control.empty()) {
        control = find_or_fail(c.target, "screenshot");
        if (!control) return;
    }
    // Pending messages and paints run first, so the capture shows the current state.
    settle();
    // A control with a window is captured as it paints itself; a form without windows is drawn
    // into the desktop at its place and that part of the desktop is written. A property-page
    // dialog is drawn whole: its frame with the page inside.
    vb::Form& window = m_scopes.back().frame ? *m_scopes.back().frame : form();
    win::ModalWindow const* modal = m_scopes.back().modal;
    core::Status written;
    if (control->hwnd()) {
        written = window::screenshot_window(control->hwnd(), c.name);
    } else if (c.target.control.empty() && modal && modal->hwnd() &&
               (modal->kind() == win::ModalKind::MessageBox || in_dialog())) {
        // Inside a message box's or a dialog's block the screenshot is of the box.
        written = window::screenshot_window(modal->hwnd(), c.name);
    } else if (control == &form() && window.window() && win::IsWindowVisible(window.window())) {
        // A form is a window: captured as it paints itself (a property-page dialog with its page).
        window.invalidate_window();
        written = window::screenshot_window(window.window(), c.name);
    } else if (control != &form() && form().window()) {
        // A windowless control on a form with a window is captured from that form.
        written = screenshot_control(form(), *control, c.name);
    } else {
        // The remaining case, a windowless form or a windowless control on one, is drawn onto the
        // desktop and the rectangle it covers is written; a failed drawing skips the capture.
        window::update_desktop();
        written = draw_on_desktop(window);
        win::RECT const rect = control == &form() ? desktop_rect(window) : desktop_rect(form(), *control);
        if (written) written = window::screenshot_desktop(c.name, rect);
    }
    if (!written) fail("error screenshot " + c.name + ": " + error_text(written.error()));
}

void Interpreter::do_add(const Command& c) {
    vb::Control* parent = nullptr;
    if (c.parent) {
        parent = find_or_fail(*c.parent, "add");
        if (!parent) return;
    }
    // The new control is of class c.name and takes the target's name, under the parent looked up
    // above when one is given.
    auto const added = form().add(from_utf8(c.name), from_utf8(c.target.control), parent);
    if (!added) {
        fail("error add " + c.target.control_text() + ": " + error_text(added.error()));
        // The likely cause, on standard error so that the script's output stays one line a failure.
        if (added.error().code == core::CO_E_CLASSSTRING)
            std::cerr << "formhost: '" << c.name << "' is not registered in the registry of $FORMKIT_HOME ("
                      << com::formkit_home().string() << "); `./kit register` registers the kit's modules\n";
        return;
    }
    // An index in the target, as in `Text1(2)`, is set on the new control.
    if (c.target.index) (*added)->set_index(*c.target.index);
    settle();
}

void Interpreter::do_remove(const Command& c) {
    vb::Control* control = find_or_fail(c.target, "remove");
    if (!control) return;
    // The form itself is refused; any other control is removed from the current form.
    if (control == &form()) return fail("error remove: the form itself cannot be removed");
    auto const removed = form().remove(*control);
    if (!removed) return fail("error remove " + c.target.control_text() + ": " + error_text(removed.error()));
    settle();
}

void Interpreter::do_propertypage(const Command& c) {
    vb::Control* control = find_or_fail(c.target, "propertypage");
    if (!control) return;
    std::string const what = "error propertypage " + c.target.control_text() + ": ";
    // The pages the control lists, created through the registry; the dialog shows them for this
    // control alone, as a designer does for a single selection.
    com::IUnknown* object = control->kind() == vb::ControlKind::ActiveX
                                ? static_cast<vb::ActiveXControl*>(control)->object()
                                : nullptr;
    // Controls that are not ActiveX hand a null object to create_property_pages.
    auto pages = vb::create_property_pages(object);
    if (!pages) return fail(what + error_text(pages.error()));
    // The dialog is given just this control's dispatch and the control's form.
    auto dialog = vb::PropertyPageDialog::create(pages.release_value(),
                                                 {ComPtr<IDispatch>(control->dispatch())}, control->form());
    if (!dialog) return fail(what + error_text(dialog.error()));
    // A failure of the dialog is reported, and settle runs either way.
    auto const shown = (*dialog)->show_modal();
    if (!shown) fail(what + error_text(shown.error()));
    settle();
}

void Interpreter::do_apply(const Command& c) {
    win::ModalWindow* modal = m_scopes.back().modal;
    // Only a scope with a frame, which run_block_for sets for a property-page dialog, can apply.
    if (!modal || !m_scopes.back().frame)
        return fail("error apply: only inside a within block of property pages");
    // Presses the dialog's Apply button, then settles so the messages the changes cause run.
    if (auto const pressed = modal->press(vb::PropertyPageWindow::IDAPPLY); !pressed)
        return fail("error apply: " + error_text(pressed.error()));
    settle();
}

} // namespace fk::host
