/*
 * Implements insertion, removal, case-insensitive search and selection over a vector of items.
 * m_selection keeps pointing at the same item as indices shift. One folding function, which maps
 * ASCII and Latin-1 capitals to small letters, serves sorted insertion and both searches, so sort
 * order and matching agree.
 */
#include "platform/window/widgets/ItemList.h"

#include <algorithm>

namespace fk::window {

namespace {

char16_t fold(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
    // Latin-1 capitals with accents fold to their small letters.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
    return c;
}

bool starts_with_folded(std::u16string_view text, std::u16string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (fold(text[i]) != fold(prefix[i])) return false;
    return true;
}

bool less_folded(std::u16string_view a, std::u16string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return fold(x) < fold(y); });
}

} // namespace

int ItemList::add(std::u16string_view text) {
    // upper_bound places new text after every item that compares equal once folded, so equal
    // strings stay in the order they were added.
    if (m_sorted == Sorted::No) return insert(-1, text);
    auto const place =
        std::upper_bound(m_items.begin(), m_items.end(), text,
                         [](std::u16string_view t, const Item& item) { return less_folded(t, item.text); });
    return insert(static_cast<int>(place - m_items.begin()), text);
}

int ItemList::insert(int index, std::u16string_view text) {
    if (index == -1) index = count();
    if (index < 0 || index > count()) return -1;
    m_items.insert(m_items.begin() + index, Item{std::u16string(text), 0});
    // Items at or after the insertion point move down one, so the selection index moves with its
    // item; a selection of -1 is never shifted.
    if (m_selection >= index) ++m_selection;
    return index;
}

int ItemList::remove(int index) {
    if (!valid(index)) return -1;
    m_items.erase(m_items.begin() + index);
    if (m_selection == index)
        m_selection = -1;
    else if (m_selection > index)
        --m_selection;
    return count();
}

void ItemList::clear() {
    m_items.clear();
    m_selection = -1;
}

template <typename Match>
int ItemList::find(int start, Match match) const {
    int const n = count();
    if (n == 0) return -1;
    // Example with 5 items and start 2: the search checks 3, 4, 0, 1, and 2 last. A start of -1 or
    // one out of range checks 0 to 4.
    int const first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int const i = (first + k) % n;
        if (match(m_items[static_cast<std::size_t>(i)].text)) return i;
    }
    return -1;
}

int ItemList::find_prefix(int start, std::u16string_view prefix) const {
    return find(start, [prefix](std::u16string_view text) { return starts_with_folded(text, prefix); });
}

int ItemList::find_exact(int start, std::u16string_view text) const {
    return find(start, [text](std::u16string_view item) {
        // Equal length plus a folded prefix match means the whole strings match, ignoring case.
        return item.size() == text.size() && starts_with_folded(item, text);
    });
}

bool ItemList::select(int index) {
    if (index == -1 || !valid(index)) {
        m_selection = -1;
        // -1 is a successful clear; any other invalid index also clears the selection but returns
        // false.
        return index == -1;
    }
    m_selection = index;
    return true;
}

} // namespace fk::window
