#pragma once

#include "platform/core/Guid.h"
#include "platform/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;

namespace fk::com {

// A registry value: a string (REG_SZ) or a 32-bit number (REG_DWORD).
using RegistryValue = std::variant<std::u16string, std::uint32_t>;

struct RegistryEntry {
    std::u16string name; // "" is the key's default value
    RegistryValue value;
    bool operator==(const RegistryEntry&) const = default;
};

// Well-known key paths. Paths are key names joined by backslashes, matched without regard to ASCII case.
inline constexpr std::u16string_view kClassesKey = u"CLSID";
inline constexpr std::u16string_view kTypeLibKey = u"TypeLib";
inline constexpr std::u16string_view kRegionalSettingsKey = u"Control Panel\\International";

// The platform's registry: hierarchical keys with named values, kept in an SQLite database
// (registry.db under formkit_home()). Several processes may share one database; writers wait for
// each other (busy timeout) instead of failing. One object is safe to use from several threads.
class Registry {
public:
    // Opens (creating when needed) $FORMKIT_HOME/registry.db.
    static core::Result<std::unique_ptr<Registry>> open();
    static core::Result<std::unique_ptr<Registry>> open(const std::filesystem::path& database);

    // The registry of formkit_home() shared by everything in this process; reopened when
    // formkit_home() has changed since the last call.
    static core::Result<Registry*> process_registry();

    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // Creates the key and every missing parent; succeeds when it already exists.
    core::Status create_key(std::u16string_view path);
    bool key_exists(std::u16string_view path);
    // Deletes the key with all its subkeys and values; a missing key is REGDB_E_KEYMISSING.
    core::Status delete_key(std::u16string_view path);
    // Names of the direct subkeys, in the order they were created.
    core::Result<std::vector<std::u16string>> subkeys(std::u16string_view path);

    // Sets a value, creating the key when needed.
    core::Status set_value(std::u16string_view path, std::u16string_view name, const RegistryValue& value);
    core::Result<RegistryValue> value(std::u16string_view path, std::u16string_view name);
    core::Result<std::u16string> string_value(std::u16string_view path, std::u16string_view name = u"");
    core::Status delete_value(std::u16string_view path, std::u16string_view name);
    core::Result<std::vector<RegistryEntry>> values(std::u16string_view path);

    // Runs body inside one transaction: everything it writes is committed together when it
    // succeeds and nothing is kept when it fails. Transactions nest (the outermost one commits).
    core::Status transaction(const std::function<core::Status()>& body);

    // Lookups behind object creation.
    core::Result<std::string> module_for_class(const core::CLSID& clsid);   // InprocServer32
    core::Result<core::CLSID> class_for_progid(std::u16string_view progid); // ProgID\CLSID
    core::Result<std::string> module_for_type_library(const core::Guid& libid, int major, int minor);

private:
    Registry() = default;
    core::Status execute(const char* sql);
    core::Result<std::int64_t> find_key(std::u16string_view path);
    core::Result<std::int64_t> ensure_key(std::u16string_view path);
    core::Status begin();
    core::Status end(bool commit);
    class ReadSnapshot;

    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, DatabaseCloser> m_db;
    std::filesystem::path m_path;
    std::recursive_mutex m_mutex;
    int m_transaction_depth = 0;
    bool m_doomed = false; // an inner transaction failed: the outermost one rolls back
};

// Registry error codes (the Windows values).
inline constexpr core::HRESULT REGDB_E_KEYMISSING = core::hresult(0x80040152);
inline constexpr core::HRESULT REGDB_E_READREGDB = core::hresult(0x80040150);
inline constexpr core::HRESULT REGDB_E_WRITEREGDB = core::hresult(0x80040151);

} // namespace fk::com
