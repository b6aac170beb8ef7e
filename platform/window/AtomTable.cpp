/*
 * Keeps the atom table. A name "#n" is parsed straight into integer atom n and never stored. Other
 * names live in m_entries under m_mutex and are compared with ASCII-only case folding. A stored
 * name's atom is first_string_atom plus its slot index. add either counts one more reference on a
 * live matching slot or fills the first free one; remove frees a slot when its count reaches zero,
 * so later adds reuse it.
 */
#include "platform/window/AtomTable.h"

namespace fk::window {

namespace {

// Only ASCII a–z are folded, so accented letters must match exactly. For example, 'q' becomes 'Q'
// by subtracting 32.
char16_t fold(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

bool same_name(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

} // namespace

std::optional<win::ATOM> AtomTable::integer_atom(std::u16string_view name) {
    // A bare "#" or any name without a leading '#' is an ordinary string name.
    if (name.size() < 2 || name[0] != u'#') return std::nullopt;
    unsigned value = 0;
    for (char16_t c : name.substr(1)) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + unsigned(c - u'0');
        // Checking after each digit stops the value from growing without limit. "#49152" reaches
        // 0xC000 and is refused, while "#007" gives 7.
        if (value >= first_string_atom) return std::nullopt;
    }
    // "#0" is refused because atom 0 means failure.
    if (value == 0) return std::nullopt;
    return win::ATOM(value);
}

std::optional<std::size_t> AtomTable::index_of(std::u16string_view name) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].references > 0 && same_name(m_entries[i].name, name)) return i;
    return std::nullopt;
}

win::ATOM AtomTable::add(std::u16string_view name) {
    if (auto integer = integer_atom(name)) return *integer;
    // Empty names and names over 255 units both give 0.
    if (name.empty() || name.size() > 255) return 0;
    std::lock_guard lock(m_mutex);
    if (auto index = index_of(name)) {
        ++m_entries[*index].references;
        return win::ATOM(first_string_atom + *index);
    }
    std::size_t index = 0;
    // Takes the first free slot. With slots live, free, live, a new name goes into slot 1 and
    // becomes atom 0xC001.
    while (index < m_entries.size() && m_entries[index].references > 0)
        ++index;
    // Capping at 0x4000 slots keeps the highest atom at 0xC000 + 0x3FFF = 0xFFFF, which fits in an
    // ATOM.
    if (index >= 0x4000) return 0;
    if (index == m_entries.size()) m_entries.emplace_back();
    m_entries[index] = Entry{std::u16string(name), 1};
    return win::ATOM(first_string_atom + index);
}

win::ATOM AtomTable::find(std::u16string_view name) const {
    if (auto integer = integer_atom(name)) return *integer;
    std::lock_guard lock(m_mutex);
    auto index = index_of(name);
    return index ? win::ATOM(first_string_atom + *index) : 0;
}

bool AtomTable::remove(win::ATOM atom) {
    if (atom == 0) return false;
    // Integer atoms are not counted, so removing one always succeeds.
    if (atom < first_string_atom) return true;
    std::lock_guard lock(m_mutex);
    std::size_t index = atom - first_string_atom;
    if (index >= m_entries.size() || m_entries[index].references == 0) return false;
    // An empty name marks the slot free for the next add.
    if (--m_entries[index].references == 0) m_entries[index].name.clear();
    return true;
}

std::optional<std::u16string> AtomTable::name(win::ATOM atom) const {
    if (atom == 0) return std::nullopt;
    if (atom < first_string_atom) {
        std::u16string digits;
        // Digits are prepended, most significant first, so atom 42 becomes "#42".
        for (unsigned v = atom; v; v /= 10)
            digits.insert(digits.begin(), char16_t(u'0' + v % 10));
        return u"#" + digits;
    }
    std::lock_guard lock(m_mutex);
    std::size_t index = atom - first_string_atom;
    if (index >= m_entries.size() || m_entries[index].references == 0) return std::nullopt;
    return m_entries[index].name;
}

} // namespace fk::window
