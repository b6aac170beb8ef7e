/*
 * Stores the remembered controls as slots pairing a key with a shared cControle record, kept in
 * insertion order. Add appends a slot after rejecting a duplicate non-empty key. Item and Remove
 * both find their slot through position_of, which reads a text variant as a key and any other
 * value as a 1-based number. Item turns a failed lookup into null, while Remove passes the error
 * on.
 */
#include "frame/colControles.h"

#include "platform/runtime/controls/RuntimeError.h"
#include "platform/runtime/conversions/Text.h"

namespace fk::orvel {

core::Result<std::shared_ptr<cControle>> colControles::Add(bool Enabled, com::ComPtr<com::IDispatch> Obj,
                                                           core::StringView sKey) {
    // An empty key skips the uniqueness scan, so any number of keyless records can sit side by
    // side.
    if (!sKey.empty()) {
        for (const auto& slot : m_Col)
            if (vb::equals_ignoring_case(slot.key, sKey)) return vb::runtime_error(vb::ErrNumber::KeyAlreadyInCollection);
    }
    auto record = std::make_shared<cControle>();
    record->let_Enabled(Enabled);
    record->set_Obj(std::move(Obj));
    m_Col.push_back(Slot{core::String(sKey), record});
    return record;
}

core::Result<std::size_t> colControles::position_of(const com::Variant& Chave) const {
    const com::Variant& key = Chave.deref();
    // Keyless slots are passed over, so an empty text finds nothing and fails with error 5 like
    // any absent key.
    if (key.value_type() == com::VT_BSTR) {
        const auto& text = key.bstr();
        for (std::size_t i = 0; i < m_Col.size(); ++i)
            if (!m_Col[i].key.empty() && vb::equals_ignoring_case(m_Col[i].key, text)) return i;
        return vb::runtime_error(vb::ErrNumber::InvalidProcedureCall);
    }
    // A value that will not convert to a Long is a type mismatch. Otherwise, with three records, 3
    // maps to slot 2, while 0 or 4 fail with error 9.
    auto number = key.to_i4();
    if (!number) return vb::runtime_error(vb::ErrNumber::TypeMismatch);
    if (*number < 1 || static_cast<std::size_t>(*number) > m_Col.size()) return vb::runtime_error(vb::ErrNumber::SubscriptOutOfRange);
    return static_cast<std::size_t>(*number - 1);
}

std::shared_ptr<cControle> colControles::Item(const com::Variant& Chave) const {
    auto position = position_of(Chave);
    // Every lookup error, whatever its number, becomes null here.
    if (!position) return nullptr;
    return m_Col[*position].record;
}

core::Status colControles::Remove(const com::Variant& Chave) {
    auto position = FK_TRY(position_of(Chave));
    m_Col.erase(m_Col.begin() + static_cast<std::ptrdiff_t>(position));
    return {};
}

std::vector<std::shared_ptr<cControle>> colControles::NewEnum() const {
    std::vector<std::shared_ptr<cControle>> records;
    records.reserve(m_Col.size());
    for (const auto& slot : m_Col)
        records.push_back(slot.record);
    return records;
}

} // namespace fk::orvel
