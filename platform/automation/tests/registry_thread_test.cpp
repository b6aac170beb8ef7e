#include "platform/automation/FormkitHome.h"
#include "platform/automation/Registry.h"
#include "platform/core/String.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace fk::com;

// Threads sharing the process registry, and threads with connections of their own, all register at
// once: every transaction lands whole.
TEST(RegistryThreads, SharedAndSeparateConnectionsWriteAtOnce) {
    auto db = formkit_home() / "threads" / "registry.db";
    std::filesystem::remove_all(db.parent_path());
    auto shared = Registry::open(db).release_value();
    constexpr int kThreads = 4, kRounds = 30;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t]() {
            std::unique_ptr<Registry> own;
            Registry* r = shared.get();
            if (t % 2) {
                own = Registry::open(db).release_value();
                r = own.get();
            }
            for (int i = 0; i < kRounds; ++i) {
                std::u16string key = u"T" + fk::core::from_utf8(std::to_string(t) + "\\" + std::to_string(i));
                auto status = r->transaction([&]() -> fk::core::Status {
                    FK_TRY(r->set_value(key, u"a", RegistryValue(std::uint32_t(i))));
                    return r->set_value(key, u"b", RegistryValue(key));
                });
                if (!status) ++failures;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        std::u16string key = u"T" + fk::core::from_utf8(std::to_string(t));
        auto subkeys = shared->subkeys(key);
        ASSERT_TRUE(subkeys);
        EXPECT_EQ(subkeys->size(), std::size_t(kRounds));
        for (const auto& sub : *subkeys)
            EXPECT_EQ(shared->values(key + u"\\" + sub).value().size(), 2u);
    }
}

// An entry that another connection writes again and again (its keys deleted and created anew in one
// transaction, as re-registration does) never looks absent to a reader: each read walks one snapshot
// of the database, not a path whose upper keys a commit between two steps replaced.
TEST(RegistryThreads, RewritingAnEntryNeverHidesItFromAReader) {
    auto db = formkit_home() / "rewrite" / "registry.db";
    std::filesystem::remove_all(db.parent_path());
    auto writer = Registry::open(db).release_value();
    auto reader = Registry::open(db).release_value();
    // A deep path makes a walk many steps long, so that commits land inside walks.
    std::u16string const top = u"CLSID\\{1}";
    std::u16string key = top;
    for (int level = 0; level < 12; ++level)
        key += u"\\L" + fk::core::from_utf8(std::to_string(level));
    // Each round also adds a key that stays, so that the recreated keys get new ids, as they do when
    // a module's registration rewrites its entries among other modules' keys.
    auto write_entry = [&](int round) {
        return writer->transaction([&]() -> fk::core::Status {
            if (writer->key_exists(top)) FK_TRY(writer->delete_key(top));
            FK_TRY(writer->set_value(key, u"", RegistryValue(std::u16string(u"/lib/libX.so"))));
            return writer->create_key(u"Other\\K" + fk::core::from_utf8(std::to_string(round)));
        });
    };
    ASSERT_TRUE(write_entry(0));
    std::atomic<bool> done{false};
    std::atomic<int> write_failures{0};
    std::thread thread([&]() {
        for (int i = 1; i <= 500; ++i)
            if (!write_entry(i)) ++write_failures;
        done = true;
    });
    int misses = 0, reads = 0;
    while (!done) {
        ++reads;
        if (!reader->string_value(key)) ++misses;
    }
    thread.join();
    EXPECT_EQ(write_failures.load(), 0);
    EXPECT_EQ(misses, 0) << "of " << reads << " reads";
}
