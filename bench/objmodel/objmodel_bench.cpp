// Costs of the late-bound paths every control call and event goes through.
#include "platform/automation/ComObject.h"
#include "platform/automation/DispatchTable.h"
#include "platform/automation/EventSource.h"

#include <benchmark/benchmark.h>

using namespace fk::com;

namespace {

// A dispatch object whose table places twenty filler properties ahead of Value and Status, 22
// entries in all, so lookups do not find their target in the first slot.
class Probe : public ComObject<Probe, DispatchFromTable<Probe>> {
public:
    std::int16_t m_Value = 0;
    std::int16_t get_Value() const { return m_Value; }
    void put_Value(std::int16_t v) { m_Value = v; }
    bool Status(std::int32_t& a, std::int32_t& b) {
        a = 1;
        b = 2;
        return true;
    }
    static const DispatchTable<Probe>& dispatch_table() {
        // Built once on first use and kept for the whole process; the table is never deleted.
        static const DispatchTable<Probe>* table = [] {
            auto* t = new DispatchTable<Probe>(u"_Probe", IID{0x1234});
            for (int i = 0; i < 20; ++i) {
                std::u16string name = u"Filler";
                // The fillers are named FillerA to FillerT, with DISPIDs 100 to 119.
                name += char16_t(u'A' + i);
                t->property(name, 100 + i, VT_I2, &Probe::get_Value, &Probe::put_Value);
            }
            t->property(u"Value", 1, VT_I2, &Probe::get_Value, &Probe::put_Value);
            t->method(u"Status", 2, VT_BOOL, &Probe::Status, {param(u"a", VT_I4), param(u"b", VT_I4)});
            return t;
        }();
        return *table;
    }
};

// An event sink that rejects name lookup and, when it receives arguments, assigns 65 to the first
// of them.
class NullSink : public ComObject<NullSink, IDispatch> {
public:
    HRESULT GetIDsOfNames(std::span<const std::u16string>, DISPID*) override { return fk::core::E_NOTIMPL; }
    HRESULT Invoke(DISPID, WORD, DispParams& params, Variant*, ExcepInfo*) override {
        if (!params.args.empty()) (void)params.args[0].assign(Variant(std::int16_t(65)));
        return fk::core::S_OK;
    }
};

void PropertyGetById(benchmark::State& state) {
    auto probe = make_com<Probe>();
    IDispatch* disp = probe.get();
    for (auto _ : state) {
        DispParams none;
        Variant result;
        // Invokes DISPID 1, the Value property, directly, so no name has to be resolved.
        disp->Invoke(1, DISPATCH_PROPERTYGET, none, &result, nullptr);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(PropertyGetById);

void PropertyPutByName(benchmark::State& state) {
    auto probe = make_com<Probe>();
    for (auto _ : state)
        benchmark::DoNotOptimize(put_property(probe.get(), u"value", Variant(u"12")));
}
BENCHMARK(PropertyPutByName);

void MethodWithByRefOutputs(benchmark::State& state) {
    auto probe = make_com<Probe>();
    // Passed by reference, so Status writes 1 and 2 back into a and b.
    Variant a(0), b(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            call_method(probe.get(), u"Status", {Variant::by_ref(a), Variant::by_ref(b)}));
}
BENCHMARK(MethodWithByRefOutputs);

void TextToNumberCoercion(benchmark::State& state) {
    Variant text(u"12345.678");
    for (auto _ : state)
        benchmark::DoNotOptimize(text.change_type(VT_R8));
}
BENCHMARK(TextToNumberCoercion);

void RaiseEventToThreeSinks(benchmark::State& state) {
    EventSource events(IID{0x5678});
    std::vector<ComPtr<NullSink>> sinks;
    for (int i = 0; i < 3; ++i) {
        // Three sinks are advised on the primary connection point; the cookies are thrown away and
        // the sinks are never unadvised.
        sinks.push_back(make_com<NullSink>());
        DWORD cookie = 0;
        events.primary()->Advise(sinks.back()->unknown(), &cookie);
    }
    Variant key(std::int16_t(97));
    for (auto _ : state) {
        // The argument list is rebuilt on every pass, and key goes in by reference, so each sink's
        // assignment of 65 lands in key itself.
        std::vector<Variant> args{Variant::by_ref(key)};
        benchmark::DoNotOptimize(events.raise(3, args));
    }
}
BENCHMARK(RaiseEventToThreeSinks);

} // namespace
