/*
 * Tests connection-point event delivery. Source exposes one EventSource for kEventsIid through
 * IConnectionPointContainer. Sinks advise on it and receive each raised event as an
 * IDispatch::Invoke call with DISPATCH_METHOD. Each test gets the point through point_of and
 * raises events with EventSource::raise. It then checks the call order, changes to by-reference
 * arguments, cookies, unadvising during delivery, and the error reported when a sink fails. A Sink
 * records every dispatch id it is invoked with in calls and runs its optional on_event hook before
 * it answers.
 */
#include "platform/automation/ComObject.h"
#include "platform/automation/EventSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace fk::com;

namespace {

constexpr IID kEventsIid{0x5EED0001, 0, 0, {9, 9, 9, 9, 9, 9, 9, 9}};
// The dispatch ids of the two events these tests raise; they only need to differ from each other
// and from 99, which makes a Sink fail.
constexpr DISPID kKeyPress = 3;
constexpr DISPID kChange = 4;

// A host's event sink: records each call and may change by-reference arguments.
class Sink : public ComObject<Sink, IDispatch> {
public:
    std::function<void(DISPID, DispParams&)> on_event;
    std::vector<DISPID> calls;

    HRESULT GetIDsOfNames(std::span<const std::u16string>, DISPID*) override { return fk::core::E_NOTIMPL; }
    // This EXPECT runs during delivery, so it checks that EventSource calls sinks as methods.
    HRESULT Invoke(DISPID id, WORD flags, DispParams& params, Variant*, ExcepInfo* excep) override {
        EXPECT_EQ(flags, DISPATCH_METHOD);
        calls.push_back(id);
        if (on_event) on_event(id, params);
        // A Sink fails on id 99 only after it has recorded the call and run the hook.
        // raise_exception fills excep so that the raiser can report the description.
        if (id == 99) return raise_exception(excep, fk::core::Error::from(fk::core::E_FAIL, u"sink failed"));
        return fk::core::S_OK;
    }
};

// An object that raises events through a connection point.
class Source : public ComObject<Source, IConnectionPointContainer> {
public:
    // Built for its one event interface; find answers for that IID and, as the last test shows,
    // for IDispatch.
    EventSource events{kEventsIid};
    HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** out) override {
        return events.find(iid, out);
    }
};

// Uses EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function that returns
// a value; on failure the returned pointer is empty.
ComPtr<IConnectionPoint> point_of(Source& source) {
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(source.FindConnectionPoint(kEventsIid, point.put()), fk::core::S_OK);
    return point;
}

TEST(ConnectionPoint, SinkChangesAByReferenceArgumentThatTheRaiserSees) {
    auto source = make_com<Source>();
    auto sink = make_com<Sink>();
    sink->on_event = [](DISPID, DispParams& params) {
        // Upper-cases the key, as a host's KeyPress handler might.
        Variant& key = params.args.at(0);
        // The sink sees the raiser's argument as a by-reference Variant, and assign writes through
        // it to the caller's variable instead of replacing the slot.
        ASSERT_TRUE(key.is_by_ref());
        // 'a' is 97, and 97 - 32 = 65, which is 'A'.
        ASSERT_TRUE(key.assign(Variant(std::int16_t(key.i2() - 32))).has_value());
    };
    DWORD cookie = 0;
    ASSERT_EQ(point_of(*source)->Advise(sink->unknown(), &cookie), fk::core::S_OK);
    // A successful Advise hands out a non-zero cookie; a failed one sets the cookie to 0, as the
    // last test shows.
    EXPECT_NE(cookie, 0u);

    Variant key_ascii(std::int16_t('a'));
    // args holds a reference to key_ascii, so after raise returns the sink's change is visible in
    // key_ascii itself.
    std::vector<Variant> args{Variant::by_ref(key_ascii)};
    ASSERT_TRUE(source->events.raise(kKeyPress, args).has_value());
    EXPECT_EQ(key_ascii.i2(), 'A');
}

