#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace fk::core {

// What a table's handles name. The kind is part of every handle, so a handle of one table never
// names an object of another (a device context is never taken for a pen).
enum class HandleKind : std::uint32_t {
    Window = 1,
    GdiObject = 2,
    DeviceContext = 3,
    Memory = 4,
};

// The kind bits every handle of a table of that kind carries (bits 28..30, see HandleTable). The
// value with these bits and nothing else is never issued: it may stand for a well-known object
// (the desktop window).
constexpr std::uint64_t handle_kind_bits(HandleKind kind) {
    return std::uint64_t(static_cast<std::uint32_t>(kind)) << 28;
}

// Slots of objects named by handles that fit in 31 bits, so that a handle survives a trip through
// a signed 32-bit value (a Long event argument, an hWnd property) and back, sign extension included:
//
//   bit 31       always 0
//   bits 28..30  the table's kind
//   bits 16..27  the generation of the slot (12 bits)
//   bits 0..15   the slot index + 1 (1..65535; 0 is never issued)
//
// A slot's generation goes up each time its object is removed, so the handles of a removed object
// stay invalid after its slot is reused. The generation wraps after 4096 uses of one slot; to make
// that a long run, freed slots are reused oldest first and only once more than kReserve slots are
// free. A stale handle can therefore name a newer object only after its slot has been reused 4096
// times, which takes at least 4096 * kReserve (over a million) removals in between.
// Not synchronised: the owner of a table guards it when several threads use it.
template <typename T>
class HandleTable {
public:
    using Handle = std::uint64_t; // 0 is never a valid handle

    static constexpr std::uint32_t kIndexBits = 16;
    static constexpr std::uint32_t kGenerationBits = 12;
    static constexpr std::uint32_t kMaxSlots = (1u << kIndexBits) - 1;
    static constexpr std::size_t kReserve = 256;
    static_assert(kIndexBits + kGenerationBits == 28, "the kind sits in bits 28..30");

    explicit HandleTable(HandleKind kind) : m_kind(static_cast<std::uint32_t>(kind)) {}

    // 0 when every slot is in use.
    Handle insert(T value) {
        std::uint32_t index;
        if (m_free.size() > kReserve || (!m_free.empty() && m_slots.size() >= kMaxSlots)) {
            index = m_free.front();
            m_free.pop_front();
        } else if (m_slots.size() < kMaxSlots) {
            index = static_cast<std::uint32_t>(m_slots.size());
            m_slots.emplace_back();
        } else {
            return 0;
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
        slot->generation = (slot->generation + 1) & kGenerationMask;
        m_free.push_back(index_of(handle));
        --m_size;
        return value;
    }

    std::size_t size() const { return m_size; }
    // Every slot is in use: insert would fail.
    bool full() const { return m_free.empty() && m_slots.size() >= kMaxSlots; }

    template <typename F>
    void for_each(F&& f) {
        for (std::uint32_t i = 0; i < m_slots.size(); ++i)
            if (m_slots[i].value) f(make_handle(i, m_slots[i].generation), *m_slots[i].value);
    }

private:
    static constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
    static constexpr std::uint32_t kGenerationMask = (1u << kGenerationBits) - 1;

    struct Slot {
        std::optional<T> value;
        std::uint32_t generation = 0;
    };

    Handle make_handle(std::uint32_t index, std::uint32_t generation) const {
        return (Handle(m_kind) << (kIndexBits + kGenerationBits)) | (Handle(generation) << kIndexBits) |
               (Handle(index) + 1);
    }
    static std::uint32_t index_of(Handle handle) { return std::uint32_t(handle & kIndexMask) - 1; }

    Slot* find(Handle handle) {
        if (handle > 0x7FFFFFFFu || (handle >> (kIndexBits + kGenerationBits)) != m_kind) return nullptr;
        if ((handle & kIndexMask) == 0) return nullptr;
        std::uint32_t index = index_of(handle);
        if (index >= m_slots.size()) return nullptr;
        Slot& slot = m_slots[index];
        if (!slot.value || slot.generation != ((handle >> kIndexBits) & kGenerationMask)) return nullptr;
        return &slot;
    }

    std::uint32_t m_kind;
    std::vector<Slot> m_slots;
    std::deque<std::uint32_t> m_free; // oldest freed first
    std::size_t m_size = 0;
};

} // namespace fk::core
