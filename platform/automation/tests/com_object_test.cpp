/*
 * Tests the COM object base and the class factory. Square implements ISquare, which derives from
 * IShape, and INamed; the tests query it for each of these and for their parents, check that it
 * refuses an unknown interface, and count its references down to destruction. The factory tests
 * pair ClassFactory with a ModuleLife that counts live objects and server locks. can_unload_now
 * reads those counts: it answers S_OK when both are zero and S_FALSE while an object lives or a
 * lock is held. Destruction is seen through the global g_destroyed, so the test that checks it
 * resets it first.
 */
#include "platform/automation/ClassFactory.h"
#include "platform/automation/ComObject.h"
#include "platform/automation/Dispatch.h"

#include <gtest/gtest.h>

using namespace fk::com;
using fk::core::CLASS_E_NOAGGREGATION;
using fk::core::E_NOINTERFACE;
using fk::core::S_FALSE;
using fk::core::S_OK;

namespace {

// Base names the parent interface, and the IID only has to differ from the other test interfaces'
// so that queries can be told apart.
struct IShape : IUnknown {
    static constexpr IID iid{0x11111111, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
    using Base = IUnknown;
    virtual int sides() = 0;
};

// Derives from another interface, so a query for the parent must also work.
struct ISquare : IShape {
    static constexpr IID iid{0x22222222, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
    using Base = IShape;
    virtual int side_length() = 0;
};

struct INamed : IUnknown {
    static constexpr IID iid{0x33333333, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
    using Base = IUnknown;
    virtual const char* name() = 0;
};

// Counts Square destructions for the whole process, since every test runs in one process; a test
// that asserts on it sets it to zero first.
int g_destroyed = 0;

// Square lists only ISquare and INamed, yet the tests also get IShape and IUnknown from it through
// the Base chain, and one object answers for all of them.
class Square : public ComObject<Square, ISquare, INamed> {
public:
    int sides() override { return 4; }
    int side_length() override { return 3; }
    const char* name() override { return "square"; }
    ~Square() override { ++g_destroyed; }
};

TEST(ComObject, AnswersEveryInterfaceAndItsParentsFromOneObject) {
    auto square = make_com<Square>();
    auto shape = square.query<IShape>();
    auto as_square = square.query<ISquare>();
    auto named = square.query<INamed>();
    ASSERT_TRUE(shape && as_square && named);
    EXPECT_EQ(shape->sides(), 4);
    EXPECT_EQ(as_square->side_length(), 3);
    EXPECT_STREQ(named->name(), "square");
    // Every IUnknown query gives the same pointer: the object's identity.
    EXPECT_EQ(shape.query<IUnknown>().get(), named.query<IUnknown>().get());
    // same_object compares the two pointers by object identity, so it holds even though shape and
    // named point at different interfaces.
    EXPECT_TRUE(same_object(shape.get(), named.get()));
}

TEST(ComObject, RefusesUnknownInterfaceAndClearsOut) {
    auto square = make_com<Square>();
    // The slot starts out non-null so that the check below proves QueryInterface wrote nullptr on
    // failure and did not just leave the slot as it was.
    void* out = reinterpret_cast<void*>(0xdeadbeef);
    EXPECT_EQ(square->QueryInterface(IDispatch::iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

TEST(ComObject, DestroyedWhenTheLastReferenceGoes) {
    g_destroyed = 0;
    {
        auto square = make_com<Square>();
        auto named = square.query<INamed>();
        // There are two references: the one from make_com and the one the query added. After the
        // reset one is left, so the destructor must not have run; leaving the scope releases named
        // and brings the count to zero.
        EXPECT_EQ(square->ref_count(), 2u);
        square.reset();
        EXPECT_EQ(g_destroyed, 0);
    }
    EXPECT_EQ(g_destroyed, 1);
}

TEST(ClassFactory, CreatesCountedObjectsAndAnswersCanUnloadNow) {
    ModuleLife life;
    // A factory alone does not keep the module loaded: can_unload_now is S_OK straight after the
    // factory is made.
    auto factory = ClassFactory::of<Square>(life);
    EXPECT_EQ(can_unload_now(life), S_OK);

    ComPtr<INamed> named;
    // put_void hands CreateInstance a void** into named, so the new object arrives already queried
    // for INamed and counted in life.
    ASSERT_EQ(factory->CreateInstance(nullptr, INamed::iid, named.put_void()), S_OK);
    EXPECT_STREQ(named->name(), "square");
    EXPECT_EQ(life.objects(), 1);
    EXPECT_EQ(can_unload_now(life), S_FALSE);
    // Releasing the only reference destroys the object, and the object count in life drops with
    // it.
    named.reset();
    EXPECT_EQ(life.objects(), 0);

    factory->LockServer(true);
    EXPECT_EQ(can_unload_now(life), S_FALSE);
    factory->LockServer(false);
    EXPECT_EQ(can_unload_now(life), S_OK);

    // An unmatched unlock does not leave the count below zero, where the module could never unload.
    factory->LockServer(false);
    EXPECT_EQ(life.locks(), 0);
    EXPECT_EQ(can_unload_now(life), S_OK);
    // After the unmatched unlock has been held at zero, one lock still blocks unloading and one
    // unlock releases it, so the count stays exact.
    factory->LockServer(true);
    EXPECT_EQ(can_unload_now(life), S_FALSE);
    factory->LockServer(false);
    EXPECT_EQ(can_unload_now(life), S_OK);
}

TEST(ClassFactory, RefusesAggregationAndUnknownInterfaces) {
    ModuleLife life;
    auto factory = ClassFactory::of<Square>(life);
    auto outer = make_com<Square>();
    void* out = reinterpret_cast<void*>(0xdeadbeef);
    // Any non-null outer unknown asks for aggregation. The factory refuses it and still clears the
    // out slot.
    EXPECT_EQ(factory->CreateInstance(outer->unknown(), IUnknown::iid, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, IDispatch::iid, &out), E_NOINTERFACE);
    // The object made for the refused query is gone again.
    EXPECT_EQ(life.objects(), 0);
}

TEST(ClassFactory, ReportsTheCreatorsFailure) {
    ModuleLife life;
    // create accepts any creator that returns a Result, and the creator's error code comes back
    // unchanged as the HRESULT of CreateInstance.
    auto factory = ClassFactory::create(life, []() -> fk::core::Result<ComPtr<IUnknown>> {
        return fk::core::Error::from(fk::core::E_OUTOFMEMORY);
    });
    void* out = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IUnknown::iid, &out), fk::core::E_OUTOFMEMORY);
}

} // namespace