TEST(ConnectionPoint, EverySinkIsCalledInOrderAndSeesTheChangesBeforeIt) {
    auto source = make_com<Source>();
    auto point = point_of(*source);
    std::vector<std::int16_t> seen;
    auto first = make_com<Sink>();
    auto second = make_com<Sink>();
    // The first sink records 13 and overwrites the shared argument with 0, so the second sink,
    // called after it, records 0. This pins down both the advise order and that changes carry
    // forward to later sinks.
    first->on_event = [&](DISPID, DispParams& p) {
        seen.push_back(p.args[0].i2());
        (void)p.args[0].assign(Variant(std::int16_t(0)));
    };
    second->on_event = [&](DISPID id, DispParams& p) {
        // This sink filters by id because it also receives the later Change event, which has no
        // arguments to read.
        if (id == kKeyPress) seen.push_back(p.args[0].i2());
    };
    DWORD c1 = 0, c2 = 0;
    point->Advise(first->unknown(), &c1);
    point->Advise(second->unknown(), &c2);
    EXPECT_NE(c1, c2);

    Variant key(std::int16_t(13));
    std::vector<Variant> args{Variant::by_ref(key)};
    ASSERT_TRUE(source->events.raise(kKeyPress, args).has_value());
    EXPECT_EQ(seen, (std::vector<std::int16_t>{13, 0}));
    EXPECT_EQ(key.i2(), 0);

    ASSERT_EQ(point->Unadvise(c1), fk::core::S_OK);
    // A cookie works once: unadvising it a second time gives E_INVALIDARG.
    EXPECT_EQ(point->Unadvise(c1), fk::core::E_INVALIDARG);
    // raise without arguments; after the unadvise only second should get this call.
    ASSERT_TRUE(source->events.raise(kChange).has_value());
    EXPECT_EQ(first->calls, (std::vector<DISPID>{kKeyPress}));
    EXPECT_EQ(second->calls, (std::vector<DISPID>{kKeyPress, kChange}));
}

TEST(ConnectionPoint, SinkMayDisconnectDuringTheEvent) {
    auto source = make_com<Source>();
    auto point = point_of(*source);
    auto sink = make_com<Sink>();
    auto other = make_com<Sink>();
    DWORD cookie = 0, other_cookie = 0;
    point->Advise(sink->unknown(), &cookie);
    point->Advise(other->unknown(), &other_cookie);
    // The sink removes its own connection while raise is still walking the sinks. other must be
    // called on both raises, and the sink only on the first.
    sink->on_event = [&](DISPID, DispParams&) { point->Unadvise(cookie); };
    sink.reset(); // the connection point keeps the sink alive
    ASSERT_TRUE(source->events.raise(kChange).has_value());
    ASSERT_TRUE(source->events.raise(kChange).has_value());
    EXPECT_EQ(other->calls.size(), 2u);
    // After the self-unadvise, other is the only sink left on the primary point.
    EXPECT_EQ(source->events.primary()->sink_count(), 1u);
}

TEST(ConnectionPoint, ReportsAFailingSinkAfterCallingTheRest) {
    auto source = make_com<Source>();
    auto point = point_of(*source);
    auto failing = make_com<Sink>();
    auto after = make_com<Sink>();
    DWORD c = 0;
    point->Advise(failing->unknown(), &c);
    // The cookie is overwritten here, which does no harm because neither connection is unadvised.
    point->Advise(after->unknown(), &c);
    // raise calls the sink after the failing one too, then returns the failure together with its
    // description.
    auto status = source->events.raise(99);
    ASSERT_TRUE(status.is_error());
    EXPECT_EQ(status.error().description, u"sink failed");
    EXPECT_EQ(after->calls.size(), 1u);
}

TEST(ConnectionPoint, FindsOnlyItsOwnEventInterfaceAndRefusesNonDispatchSinks) {
    auto source = make_com<Source>();
    ComPtr<IConnectionPoint> point;
    // A failed find leaves the out pointer null.
    EXPECT_EQ(source->FindConnectionPoint(IID{1}, point.put()), fk::core::E_NOINTERFACE);
    EXPECT_EQ(point.get(), nullptr);
    // IDispatch names the default event interface.
    EXPECT_EQ(source->FindConnectionPoint(IDispatch::iid, point.put()), fk::core::S_OK);
    // The point found through IDispatch reports the real event IID.
    IID iid{};
    point->GetConnectionInterface(&iid);
    EXPECT_EQ(iid, kEventsIid);

    DWORD cookie = 7;
    // Source implements no IDispatch, so Advise refuses it and resets the preset cookie to 0.
    EXPECT_EQ(point->Advise(source->unknown(), &cookie), fk::core::E_NOINTERFACE);
    EXPECT_EQ(cookie, 0u);
}

} // namespace
