/*
 * Tests the SQLite-backed registry and the helpers around it. formkit_home takes the data
 * directory from FORMKIT_HOME, otherwise from XDG_DATA_HOME, otherwise from HOME, and map_dos_path
 * maps drive-letter paths beneath that directory. Each RegistryTest opens a fresh database in a
 * directory named after the running test. The tests cover case-insensitive hierarchical keys,
 * nested transactions that roll back as a whole, class and type-library lookups, several processes
 * writing one file, and a server registration that is undone when one class entry is bad.
 */
#include "platform/automation/FormkitHome.h"
#include "platform/automation/Registration.h"
#include "platform/automation/Registry.h"
#include "platform/core/String.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

using namespace fk::com;
using fk::core::Guid;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory is named after the test, so each test starts from an empty database once
        // files left by an earlier run are removed.
        m_dir = formkit_home() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(m_dir);
        auto reg = Registry::open(m_dir / "registry.db");
        ASSERT_TRUE(reg) << fk::core::to_utf8(reg.error().description);
        // The fixture takes ownership of the opened Registry for the length of the test.
        m_registry = reg.release_value();
    }
    std::filesystem::path m_dir;
    std::unique_ptr<Registry> m_registry;
};

} // namespace

TEST(FormkitHome, FollowsEnvironmentAndMapsDosPaths) {
    // Saved so the last line can point FORMKIT_HOME back at the home the later tests expect.
    std::string saved = formkit_home().string();
    setenv("FORMKIT_HOME", "/tmp/fkhome", 1);
    EXPECT_EQ(formkit_home(), "/tmp/fkhome");
    // The drive letter becomes drive_c under the home and backslashes become slashes; an
    // upper-case letter maps the same way.
    EXPECT_EQ(map_dos_path("c:\\capture.avi"), "/tmp/fkhome/drive_c/capture.avi");
    EXPECT_EQ(map_dos_path("C:\\Dir\\Sub\\x.jpg"), "/tmp/fkhome/drive_c/Dir/Sub/x.jpg");
    // Paths without a drive letter pass through unchanged.
    EXPECT_EQ(map_dos_path("/var/tmp/x.avi"), "/var/tmp/x.avi");
    EXPECT_EQ(map_dos_path("relative.avi"), "relative.avi");
    unsetenv("FORMKIT_HOME");
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(formkit_home(), "/tmp/xdg/formkit");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/someone", 1);
    // With neither variable set, the home is .local/share/formkit under HOME.
    EXPECT_EQ(formkit_home(), "/home/someone/.local/share/formkit");
    setenv("FORMKIT_HOME", saved.c_str(), 1);
}

