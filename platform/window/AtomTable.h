#pragma once

#include "platform/core/WinTypes.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fk::window {

// Reference-counted, case-insensitive names numbered from 0xC000. Names "#n" (n below 0xC000) are
// integer atoms: their number is n and they are neither stored nor counted. Thread-safe.
class AtomTable {
public:
    static constexpr win::ATOM first_string_atom = 0xC000;

    win::ATOM add(std::u16string_view name);
    win::ATOM find(std::u16string_view name) const;
    // Drops one reference; true when the atom existed (integer atoms always do).
    bool remove(win::ATOM atom);
    std::optional<std::u16string> name(win::ATOM atom) const;

    // Integer atom named by "#n", if the name is one.
    static std::optional<win::ATOM> integer_atom(std::u16string_view name);

private:
    struct Entry {
        std::u16string name;
        int references = 0;
    };
    std::optional<std::size_t> index_of(std::u16string_view name) const;

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries; // slot i is atom first_string_atom + i; empty name = free
};

} // namespace fk::window
