/*
 * Stores the Registry in two SQLite tables: keys form a tree through parent ids, with row 0 as the
 * root, and values belong to a key id. Key and value names are matched through a folded,
 * ASCII-lowercased copy, while the original spelling is kept for listing. Each write runs inside
 * transaction(), which counts nesting depth under a recursive mutex, so only the outermost call
 * issues BEGIN IMMEDIATE and then COMMIT or ROLLBACK. Multi-step reads take a ReadSnapshot
 * instead. process_registry keeps the Registry of the current home open for the whole process.
 */
#include "platform/automation/Registry.h"

#include "platform/automation/FormkitHome.h"
#include "platform/core/String.h"

#include <sqlite3.h>

#include <system_error>

namespace fk::com {

using namespace fk::core;

namespace {

// A writer waits up to 30 seconds on a locked database before its statement fails.
constexpr int kBusyTimeoutMs = 30000;

// Values are stored with their type: 1 string, 4 number (the Windows REG_SZ and REG_DWORD ids).
constexpr int kTypeString = 1;
constexpr int kTypeNumber = 4;

// sqlite3_errmsg needs a handle. A null db only happens when opening could not allocate one, hence
// the fallback text.
Error database_error(sqlite3* db, core::HRESULT code, std::string_view what) {
    std::string text = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    return Error::from(code, core::from_utf8(text));
}

// A prepared statement that finalizes itself.
class Statement {
public:
    // A failed prepare leaves m_stmt null. step then returns SQLITE_ERROR, so done() and the read
    // loops report the failure, and finalizing a null statement does nothing.
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    void bind(int index, std::int64_t v) { sqlite3_bind_int64(m_stmt, index, v); }
    void bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, because the string is often a temporary
        // converted from UTF-16.
        sqlite3_bind_text(m_stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, std::u16string_view text) { bind(index, core::to_utf8(text)); }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
    std::int64_t integer(int column) { return sqlite3_column_int64(m_stmt, column); }
    std::u16string text(int column) {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        // column_bytes gives the UTF-8 length, so embedded NULs are kept. A NULL column reads as
        // an empty string.
        return p ? core::from_utf8(std::string_view(p, std::size_t(sqlite3_column_bytes(m_stmt, column))))
                 : std::u16string();
    }
    // Meant for writes; a returned row also counts as success.
    Status done(std::string_view what) {
        int rc = step();
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return {};
        return database_error(m_db, REGDB_E_WRITEREGDB, what);
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// Empty segments are dropped, so "A\\B", "\A\B\" and "A\B" all give {A, B}. An empty path gives no
// parts, which find_key resolves to the root.
std::vector<std::u16string_view> split_path(std::u16string_view path) {
    std::vector<std::u16string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Only ASCII letters fold. The UNIQUE and PRIMARY KEY constraints compare this folded text, which
// makes names like "Foo" and "foo" collide.
std::string folded(std::u16string_view name) {
    return core::to_utf8(core::to_ascii_lower(name));
}

Error key_missing(std::u16string_view path) {
    return Error::from(REGDB_E_KEYMISSING, u"Registry key not found: " + std::u16string(path));
}

// The root is row 0 and is its own parent, so every top-level key has parent 0; the id != 0
// filters in the lookups stop the root from matching as its own child. ON DELETE CASCADE removes
// subkeys and values together with their key, which works only with foreign_keys on. IF NOT EXISTS
// and OR IGNORE make the script change nothing on an existing database.
const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS keys(
  id INTEGER PRIMARY KEY,
  parent INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  folded TEXT NOT NULL,
  UNIQUE(parent, folded));
CREATE TABLE IF NOT EXISTS "values"(
  key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  folded TEXT NOT NULL,
  type INTEGER NOT NULL,
  data,
  PRIMARY KEY(key, folded));
INSERT OR IGNORE INTO keys(id, parent, name, folded) VALUES(0, 0, '', '');
)";

} // namespace

void Registry::DatabaseCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

Result<std::unique_ptr<Registry>> Registry::open() {
    return open(formkit_home() / "registry.db");
}

Result<std::unique_ptr<Registry>> Registry::open(const std::filesystem::path& database) {
    std::error_code ec;
    // A failure to create the directory is ignored here; sqlite3_open_v2 then reports the problem.
    if (database.has_parent_path()) std::filesystem::create_directories(database.parent_path(), ec);
    std::unique_ptr<Registry> registry(new Registry());
    registry->m_path = database;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(database.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // The handle is owned even when opening failed, so the closer frees it on every return path.
    registry->m_db.reset(db);
    if (rc != SQLITE_OK)
        return database_error(db, REGDB_E_READREGDB, "Cannot open the registry " + database.string());
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // SQLite turns foreign keys on per connection and leaves them off by default. Without this,
    // delete_key would leave orphaned subkeys and values.
    FK_TRY(registry->execute("PRAGMA foreign_keys = ON"));
    // WAL lets readers go on while another process registers a module.
    FK_TRY(registry->execute("PRAGMA journal_mode = WAL"));
    // Creating the schema and the root row in one transaction means a concurrent first open never
    // sees half a schema.
    FK_TRY(registry->transaction([&]() { return registry->execute(kSchema); }));
    return registry;
}

Result<Registry*> Registry::process_registry() {
    static std::mutex mutex;
    // Registries opened for an earlier home stay alive: callers may still hold them.
    static std::vector<std::unique_ptr<Registry>> opened;
    // The home is read on every call so that a change is noticed. Only the newest entry is
    // compared, so going back to an earlier home opens a new registry.
    auto wanted = formkit_home() / "registry.db";
    {
        std::lock_guard lock(mutex);
        if (!opened.empty() && opened.back()->path() == wanted) return opened.back().get();
    }
    // Opened outside the lock: opening runs a transaction on the new registry's own lock, and a
    // transaction's body may come back here.
    auto registry = FK_TRY(open(wanted));
    std::lock_guard lock(mutex);
    // Another thread may have opened the same path in the meantime. In that case its registry is
    // returned and the one just opened is destroyed.
    if (!opened.empty() && opened.back()->path() == wanted) return opened.back().get();
    opened.push_back(std::move(registry));
    return opened.back().get();
}

Registry::~Registry() = default;

// sqlite3_exec allocates the message itself, so it must be released with sqlite3_free.
Status Registry::execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(m_db.get(), sql, nullptr, nullptr, &message) == SQLITE_OK) return {};
    std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    return Error::from(REGDB_E_WRITEREGDB, core::from_utf8("Registry database error: " + text));
}

Status Registry::begin() {
    // Only depth 0 starts a real transaction; inner calls just count.
    if (m_transaction_depth++ > 0) return {};
    // IMMEDIATE takes the write lock at once, so two writers queue on the busy timeout instead of
    // deadlocking on a lock upgrade.
    auto status = execute("BEGIN IMMEDIATE");
    // A failed BEGIN leaves no transaction open, so the depth goes back to 0. transaction() then
    // returns through FK_TRY without calling end.
    if (!status) m_transaction_depth = 0;
    return status;
}

Status Registry::end(bool commit) {
    // Inner levels only decrement the count; the outermost level decides whether to commit.
    if (--m_transaction_depth > 0) return {};
    if (commit) {
        auto status = execute("COMMIT");
        if (status) return status;
    }
    // This is reached on a rollback or a failed COMMIT. The ROLLBACK's own status is discarded, so
    // the outer transaction ends either way.
    execute("ROLLBACK").release_value();
    return commit ? Status(Error::from(REGDB_E_WRITEREGDB, u"Registry commit failed")) : Status();
}

Status Registry::transaction(const std::function<Status()>& body) {
    // The recursive mutex lets a body call other Registry methods on the same thread, while other
    // threads wait for the whole transaction to finish.
    std::lock_guard lock(m_mutex);
    FK_TRY(begin());
    Status status = body();
    if (!status) {
        // An inner failure dooms the whole outermost transaction.
        end(false).release_value();
        // At the outermost level the ROLLBACK has already run and depth is 0, so the flag is
        // cleared; it stays set only while outer levels remain.
        m_doomed = m_transaction_depth > 0;
        return status;
    }
    // A body that ignored an inner failure still loses all its writes, because the outermost level
    // checks the flag before committing.
    if (m_doomed && m_transaction_depth == 1) {
        m_doomed = false;
        end(false).release_value();
        return Error::from(REGDB_E_WRITEREGDB, u"Registry transaction rolled back after an inner failure");
    }
    return end(true);
}

// A read that walks several rows (a key path, then its values) sees one snapshot of the database.
// Without it, a registration that another process commits between two steps of the walk (it deletes
// and recreates keys) would make a registered class look absent. Inside a transaction the
// transaction's own view is used. Holds the connection's lock for its whole life.
class Registry::ReadSnapshot {
public:
    // The lock is taken in the initializer, before the depth is read, so the depth cannot change
    // between the check and the BEGIN. A deferred BEGIN takes no lock until the first read, and
    // that read fixes the snapshot. If BEGIN fails, each read still runs on its own.
    explicit ReadSnapshot(Registry& registry) : m_registry(registry), m_lock(registry.m_mutex) {
        if (m_registry.m_transaction_depth == 0)
            m_open = sqlite3_exec(m_registry.m_db.get(), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ReadSnapshot() {
        // Committing a read-only transaction only releases the snapshot.
        if (m_open) sqlite3_exec(m_registry.m_db.get(), "COMMIT", nullptr, nullptr, nullptr);
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    Registry& m_registry;
    std::lock_guard<std::recursive_mutex> m_lock;
    bool m_open = false;
};

// The walk runs one query per path part, starting from the root, so a path three keys deep costs
// three lookups. An empty path returns the root id 0.
Result<std::int64_t> Registry::find_key(std::u16string_view path) {
    std::int64_t id = 0;
    for (auto part : split_path(path)) {
        Statement st(m_db.get(), "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2 AND id != 0");
        st.bind(1, id);
        st.bind(2, folded(part));
        int rc = st.step();
        // The error names the whole path, not the part that was missing.
        if (rc == SQLITE_DONE) return key_missing(path);
        if (rc != SQLITE_ROW) return database_error(m_db.get(), REGDB_E_READREGDB, "Registry read failed");
        id = st.integer(0);
    }
    return id;
}

// When a key already exists under another spelling, the INSERT OR IGNORE hits UNIQUE(parent,
// folded) and does nothing, so the first spelling is kept. The SELECT that follows finds the id in
// either case.
Result<std::int64_t> Registry::ensure_key(std::u16string_view path) {
    std::int64_t id = 0;
    for (auto part : split_path(path)) {
        Statement insert(m_db.get(), "INSERT OR IGNORE INTO keys(parent, name, folded) VALUES(?1, ?2, ?3)");
        insert.bind(1, id);
        insert.bind(2, part);
        insert.bind(3, folded(part));
        FK_TRY(insert.done("Cannot create a registry key"));
        Statement st(m_db.get(), "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2 AND id != 0");
        st.bind(1, id);
        st.bind(2, folded(part));
        if (st.step() != SQLITE_ROW)
            return database_error(m_db.get(), REGDB_E_WRITEREGDB, "Registry write failed");
        id = st.integer(0);
    }
    return id;
}

Status Registry::create_key(std::u16string_view path) {
    return transaction([&]() -> Status {
        FK_TRY(ensure_key(path));
        return {};
    });
}

// Any failure, including a database read error, is reported as false.
bool Registry::key_exists(std::u16string_view path) {
    ReadSnapshot snapshot(*this);
    return find_key(path).has_value();
}

Status Registry::delete_key(std::u16string_view path) {
    return transaction([&]() -> Status {
        std::int64_t id = FK_TRY(find_key(path));
        // An empty path, or one made only of backslashes, resolves to the root, which cannot be
        // deleted.
        if (id == 0) return Error::from(E_ACCESSDENIED, u"The registry root cannot be deleted");
        // Only the key's row is deleted; the cascade removes its subtree and their values.
        Statement st(m_db.get(), "DELETE FROM keys WHERE id = ?1");
        st.bind(1, id);
        return st.done("Cannot delete a registry key");
    });
}

Result<std::vector<std::u16string>> Registry::subkeys(std::u16string_view path) {
    ReadSnapshot snapshot(*this);
    std::int64_t id = FK_TRY(find_key(path));
    Statement st(m_db.get(), "SELECT name FROM keys WHERE parent = ?1 AND id != 0 ORDER BY id");
    st.bind(1, id);
    std::vector<std::u16string> names;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW)
        names.push_back(st.text(0));
    if (rc != SQLITE_DONE) return database_error(m_db.get(), REGDB_E_READREGDB, "Registry read failed");
    return names;
}

// On a conflict the upsert keeps the existing row but takes the new name spelling, type and data,
// so setting "Foo" after "foo" renames the value and keeps its place in values().
Status Registry::set_value(std::u16string_view path, std::u16string_view name, const RegistryValue& value) {
    return transaction([&]() -> Status {
        std::int64_t id = FK_TRY(ensure_key(path));
        Statement st(m_db.get(),
                     "INSERT INTO \"values\"(key, name, folded, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
                     "ON CONFLICT(key, folded) DO UPDATE SET name = ?2, type = ?4, data = ?5");
        st.bind(1, id);
        st.bind(2, name);
        st.bind(3, folded(name));
        if (auto* text = std::get_if<std::u16string>(&value)) {
            st.bind(4, kTypeString);
            st.bind(5, std::u16string_view(*text));
        } else {
            st.bind(4, kTypeNumber);
            // A number is stored as a 64-bit integer and cast back to uint32 on reading, so
            // 4294967295 round-trips unchanged.
            st.bind(5, std::int64_t(std::get<std::uint32_t>(value)));
        }
        return st.done("Cannot write a registry value");
    });
}

Result<RegistryValue> Registry::value(std::u16string_view path, std::u16string_view name) {
    ReadSnapshot snapshot(*this);
    std::int64_t id = FK_TRY(find_key(path));
    Statement st(m_db.get(), "SELECT type, data FROM \"values\" WHERE key = ?1 AND folded = ?2");
    st.bind(1, id);
    st.bind(2, folded(name));
    int rc = st.step();
    if (rc == SQLITE_DONE)
        return Error::from(E_FILE_NOT_FOUND, u"Registry value not found: " + std::u16string(path) + u"\\[" +
                                                 std::u16string(name) + u"]");
    if (rc != SQLITE_ROW) return database_error(m_db.get(), REGDB_E_READREGDB, "Registry read failed");
    // Any type other than number is read as text.
    if (st.integer(0) == kTypeNumber) return RegistryValue(std::uint32_t(st.integer(1)));
    return RegistryValue(st.text(1));
}

Result<std::u16string> Registry::string_value(std::u16string_view path, std::u16string_view name) {
    // this-> is required because, inside its own initializer, the local variable named value
    // already hides the member function.
    auto value = FK_TRY(this->value(path, name));
    if (auto* text = std::get_if<std::u16string>(&value)) return *text;
    return Error::from(DISP_E_TYPEMISMATCH, u"Registry value is not a string: " + std::u16string(path));
}

Status Registry::delete_value(std::u16string_view path, std::u16string_view name) {
    return transaction([&]() -> Status {
        // A missing key gives REGDB_E_KEYMISSING; a missing value under an existing key gives
        // E_FILE_NOT_FOUND.
        std::int64_t id = FK_TRY(find_key(path));
        Statement st(m_db.get(), "DELETE FROM \"values\" WHERE key = ?1 AND folded = ?2");
        st.bind(1, id);
        st.bind(2, folded(name));
        FK_TRY(st.done("Cannot delete a registry value"));
        // sqlite3_changes counts the rows changed by the last statement on this connection. The
        // transaction's mutex keeps other threads' statements from running in between.
        if (sqlite3_changes(m_db.get()) == 0)
            return Error::from(E_FILE_NOT_FOUND, u"Registry value not found: " + std::u16string(name));
        return {};
    });
}

Result<std::vector<RegistryEntry>> Registry::values(std::u16string_view path) {
    ReadSnapshot snapshot(*this);
    std::int64_t id = FK_TRY(find_key(path));
    // Values are listed in rowid order. An updated value keeps its place, because the upsert
    // changes the existing row.
    Statement st(m_db.get(), "SELECT name, type, data FROM \"values\" WHERE key = ?1 ORDER BY rowid");
    st.bind(1, id);
    std::vector<RegistryEntry> entries;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (st.integer(1) == kTypeNumber)
            entries.push_back({st.text(0), RegistryValue(std::uint32_t(st.integer(2)))});
        else
            entries.push_back({st.text(0), RegistryValue(st.text(2))});
    }
    if (rc != SQLITE_DONE) return database_error(m_db.get(), REGDB_E_READREGDB, "Registry read failed");
    return entries;
}

Result<std::string> Registry::module_for_class(const core::CLSID& clsid) {
    std::u16string key = std::u16string(kClassesKey) + u"\\" + clsid.to_string() + u"\\InprocServer32";
    // Any failure reading the InprocServer32 default value, whether a missing key, a missing value
    // or a non-string value, becomes REGDB_E_CLASSNOTREG.
    auto path = string_value(key);
    if (!path) return Error::from(REGDB_E_CLASSNOTREG, u"Class not registered: " + clsid.to_string());
    return core::to_utf8(*path);
}

Result<core::CLSID> Registry::class_for_progid(std::u16string_view progid) {
    auto text = string_value(std::u16string(progid) + u"\\CLSID");
    // An empty ProgID, or one containing a backslash, gets the same code as an unknown one,
    // whatever the lookup returned.
    if (!text || progid.empty() || progid.find(u'\\') != std::u16string_view::npos)
        return Error::from(CO_E_CLASSSTRING, u"Unknown ProgID: " + std::u16string(progid));
    auto clsid = core::Guid::parse(std::u16string_view(*text));
    if (!clsid)
        return Error::from(CO_E_CLASSSTRING, u"Bad class id registered for ProgID " + std::u16string(progid));
    return *clsid;
}

Result<std::string> Registry::module_for_type_library(const core::Guid& libid, int major, int minor) {
    // The version is formatted the same way register_type_library writes it: 2 and 5 give "2.5".
    std::u16string version = core::from_utf8(std::to_string(major) + "." + std::to_string(minor));
    auto path = string_value(std::u16string(kTypeLibKey) + u"\\" + libid.to_string() + u"\\" + version +
                             u"\\0\\linux");
    if (!path)
        return Error::from(TYPE_E_LIBNOTREGISTERED,
                           u"Type library not registered: " + libid.to_string() + u" " + version);
    return core::to_utf8(*path);
}

} // namespace fk::com
