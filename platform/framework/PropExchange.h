#pragma once

// Property exchange: one DoPropExchange routine of a control serves loading from and saving to a
// property bag (by key) or a stream (in call order), and resetting to the defaults. Each PX_ call
// names a key, the member and its default; a value equal to its default is not written to a bag.
// Loading and resetting write the members directly: no change handler runs.

#include "platform/automation/PropertyBag.h"
#include "platform/automation/PropertyStream.h"
#include "platform/automation/Variant.h"
#include "platform/core/Result.h"
#include "platform/core/WinTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace fk::framework {

using win::BOOL;
using win::DWORD;

class CPropExchange {
public:
    enum class Direction { Load, Save, Reset };

    static CPropExchange loading(const com::PropertyBag& bag) { return CPropExchange(Direction::Load, &bag, nullptr, nullptr); }
    static CPropExchange saving(com::PropertyBag& bag) { return CPropExchange(Direction::Save, nullptr, &bag, nullptr); }
    static CPropExchange loading(com::PropertyStream& stream) { return CPropExchange(Direction::Load, nullptr, nullptr, &stream); }
    static CPropExchange saving(com::PropertyStream& stream) { return CPropExchange(Direction::Save, nullptr, nullptr, &stream); }
    static CPropExchange resetting() { return CPropExchange(Direction::Reset, nullptr, nullptr, nullptr); }

    Direction direction() const { return m_direction; }
    // True when the exchange writes the members (loading or resetting).
    BOOL IsLoading() const { return m_direction != Direction::Save; }
    // The version the exchange carries: the stored one while loading (ExchangeVersion).
    DWORD GetVersion() const { return m_version; }
    void set_version(DWORD version) { m_version = version; }

    // Exchanges one value. Saving writes `value` (to a bag unless it equals the default, or always
    // with Always::Yes); loading replaces it with the stored value converted to the default's type
    // (the default when absent); resetting replaces it with the default. Returns false, and keeps the
    // first failure in status(), when a value cannot be stored or read.
    enum class Always { No, Yes };
    bool exchange(std::u16string_view key, com::Variant& value, const com::Variant& default_value,
                  Always always = Always::No);

    // The first failure of the exchange.
    const core::Status& status() const { return m_status; }

private:
    CPropExchange(Direction direction, const com::PropertyBag* in, com::PropertyBag* out,
                  com::PropertyStream* stream)
        : m_direction(direction), m_bag_in(in), m_bag_out(out), m_stream(stream) {}
    bool fail(core::Error error);

    Direction m_direction;
    const com::PropertyBag* m_bag_in;
    com::PropertyBag* m_bag_out;
    com::PropertyStream* m_stream;
    DWORD m_version = 0;
    core::Status m_status;
};

// The exchange functions. A BOOL member holds exactly 0 or 1 after loading and is stored as an
// automation Boolean; a long is 32-bit; a string is UTF-16, or 8-bit text in the system code page.
BOOL PX_Bool(CPropExchange* pPX, std::u16string_view pszPropName, BOOL& bValue, BOOL bDefault);
BOOL PX_Long(CPropExchange* pPX, std::u16string_view pszPropName, std::int32_t& lValue, std::int32_t lDefault);
BOOL PX_String(CPropExchange* pPX, std::u16string_view pszPropName, std::u16string& strValue,
               std::u16string_view strDefault);
BOOL PX_String(CPropExchange* pPX, std::u16string_view pszPropName, std::string& strValue,
               std::string_view strDefault);

} // namespace fk::framework
