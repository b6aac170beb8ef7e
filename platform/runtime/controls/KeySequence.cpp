/*
 * Turns a SendKeys string into key strokes in a single pass. parse_key_sequence tracks pending
 * modifiers and those of open groups. It hands brace bodies to append_braced, which resolves
 * names, function keys and single characters. Plain characters get their key and implied Shift
 * from key_stroke_for_character. Any malformed part fails the whole string.
 */
#include "platform/runtime/controls/KeySequence.h"

#include <array>
#include <cctype>
#include <string_view>

namespace fk::vb {

namespace {

// One brace name, with its virtual key and the character it types (0 for none).
struct NamedKey {
    std::u16string_view name;
    std::uint16_t virtual_key;
    char16_t character;
};

// Virtual key numbers as the window layer defines them.
constexpr std::array named_keys{
    NamedKey{u"BACKSPACE", 0x08, 8},  NamedKey{u"BS", 0x08, 8},       NamedKey{u"BKSP", 0x08, 8},
    NamedKey{u"BREAK", 0x03, 0},      NamedKey{u"CAPSLOCK", 0x14, 0}, NamedKey{u"DELETE", 0x2E, 0},
    NamedKey{u"DEL", 0x2E, 0},        NamedKey{u"DOWN", 0x28, 0},     NamedKey{u"END", 0x23, 0},
    NamedKey{u"ENTER", 0x0D, 13},     NamedKey{u"ESC", 0x1B, 27},     NamedKey{u"HELP", 0x2F, 0},
    NamedKey{u"HOME", 0x24, 0},       NamedKey{u"INSERT", 0x2D, 0},   NamedKey{u"INS", 0x2D, 0},
    NamedKey{u"LEFT", 0x25, 0},       NamedKey{u"NUMLOCK", 0x90, 0},  NamedKey{u"PGDN", 0x22, 0},
    NamedKey{u"PGUP", 0x21, 0},       NamedKey{u"PRTSC", 0x2C, 0},    NamedKey{u"RIGHT", 0x27, 0},
    NamedKey{u"SCROLLLOCK", 0x91, 0}, NamedKey{u"TAB", 0x09, 9},      NamedKey{u"UP", 0x26, 0},
};

core::Error invalid_keys() {
    return core::Error::from(core::CTL_E_INVALIDPROCEDURECALL);
}

// Only a to z are upper-cased, so brace names match regardless of ASCII case: "{tab}" finds TAB.
std::u16string upper_ascii(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out)
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
    return out;
}

// A brace body: a named key, a function key, or a single literal character, optionally followed by
// a space and a repeat count.
core::Status append_braced(std::u16string_view body, KeyModifier modifiers, std::vector<KeyStroke>& out) {
    int repeat = 1;
    // "{ }" or "{} }" style bodies keep their first character literal; a count follows a space.
    if (auto space = body.find(u' '); space != std::u16string_view::npos && space > 0) {
        auto count = body.substr(space + 1);
        if (count.empty()) return invalid_keys();
        // Only digits are accepted: "{LEFT 3}" leaves body "LEFT" with repeat 3. The bound is
        // checked before each multiply, so the largest count accepted is 100000 * 10 + 9 =
        // 1000009.
        repeat = 0;
        for (char16_t c : count) {
            if (c < u'0' || c > u'9' || repeat > 100000) return invalid_keys();
            repeat = repeat * 10 + (c - u'0');
        }
        body = body.substr(0, space);
    }
    if (body.empty()) return invalid_keys();
    KeyStroke stroke;
    // A one-character body is taken literally, so "{+}" types a plus (with the Shift its key
    // implies) and is not a modifier.
    if (body.size() == 1) {
        stroke = key_stroke_for_character(body[0]);
    } else {
        auto name = upper_ascii(body);
        bool found = false;
        for (const auto& key : named_keys) {
            if (key.name == name) {
                stroke = KeyStroke{key.virtual_key, key.character, KeyModifier::None};
                found = true;
                break;
            }
        }
        // F1 to F16 map to 0x70 onward, so F12 gives 0x70 + 11. The digit loop stops once the
        // number passes 16, so "F123" fails, as do "F0" and "F1X".
        if (!found && name.size() >= 2 && name[0] == u'F') {
            int number = 0;
            for (std::size_t i = 1; i < name.size() && number <= 16; ++i) {
                if (name[i] < u'0' || name[i] > u'9') {
                    number = 0;
                    break;
                }
                number = number * 10 + (name[i] - u'0');
            }
            if (number >= 1 && number <= 16) {
                stroke = KeyStroke{std::uint16_t(0x70 + number - 1), 0, KeyModifier::None};
                found = true;
            }
        }
        if (!found) return invalid_keys();
    }
    stroke.modifiers = stroke.modifiers | modifiers;
    // A count of 0, as in "{A 0}", adds no strokes.
    for (int i = 0; i < repeat; ++i)
        out.push_back(stroke);
    return {};
}

} // namespace

