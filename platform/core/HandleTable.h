#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace fk::core {

// Slots of objects named by 64-bit handles. A handle carries its slot's generation, so once an
// object is removed its handle stays invalid even after the slot is reused for a newer object.
// Not synchronised: the owner of a table guards it when several threads use it.
template <typename T>
class HandleTable {
public:
    using Handle = std::uint64_t; // 0 is never a valid handle

    Handle insert(T value) {
        std::uint32_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(m_slots.size());
            m_slots.emplace_back();
        }
        Slot& slot = m_slots[index];
        slot.value.emplace(std::move(value));
        ++m_size;
        return make_handle(index, slot.generation);
    }

    T* get(Handle handle) {
        Slot* slot = find(handle);
        return slot ? &*slot->value : nullptr;
    }
    const T* get(Handle handle) const { return const_cast<HandleTable*>(this)->get(handle); }
    bool contains(Handle handle) const { return get(handle) != nullptr; }

    // Removes the object and returns it; an unknown or stale handle yields nothing.
    std::optional<T> remove(Handle handle) {
        Slot* slot = find(handle);
        if (!slot) return std::nullopt;
        std::optional<T> value = std::move(slot->value);
        slot->value.reset();
        ++slot->generation;
        m_free.push_back(index_of(handle));
        --m_size;
        return value;
    }

    std::size_t size() const { return m_size; }

    template <typename F>
    void for_each(F&& f) {
        for (std::uint32_t i = 0; i < m_slots.size(); ++i)
            if (m_slots[i].value) f(make_handle(i, m_slots[i].generation), *m_slots[i].value);
    }

private:
    struct Slot {
        std::optional<T> value;
        std::uint32_t generation = 1;
    };

    static Handle make_handle(std::uint32_t index, std::uint32_t generation) {
        return (Handle(generation) << 32) | (Handle(index) + 1);
    }
    static std::uint32_t index_of(Handle handle) { return std::uint32_t(handle & 0xFFFFFFFFu) - 1; }

    Slot* find(Handle handle) {
        if ((handle & 0xFFFFFFFFu) == 0) return nullptr;
        std::uint32_t index = index_of(handle);
        if (index >= m_slots.size()) return nullptr;
        Slot& slot = m_slots[index];
        if (!slot.value || slot.generation != std::uint32_t(handle >> 32)) return nullptr;
        return &slot;
    }

    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free;
    std::size_t m_size = 0;
};

} // namespace fk::core
