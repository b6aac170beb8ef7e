/*
 * Stresses the object model from several threads at once. In the first test, four threads copy one
 * shared object and create new ones through a class factory; the test then checks the shared
 * object's reference count, the module's live-object count and a destructor tally. In the second
 * test, one thread keeps swapping the process-wide text conversions while the main thread coerces
 * a string to a number, and every coercion must still give 1.0.
 */
#include "platform/automation/ClassFactory.h"
#include "platform/automation/ComObject.h"
#include "platform/automation/TextConversions.h"
#include "platform/automation/Variant.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace fk::com;

namespace {

struct IThing : IUnknown {
    static constexpr IID iid{0x7777AAAA, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
    using Base = IUnknown;
};

// Counts destructor runs from all threads, so it is atomic; the first test resets it before
// starting.
std::atomic<int> g_destroyed{0};

class Thing : public ComObject<Thing, IThing> {
public:
    ~Thing() override { ++g_destroyed; }
};

TEST(ObjectModelThreads, ReferenceCountsAndModuleCountsHoldAcrossThreads) {
    g_destroyed = 0;
    ModuleLife life;
    auto factory = ClassFactory::of<Thing>(life);
    auto shared = make_com<Thing>();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                ComPtr<Thing> copy = shared; // AddRef and Release from every thread
                ComPtr<IThing> made;
                ASSERT_EQ(factory->CreateInstance(nullptr, IThing::iid, made.put_void()), fk::core::S_OK);
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(shared->ref_count(), 1u);
    EXPECT_EQ(life.objects(), 0);
    // Each inner iteration destroys its created object at scope end, so 4 threads × 20000
    // iterations gives 80000 destructions, while the shared object survives.
    EXPECT_EQ(g_destroyed.load(), 4 * 20000);
    shared.reset();
    EXPECT_EQ(g_destroyed.load(), 4 * 20000 + 1);
}

TEST(ObjectModelThreads, ConversionsMayBeReplacedWhileOtherThreadsCoerce) {
    std::atomic<bool> stop{false};
    std::thread installer([&] {
        TextConversions comma;
        // The replacement parser answers 1.0 for any text, so the coercion below gives the same
        // result whichever conversion is installed at that moment.
        comma.text_to_number = [](std::u16string_view) -> std::optional<double> { return 1.0; };
        while (!stop) {
            set_text_conversions(comma);
            reset_text_conversions();
        }
    });
    for (int i = 0; i < 20000; ++i) {
        auto value = Variant(u"1").to_r8();
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value.value(), 1.0);
    }
    stop = true;
    installer.join();
    reset_text_conversions();
}

} // namespace