KeyStroke key_stroke_for_character(char16_t c) {
    // A letter reports its upper-case virtual key; an upper-case letter also implies Shift, so 'a'
    // and 'A' share one key.
    if (c >= u'a' && c <= u'z') return {std::uint16_t(c - u'a' + 'A'), c, KeyModifier::None};
    if (c >= u'A' && c <= u'Z') return {std::uint16_t(c), c, KeyModifier::Shift};
    if (c >= u'0' && c <= u'9') return {std::uint16_t(c), c, KeyModifier::None};
    constexpr std::u16string_view unshifted = u" \r\t\b;=,-./`[\\]'";
    constexpr std::array<std::uint16_t, 15> unshifted_keys{0x20, 0x0D, 0x09, 0x08, 0xBA, 0xBB, 0xBC, 0xBD,
                                                           0xBE, 0xBF, 0xC0, 0xDB, 0xDC, 0xDD, 0xDE};
    // The string and the key array run in parallel: ';' is at index 4 of the unshifted string, so
    // it gets 0xBA.
    if (auto i = unshifted.find(c); i != std::u16string_view::npos)
        return {unshifted_keys[i], c, KeyModifier::None};
    constexpr std::u16string_view shifted = u")!@#$%^&*(:+<_>?~{|}\"";
    constexpr std::array<std::uint16_t, 21> shifted_keys{'0',  '1',  '2',  '3',  '4',  '5',  '6',
                                                         '7',  '8',  '9',  0xBA, 0xBB, 0xBC, 0xBD,
                                                         0xBE, 0xBF, 0xC0, 0xDB, 0xDC, 0xDD, 0xDE};
    // A shifted symbol shares the key of its unshifted partner: '!' gets '1' and '+' gets 0xBB
    // (the key of '='), each with Shift.
    if (auto i = shifted.find(c); i != std::u16string_view::npos)
        return {shifted_keys[i], c, KeyModifier::Shift};
    // Characters beyond the layout (accented letters and the like) arrive as characters only.
    return {0, c, KeyModifier::None};
}

core::Result<std::vector<KeyStroke>> parse_key_sequence(core::StringView keys) {
    std::vector<KeyStroke> out;
    KeyModifier pending = KeyModifier::None; // modifiers waiting for the next key or group
    std::vector<KeyModifier> groups;         // modifiers of each open parenthesised group
    auto active = [&] {
        KeyModifier all = pending;
        for (auto g : groups)
            all = all | g;
        return all;
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        char16_t c = keys[i];
        switch (c) {
        // These continues skip the reset at the end of the loop, so modifiers pile up: "+^a" gives
        // a with Shift and Ctrl.
        case u'+':
            pending = pending | KeyModifier::Shift;
            continue;
        case u'^':
            pending = pending | KeyModifier::Ctrl;
            continue;
        case u'%':
            pending = pending | KeyModifier::Alt;
            continue;
        case u'(':
            // A group's modifiers apply to every key inside it: "+(ab)" sends a and b both
            // shifted, because pending restarts empty within the group.
            groups.push_back(pending);
            pending = KeyModifier::None;
            continue;
        case u')':
            // A modifier directly before ')', as in "+(a+)", has no key to apply to.
            if (groups.empty() || pending != KeyModifier::None) return invalid_keys();
            groups.pop_back();
            continue;
        case u'}':
            return invalid_keys();
        case u'{': {
            // "{}}" names the closing brace itself.
            std::size_t close = keys.find(u'}', i + 2);
            // For "{}}" the search starts at i+2 and finds the second brace, giving the body "}".
            // Otherwise the first '}' after '{' closes the brace, and a lone "{}" fails.
            if (i + 1 < keys.size() && keys[i + 1] != u'}') close = keys.find(u'}', i + 1);
            if (close == core::StringView::npos) return invalid_keys();
            FK_TRY(append_braced(keys.substr(i + 1, close - i - 1), active(), out));
            i = close;
            break;
        }
        case u'~':
            out.push_back(KeyStroke{0x0D, 13, active()});
            break;
        default: {
            auto stroke = key_stroke_for_character(c);
            stroke.modifiers = stroke.modifiers | active();
            out.push_back(stroke);
            break;
        }
        }
        // Each emitted key uses up the pending modifiers, while a group's modifiers last until its
        // ')'.
        pending = KeyModifier::None;
    }
    // A trailing modifier such as "abc+", or an unclosed "(", is malformed.
    if (pending != KeyModifier::None || !groups.empty()) return invalid_keys();
    return out;
}

} // namespace fk::vb