TEST_F(RegistryTest, KeysAndValuesAreHierarchicalAndCaseInsensitive) {
    Registry& r = *m_registry;
    ASSERT_TRUE(r.set_value(u"Software\\Kit\\Sub", u"Name", RegistryValue(u"Lumora")));
    // Differently cased paths name the same key, so Count lands beside Name.
    ASSERT_TRUE(r.set_value(u"software\\KIT\\sub", u"Count", RegistryValue(7u)));
    // An empty value name holds the key's default value, which string_value reads when given no
    // name.
    ASSERT_TRUE(r.set_value(u"Software\\Kit", u"", RegistryValue(u"default")));
    ASSERT_TRUE(r.create_key(u"Software\\Kit\\Other"));

    EXPECT_EQ(r.string_value(u"SOFTWARE\\kit\\SUB", u"name").value(), u"Lumora");
    EXPECT_EQ(std::get<std::uint32_t>(r.value(u"Software\\Kit\\Sub", u"Count").value()), 7u);
    EXPECT_EQ(r.string_value(u"Software\\Kit").value(), u"default");
    // Subkeys come back in creation order, spelled as they were first created.
    EXPECT_EQ(r.subkeys(u"Software\\Kit").value(), (std::vector<std::u16string>{u"Sub", u"Other"}));
    auto values = r.values(u"Software\\Kit\\Sub").value();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].name, u"Name");

    // Overwriting keeps one value; a string may replace a number.
    ASSERT_TRUE(r.set_value(u"Software\\Kit\\Sub", u"COUNT", RegistryValue(u"eight")));
    EXPECT_EQ(r.values(u"Software\\Kit\\Sub").value().size(), 2u);
    EXPECT_FALSE(r.string_value(u"Software\\Kit\\Sub", u"Missing"));
    // A missing value reports E_FILE_NOT_FOUND.
    EXPECT_EQ(r.string_value(u"Software\\Kit\\Sub", u"Missing").code(), fk::core::E_FILE_NOT_FOUND);

    ASSERT_TRUE(r.delete_value(u"Software\\Kit\\Sub", u"name"));
    // The second delete fails because the value is already gone.
    EXPECT_FALSE(r.delete_value(u"Software\\Kit\\Sub", u"name"));
    // Deleting a key takes its subkeys with it but leaves its parent in place.
    ASSERT_TRUE(r.delete_key(u"Software\\Kit"));
    EXPECT_FALSE(r.key_exists(u"Software\\Kit\\Sub"));
    EXPECT_TRUE(r.key_exists(u"Software"));
    EXPECT_EQ(r.delete_key(u"Software\\Kit").code(), REGDB_E_KEYMISSING);
    EXPECT_EQ(r.subkeys(u"Nowhere").code(), REGDB_E_KEYMISSING);
}

TEST_F(RegistryTest, FailedTransactionKeepsNothingEvenWhenNested) {
    Registry& r = *m_registry;
    // The inner transaction fails after both writes; the outer one returns that failure, and every
    // write is discarded, including the key A created by the outer body.
    auto failing = r.transaction([&]() -> fk::core::Status {
        FK_TRY(r.set_value(u"A", u"x", RegistryValue(1u)));
        return r.transaction([&]() -> fk::core::Status {
            FK_TRY(r.set_value(u"A\\B", u"y", RegistryValue(2u)));
            return fk::core::Error::from(fk::core::E_FAIL);
        });
    });
    EXPECT_FALSE(failing);
    EXPECT_FALSE(r.key_exists(u"A"));

    ASSERT_TRUE(r.transaction([&]() -> fk::core::Status {
        FK_TRY(r.set_value(u"A", u"x", RegistryValue(1u)));
        return r.set_value(u"A\\B", u"y", RegistryValue(2u));
    }));
    // Another connection sees the committed data.
    auto other = Registry::open(m_dir / "registry.db").release_value();
    EXPECT_EQ(std::get<std::uint32_t>(other->value(u"a\\b", u"Y").value()), 2u);
}

TEST_F(RegistryTest, LookupHelpersFollowTheClassEntries) {
    Registry& r = *m_registry;
    Guid clsid = Guid::from_string("{6B1B2C3D-0000-4000-8000-00000000ABCD}");
    Guid libid = Guid::from_string("{6B1B2C3D-0000-4000-8000-00000000EF01}");
    ASSERT_TRUE(
        r.set_value(u"CLSID\\" + clsid.to_string() + u"\\InprocServer32", u"", RegistryValue(u"/x/libm.so")));
    ASSERT_TRUE(r.set_value(u"Kit.Thing.1\\CLSID", u"", RegistryValue(clsid.to_string())));
    ASSERT_TRUE(r.set_value(u"TypeLib\\" + libid.to_string() + u"\\1.0\\0\\linux", u"",
                            RegistryValue(u"/x/libm.so")));

    EXPECT_EQ(r.module_for_class(clsid).value(), "/x/libm.so");
    // ProgID lookup ignores case.
    EXPECT_EQ(r.class_for_progid(u"kit.thing.1").value(), clsid);
    EXPECT_EQ(r.module_for_type_library(libid, 1, 0).value(), "/x/libm.so");
    // Each lookup has its own error: an unregistered class, an unknown ProgID, or a type-library
    // version that was never registered.
    EXPECT_EQ(r.module_for_class(libid).code(), fk::core::REGDB_E_CLASSNOTREG);
    EXPECT_EQ(r.class_for_progid(u"No.Such.1").code(), fk::core::CO_E_CLASSSTRING);
    EXPECT_EQ(r.module_for_type_library(libid, 2, 0).code(), fk::core::TYPE_E_LIBNOTREGISTERED);
}

