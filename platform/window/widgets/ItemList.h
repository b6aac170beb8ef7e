#pragma once

// The items of a combo box or list box: strings with a data value each, optionally kept sorted,
// and a current selection.

#include "platform/core/WinTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace fk::window {

enum class Sorted { No, Yes };

class ItemList {
public:
    struct Item {
        std::u16string text;
        win::LPARAM data = 0;
    };

    explicit ItemList(Sorted sorted = Sorted::No) : m_sorted(sorted) {}

    int count() const { return static_cast<int>(m_items.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    const Item& at(int index) const { return m_items[static_cast<std::size_t>(index)]; }
    Item& at(int index) { return m_items[static_cast<std::size_t>(index)]; }

    // Returns the index the item went to (its sorted place, or the end).
    int add(std::u16string_view text);
    // Inserts at `index` (-1: the end); -1 when the index is beyond the end.
    int insert(int index, std::u16string_view text);
    // Returns the number of items left, or -1 for a bad index. The selection follows its item.
    int remove(int index);
    void clear();

    // Case-insensitive search starting after `start` (-1: from the beginning) and wrapping around;
    // -1 when nothing matches.
    int find_prefix(int start, std::u16string_view prefix) const;
    int find_exact(int start, std::u16string_view text) const;

    int selection() const { return m_selection; }
    // -1 clears the selection; an index out of range clears it too and returns false.
    bool select(int index);

private:
    template <typename Match>
    int find(int start, Match match) const;

    std::vector<Item> m_items;
    Sorted m_sorted;
    int m_selection = -1;
};

} // namespace fk::window
