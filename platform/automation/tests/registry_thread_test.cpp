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