// Several processes registering at once must all succeed and leave a sound database.
TEST_F(RegistryTest, ConcurrentProcessesDoNotCorruptTheDatabase) {
    // 4 processes × 40 rounds gives 160 values under Shared.
    constexpr int kProcesses = 4, kRounds = 40;
    auto db = m_dir / "registry.db";
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each child opens its own connection after fork.
            auto reg = Registry::open(db);
            // Distinct exit codes tell a failed open (2) apart from a failed transaction (3).
            if (!reg) _exit(2);
            for (int i = 0; i < kRounds; ++i) {
                std::u16string key = u"P" + fk::core::from_utf8(std::to_string(p)) + u"\\K" +
                                     fk::core::from_utf8(std::to_string(i));
                auto st = (*reg)->transaction([&]() -> fk::core::Status {
                    FK_TRY((*reg)->set_value(key, u"a", RegistryValue(std::uint32_t(i))));
                    // Every process also writes under the one Shared key, so all of them contend
                    // for the same rows.
                    return (*reg)->set_value(u"Shared", key, RegistryValue(key));
                });
                if (!st) _exit(3);
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }
    EXPECT_EQ(m_registry->values(u"Shared").value().size(), std::size_t(kProcesses * kRounds));
    // P3 is the last child's key, and each of its rounds added one subkey.
    EXPECT_EQ(m_registry->subkeys(u"P3").value().size(), std::size_t(kRounds));
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // SQLite's integrity check returns a single row reading "ok" when the file is sound.
    sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
    sqlite3_close(raw);
}

// A registration whose second step fails keeps nothing of its first.
TEST(Registration, FailingStepRollsBackTheWholeRegistration) {
    // A fresh home: the process registry follows it.
    auto home = formkit_home() / "rollback";
    std::filesystem::remove_all(home);
    setenv("FORMKIT_HOME", home.c_str(), 1);
    Guid libid = Guid::from_string("{6B1B2C3D-0000-4000-8000-0000000000A1}");
    Guid clsid = Guid::from_string("{6B1B2C3D-0000-4000-8000-0000000000A2}");
    // An address inside this test binary; module_path_of resolves it to the file that contains it.
    const void* here = reinterpret_cast<const void*>(&formkit_home);
    TypeLibraryRegistration library{libid, 1, 0, u"Lib", here};
    auto make = [&](Guid id, std::u16string progid, const void* address) {
        ClassRegistration c;
        c.clsid = id;
        c.progid = std::move(progid);
        c.user_type_name = u"Thing";
        c.module_address = address;
        return c;
    };
    ClassRegistration good = make(clsid, u"Kit.Good.1", here);
    ClassRegistration bad =
        make(Guid::from_string("{6B1B2C3D-0000-4000-8000-0000000000A3}"), u"Bad\\ProgID", here);
    std::vector<ClassRegistration> classes{good, bad};
    EXPECT_EQ(register_server(library, classes), fk::core::SELFREG_E_CLASS);
    Registry& r = *Registry::process_registry().value();
    EXPECT_FALSE(r.key_exists(u"TypeLib\\" + libid.to_string()));
    EXPECT_FALSE(r.key_exists(u"Kit.Good.1"));

    // With the bad class dropped, registration succeeds.
    classes.pop_back();
    ASSERT_EQ(register_server(library, classes), fk::core::S_OK);
    EXPECT_EQ(r.class_for_progid(u"Kit.Good.1").value(), clsid);
    EXPECT_EQ(r.module_for_class(clsid).value(), module_path_of(here).value());
    // A null module address is refused with E_INVALIDARG.
    EXPECT_EQ(register_class(make(clsid, u"Kit.Good.1", nullptr)).code(), fk::core::E_INVALIDARG);
}
