#pragma once

// The frame's memory of contained controls: an ordered collection of cControle records, numbered
// from 1 in the order they were added, optionally under a text key (unique, compared without
// regard to letter case, accented letters included, as a text compare does).

#include "frame/cControle.h"

#include "platform/automation/Variant.h"
#include "platform/core/Result.h"
#include "platform/core/String.h"

#include <memory>
#include <vector>

namespace fk::orvel {

class colControles {
public:
    // A new record; stored under sKey unless it is empty. A key already present fails (error 457).
    core::Result<std::shared_ptr<cControle>> Add(bool Enabled, com::ComPtr<com::IDispatch> Obj,
                                                 core::StringView sKey = {});
    // The record at a 1-based number or under a key; null when there is none.
    std::shared_ptr<cControle> Item(const com::Variant& Chave) const;
    std::int32_t Count() const { return static_cast<std::int32_t>(m_Col.size()); }
    // Removes the record at a number (error 9 when out of range) or under a key (error 5 when absent).
    core::Status Remove(const com::Variant& Chave);
    // The records in order.
    std::vector<std::shared_ptr<cControle>> NewEnum() const;

private:
    struct Slot {
        core::String key;
        std::shared_ptr<cControle> record;
    };
    core::Result<std::size_t> position_of(const com::Variant& Chave) const;

    std::vector<Slot> m_Col;
};

} // namespace fk::orvel
