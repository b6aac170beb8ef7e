#pragma once

#include "platform/automation/Dispatch.h"
#include "platform/automation/TypeInfo.h"
#include "platform/automation/VariantCast.h"

#include <cassert>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace fk::com {

// How a property is stored by the persistence layer: its key, and the default that is not written.
struct PersistInfo {
    std::u16string key;
    Variant default_value;
    // When set, computes the default for one object (e.g. the container's ambient font).
    std::function<Variant(void* object)> default_for;
    // The same, for a default whose computation can fail (the failure stops saving or loading).
    std::function<core::Result<Variant>(void* object)> checked_default_for;
    // The place in the saving and loading order (lower first); 0 keeps the declaration order.
    int position = 0;
    // When set, the value saved in place of the property's get, as it stands (no coercion).
    std::function<core::Result<Variant>(void* object)> saved;
    // When set, how loading assigns the stored value (as read, unconverted) in place of the put.
    std::function<core::Status(void* object, const Variant& value)> loaded;
};

struct PropertyEntry {
    DISPID dispid = DISPID_UNKNOWN;
    std::u16string name;
    TypeDesc type;
    std::u16string description;
    ByRef put_by_ref = ByRef::No; // the put's value parameter is declared by reference
    std::function<core::Result<Variant>(void* object)> get;                 // empty: write-only
    std::function<core::Status(void* object, const Variant& value)> put;    // empty: no put
    std::function<core::Status(void* object, const Variant& value)> putref; // empty: no put-by-reference
    std::optional<PersistInfo> persist;
    bool hidden = false;
};

struct MethodEntry {
    DISPID dispid = DISPID_UNKNOWN;
    std::u16string name;
    std::vector<ParamDescription> params;
    TypeDesc result{VT_VOID, {}};
    std::u16string description;
    // Receives exactly params.size() arguments (omitted optional ones already filled in).
    std::function<core::Result<Variant>(void* object, std::span<Variant> args)> call;
    bool hidden = false;
};

struct EventEntry {
    DISPID dispid = DISPID_UNKNOWN;
    std::u16string name;
    std::vector<ParamDescription> params;
    std::u16string description;
};

// Makes a parameter description: param(u"KeyAscii", VT_I2, ByRef::Yes).
ParamDescription param(std::u16string name, VARTYPE vt, ByRef by_ref = ByRef::No,
                       std::u16string user_type = {});
ParamDescription optional_param(std::u16string name, VARTYPE vt, Variant default_value);

// The untyped core of a dispatch table: the one list of a class's properties, methods and events,
// from which Invoke, GetIDsOfNames, the interface descriptions and the persistence list all come.
// Objects are passed as void* to the entries' functions; DispatchTable<T> adds the typed builders.
class DispatchTableCore {
public:
    DispatchTableCore(std::u16string interface_name, IID interface_iid, std::u16string events_name = {},
                      IID events_iid = {});
    DispatchTableCore(const DispatchTableCore&) = delete;
    DispatchTableCore& operator=(const DispatchTableCore&) = delete;

    // Invoke on `object`: property get/put/putref and method calls by id. Errors from the member's
    // own code come back as DISP_E_EXCEPTION with *excep filled (source = the interface name); a put of
    // a read-only property as DISP_E_EXCEPTION with CTL_E_SETNOTSUPPORTED; coercion failures as
    // DISP_E_TYPEMISMATCH / DISP_E_OVERFLOW; an unknown id as DISP_E_MEMBERNOTFOUND; a wrong
    // number of arguments as DISP_E_BADPARAMCOUNT.
    HRESULT invoke(void* object, DISPID id, WORD flags, DispParams& params, Variant* result,
                   ExcepInfo* excep) const;
    HRESULT ids_of_names(std::span<const std::u16string> names, DISPID* ids) const;

    // Direct typed-free access for the persistence layer and the runtime.
    core::Result<Variant> get(void* object, DISPID id) const;
    core::Status put(void* object, DISPID id, const Variant& value) const;

    const PropertyEntry* property(DISPID id) const;
    const PropertyEntry* property(std::u16string_view name) const;
    const MethodEntry* method(DISPID id) const;
    const MethodEntry* method(std::u16string_view name) const;
    const EventEntry* event(DISPID id) const;
    const EventEntry* event(std::u16string_view name) const;

    const std::deque<PropertyEntry>& properties() const { return m_properties; }
    const std::deque<MethodEntry>& methods() const { return m_methods; }
    const std::deque<EventEntry>& events() const { return m_events; }

    // The persisted properties, in the order set by set_persist_order (default: declaration order).
    std::vector<const PropertyEntry*> persisted() const;
    // Fixes the save/load order by key; keys not named follow in declaration order.
    void set_persist_order(std::vector<std::u16string> keys) { m_persist_order = std::move(keys); }
    // The default of a persisted property for one object (empty when computing it fails).
    Variant persist_default(const PropertyEntry& entry, void* object) const;
    core::Result<Variant> checked_persist_default(const PropertyEntry& entry, void* object) const;

    // Called after every put or put-by-reference through invoke() or put() that succeeded (a
    // control signals PropertyChanged there); loading does not call it.
    void set_after_put(std::function<void(void* object, const PropertyEntry& entry)> fn) {
        m_after_put = std::move(fn);
    }

    // Descriptions derived from the entries (built on first use; declare everything before).
    std::shared_ptr<const InterfaceDescription> interface_description() const;
    std::shared_ptr<const InterfaceDescription> events_description() const;

    const std::u16string& interface_name() const { return m_interface_name; }
    const IID& interface_iid() const { return m_interface_iid; }
    const IID& events_iid() const { return m_events_iid; }

    PropertyEntry& add_property(PropertyEntry entry);
    MethodEntry& add_method(MethodEntry entry);
    EventEntry& add_event(EventEntry entry);

private:
    HRESULT invoke_property(const PropertyEntry& p, void* object, WORD flags, DispParams& params,
                            Variant* result, ExcepInfo* excep) const;
    HRESULT invoke_method(const MethodEntry& m, void* object, DispParams& params, Variant* result,
                          ExcepInfo* excep) const;
    HRESULT report(const core::Error& error, ExcepInfo* excep) const;

    std::u16string m_interface_name;
    IID m_interface_iid;
    std::u16string m_events_name;
    IID m_events_iid;
    std::deque<PropertyEntry> m_properties;
    std::deque<MethodEntry> m_methods;
    std::deque<EventEntry> m_events;
    std::vector<std::u16string> m_persist_order;
    std::function<void(void*, const PropertyEntry&)> m_after_put;
    mutable std::once_flag m_built;
    mutable std::shared_ptr<const InterfaceDescription> m_interface;
    mutable std::shared_ptr<const InterfaceDescription> m_events_interface;
};

// The description of a creatable class whose default dispatch and event interfaces are the table's.
std::shared_ptr<CoclassDescription> describe_coclass(const DispatchTableCore& table, CLSID clsid,
                                                     std::u16string name, CoclassFlag flags);

namespace detail {

// Calls a getter/setter/method that may return a plain value, void, or a Result of either.
template <typename R>
struct ResultOf {
    using value_type = R;
};
template <typename R>
struct ResultOf<core::Result<R>> {
    using value_type = R;
};

template <typename F, typename... Args>
auto call_to_result(F&& f, Args&&... args) {
    using R = std::invoke_result_t<F, Args...>;
    using V = typename ResultOf<R>::value_type;
    if constexpr (std::is_void_v<R>) {
        std::invoke(std::forward<F>(f), std::forward<Args>(args)...);
        return core::Result<Variant>(Variant());
    } else if constexpr (std::is_same_v<R, core::Result<void>>) {
        auto r = std::invoke(std::forward<F>(f), std::forward<Args>(args)...);
        if (r.is_error()) return core::Result<Variant>(r.release_error());
        return core::Result<Variant>(Variant());
    } else if constexpr (!std::is_same_v<R, V>) {
        auto r = std::invoke(std::forward<F>(f), std::forward<Args>(args)...);
        if (r.is_error()) return core::Result<Variant>(r.release_error());
        return core::Result<Variant>(to_variant<V>(r.value()));
    } else {
        return core::Result<Variant>(
            to_variant<std::remove_cvref_t<R>>(std::invoke(std::forward<F>(f), std::forward<Args>(args)...)));
    }
}

// The argument list of a member function pointer or of a callable taking (T&, args...).
template <typename F>
struct Signature;
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...)> {
    using Args = std::tuple<A...>;
};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) const> {
    using Args = std::tuple<A...>;
};
template <typename R, typename C, typename... A>
struct Signature<R (*)(C&, A...)> {
    using Args = std::tuple<A...>;
};

template <typename Arg>
constexpr bool writes_back =
    std::is_lvalue_reference_v<Arg> && !std::is_const_v<std::remove_reference_t<Arg>>;

template <typename T, typename F, typename... A, std::size_t... I>
core::Result<Variant> call_with_args(T& object, F f, std::span<Variant> args,
                                     const std::vector<ParamDescription>& params, std::tuple<A...>*,
                                     std::index_sequence<I...>) {
    std::tuple<std::remove_cvref_t<A>...> values;
    core::Status status;
    auto load = [&](auto index, Variant& arg) {
        constexpr std::size_t i = decltype(index)::value;
        using D = std::tuple_element_t<i, std::tuple<std::remove_cvref_t<A>...>>;
        if (status.is_error()) return;
        auto coerced = coerce_to_declared(arg.deref(), params[i].type.vt);
        if (coerced.is_error()) {
            status = coerced.release_error();
            return;
        }
        auto converted = from_variant<D>(coerced.value());
        if (converted.is_error()) {
            status = converted.release_error();
            return;
        }
        std::get<i>(values) = converted.release_value();
    };
    (void)load;
    (void)args;
    (load(std::integral_constant<std::size_t, I>{}, args[I]), ...);
    if (status.is_error()) return status.release_error();
    auto result = call_to_result(f, object, std::get<I>(values)...);
    // By-reference parameters write their final values back into the caller's Variants.
    core::Status written;
    auto store = [&](auto index, Variant& arg) {
        constexpr std::size_t i = decltype(index)::value;
        using Arg = std::tuple_element_t<i, std::tuple<A...>>;
        if constexpr (writes_back<Arg>) {
            if (arg.is_by_ref() && written.has_value()) {
                auto declared = coerce_to_declared(to_variant(std::get<i>(values)), params[i].type.vt);
                if (declared.is_error())
                    written = declared.release_error();
                else if (params[i].type.vt == VT_VARIANT)
                    arg.deref() = declared.release_value(); // a Variant parameter may change its type
                else
                    written = arg.assign(declared.value());
            }
        }
    };
    (void)store;
    (store(std::integral_constant<std::size_t, I>{}, args[I]), ...);
    if (written.is_error()) return written.release_error();
    return result;
}

} // namespace detail

// The typed builder over DispatchTableCore for class T. A control declares each member once:
//
//   table.property(u"Formato", 0x68030000, VT_I4, &Txt::get_Formato, &Txt::put_Formato)
//        .user_type(u"Formatar").persist(u"Formato", Variant(0));
//   table.property(u"DriverHasOverlay", 17, VT_BOOL, &Ctrl::get_DriverHasOverlay); // read-only
//   table.method(u"GetCapStatus", 37, VT_BOOL, &Ctrl::GetCapStatus,
//                {param(u"ImageWidth", VT_I4, ByRef::Yes), ...});
//   table.event(u"KeyPress", 3, {param(u"KeyAscii", VT_I2, ByRef::Yes)});
//
// A VT_BOOL value reaches an integer parameter as -1 or 0 (take `bool` for true/false).
// Getters are T member functions (const or not) returning a value or Result<value>; setters take
// one value and return void or Result<void>; method parameters declared `A&` are by reference and
// their final values are written back to by-reference arguments. Errors returned as Result reach the
// caller as automation exceptions with their code and description.
template <typename T>
class DispatchTable : public DispatchTableCore {
public:
    using DispatchTableCore::DispatchTableCore;

    class PropertyRef {
    public:
        explicit PropertyRef(PropertyEntry& entry) : m_entry(&entry) {}
        PropertyRef& persist(std::u16string key, Variant default_value) {
            m_entry->persist = PersistInfo{};
            m_entry->persist->key = std::move(key);
            m_entry->persist->default_value = std::move(default_value);
            return *this;
        }
        // The default is computed per object: fn(const T&) -> Variant.
        template <typename F>
        PropertyRef& persist_default_from(std::u16string key, F fn) {
            m_entry->persist = PersistInfo{};
            m_entry->persist->key = std::move(key);
            m_entry->persist->default_for = [fn](void* object) { return Variant(fn(*static_cast<T*>(object))); };
            return *this;
        }
        // The default is computed per object and may fail: fn(T&) -> Result<Variant>.
        template <typename F>
        PropertyRef& persist_checked_default(std::u16string key, F fn) {
            m_entry->persist = PersistInfo{};
            m_entry->persist->key = std::move(key);
            m_entry->persist->checked_default_for = [fn](void* object) {
                return core::Result<Variant>(fn(*static_cast<T*>(object)));
            };
            return *this;
        }
        // The property's place in the saving and loading order (1 first).
        PropertyRef& saved_at(int position) {
            assert(m_entry->persist);
            m_entry->persist->position = position;
            return *this;
        }
        // What is saved, when it is not the get's value: fn(T&) -> Variant or Result<Variant>.
        template <typename F>
        PropertyRef& saves(F fn) {
            assert(m_entry->persist);
            m_entry->persist->saved = [fn](void* object) -> core::Result<Variant> {
                return core::Result<Variant>(fn(*static_cast<T*>(object)));
            };
            return *this;
        }
        // How loading assigns, when it is not the put: fn(T&, const Variant& stored) -> Status. The
        // function converts the stored value itself.
        template <typename F>
        PropertyRef& loads(F fn) {
            assert(m_entry->persist);
            m_entry->persist->loaded = [fn](void* object, const Variant& value) -> core::Status {
                return fn(*static_cast<T*>(object), value.deref());
            };
            return *this;
        }
        PropertyRef& describe(std::u16string text) {
            m_entry->description = std::move(text);
            return *this;
        }
        PropertyRef& user_type(std::u16string name) {
            m_entry->type.user_type = std::move(name);
            return *this;
        }
        PropertyRef& put_by_ref() {
            m_entry->put_by_ref = ByRef::Yes;
            return *this;
        }
        PropertyRef& hidden() {
            m_entry->hidden = true;
            return *this;
        }
        // Adds a put-by-reference (Set) accessor taking the object value.
        template <typename Setter>
        PropertyRef& putref(Setter setter) {
            m_entry->putref = make_setter(m_entry->type.vt, setter);
            return *this;
        }
        PropertyEntry& entry() { return *m_entry; }

    private:
        PropertyEntry* m_entry;
    };

    // A read/write property (setter may be nullptr for read-only).
    template <typename Getter, typename Setter>
    PropertyRef property(std::u16string name, DISPID id, VARTYPE vt, Getter getter, Setter setter) {
        PropertyEntry entry;
        entry.dispid = id;
        entry.name = std::move(name);
        entry.type = TypeDesc{vt, {}};
        if constexpr (!std::is_null_pointer_v<Getter>) entry.get = make_getter(vt, getter);
        if constexpr (!std::is_null_pointer_v<Setter>) entry.put = make_setter(vt, setter);
        return PropertyRef(add_property(std::move(entry)));
    }
    // A read-only property.
    template <typename Getter>
    PropertyRef property(std::u16string name, DISPID id, VARTYPE vt, Getter getter) {
        return property(std::move(name), id, vt, getter, nullptr);
    }

    // A method; params describe the function's parameters one for one.
    template <typename F>
    MethodEntry& method(std::u16string name, DISPID id, VARTYPE result_vt, F f,
                        std::vector<ParamDescription> params = {}) {
        using Args = typename detail::Signature<F>::Args;
        constexpr std::size_t arity = std::tuple_size_v<Args>;
        MethodEntry entry;
        entry.dispid = id;
        entry.name = std::move(name);
        entry.result = TypeDesc{result_vt, {}};
        // By-reference flags follow the C++ parameter types when the description leaves them out.
        mark_by_ref(params, static_cast<Args*>(nullptr), std::make_index_sequence<arity>{});
        entry.params = params;
        entry.call = [f, params, result_vt](void* object, std::span<Variant> args) -> core::Result<Variant> {
            auto result =
                detail::call_with_args(*static_cast<T*>(object), f, args, params, static_cast<Args*>(nullptr),
                                       std::make_index_sequence<arity>{});
            if (result.is_error() || result_vt == VT_VOID) return result;
            return coerce_to_declared(result.value(), result_vt);
        };
        return add_method(std::move(entry));
    }

    EventEntry& event(std::u16string name, DISPID id, std::vector<ParamDescription> params = {},
                      std::u16string description = {}) {
        return add_event(EventEntry{id, std::move(name), std::move(params), std::move(description)});
    }

    // Copies the entries of a base class's table (whose T derives from B).
    template <typename B>
    void include(const DispatchTable<B>& base) {
        static_assert(std::is_base_of_v<B, T>);
        auto cast = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        for (const auto& p : base.properties()) {
            PropertyEntry copy = p;
            if (p.get) copy.get = [g = p.get, cast](void* o) { return g(cast(o)); };
            if (p.put) copy.put = [s = p.put, cast](void* o, const Variant& v) { return s(cast(o), v); };
            if (p.putref)
                copy.putref = [s = p.putref, cast](void* o, const Variant& v) { return s(cast(o), v); };
            if (p.persist && p.persist->default_for)
                copy.persist->default_for = [d = p.persist->default_for, cast](void* o) {
                    return d(cast(o));
                };
            if (p.persist && p.persist->checked_default_for)
                copy.persist->checked_default_for = [d = p.persist->checked_default_for, cast](void* o) {
                    return d(cast(o));
                };
            if (p.persist && p.persist->saved)
                copy.persist->saved = [f = p.persist->saved, cast](void* o) { return f(cast(o)); };
            if (p.persist && p.persist->loaded)
                copy.persist->loaded = [f = p.persist->loaded, cast](void* o, const Variant& v) {
                    return f(cast(o), v);
                };
            add_property(std::move(copy));
        }
        for (const auto& m : base.methods()) {
            MethodEntry copy = m;
            copy.call = [c = m.call, cast](void* o, std::span<Variant> a) { return c(cast(o), a); };
            add_method(std::move(copy));
        }
        for (const auto& e : base.events())
            add_event(e);
    }

    // fn(T&, const PropertyEntry&) after every successful put (see DispatchTableCore::set_after_put).
    template <typename F>
    void after_put(F fn) {
        set_after_put([fn](void* object, const PropertyEntry& entry) { fn(*static_cast<T*>(object), entry); });
    }

    HRESULT invoke(T& object, DISPID id, WORD flags, DispParams& params, Variant* result,
                   ExcepInfo* excep) const {
        return DispatchTableCore::invoke(&object, id, flags, params, result, excep);
    }
    core::Result<Variant> get(T& object, DISPID id) const { return DispatchTableCore::get(&object, id); }
    core::Status put(T& object, DISPID id, const Variant& value) const {
        return DispatchTableCore::put(&object, id, value);
    }

private:
    template <typename Getter>
    static std::function<core::Result<Variant>(void*)> make_getter(VARTYPE vt, Getter getter) {
        return [getter, vt](void* object) -> core::Result<Variant> {
            auto value = FK_TRY(detail::call_to_result(getter, *static_cast<T*>(object)));
            return coerce_to_declared(value, vt);
        };
    }
    template <typename Setter>
    static std::function<core::Status(void*, const Variant&)> make_setter(VARTYPE vt, Setter setter) {
        using Args = typename detail::Signature<Setter>::Args;
        static_assert(std::tuple_size_v<Args> == 1, "a setter takes one value");
        using A = std::remove_cvref_t<std::tuple_element_t<0, Args>>;
        return [setter, vt](void* object, const Variant& value) -> core::Status {
            auto coerced = FK_TRY(coerce_to_declared(value.deref(), vt));
            auto converted = FK_TRY(from_variant<A>(coerced));
            auto done = detail::call_to_result(setter, *static_cast<T*>(object), converted);
            if (done.is_error()) return done.release_error();
            return {};
        };
    }
    template <typename... A, std::size_t... I>
    static void mark_by_ref(std::vector<ParamDescription>& params, std::tuple<A...>*,
                            std::index_sequence<I...>) {
        // The description must list every parameter of the function.
        assert(params.size() == sizeof...(A));
        if (params.size() != sizeof...(A)) params.resize(sizeof...(A));
        ((detail::writes_back<A> ? (params[I].by_ref = ByRef::Yes, 0) : 0), ...);
    }
};

// IDispatch implemented from a class's table: a control lists DispatchFromTable<Self> among its
// interfaces and provides `static const DispatchTable<Self>& dispatch_table();`. Queries for the
// table's own interface id also answer with this IDispatch.
template <typename Derived>
class DispatchFromTable : public IDispatch {
public:
    static constexpr IID iid = IDispatch::iid;
    using Base = IUnknown;

    HRESULT GetIDsOfNames(std::span<const std::u16string> names, DISPID* ids) override {
        return Derived::dispatch_table().ids_of_names(names, ids);
    }
    HRESULT Invoke(DISPID id, WORD flags, DispParams& params, Variant* result, ExcepInfo* excep) override {
        return Derived::dispatch_table().invoke(static_cast<Derived&>(*this), id, flags, params, result,
                                                excep);
    }
    HRESULT GetTypeInfo(std::shared_ptr<const InterfaceDescription>* out) override {
        if (!out) return core::E_POINTER;
        *out = Derived::dispatch_table().interface_description();
        return core::S_OK;
    }
    // Answers a query for the table's interface id (used by ComObject).
    void* query_interface_hook(const IID& iid) {
        if (iid == Derived::dispatch_table().interface_iid() && !iid.is_null())
            return static_cast<IDispatch*>(this);
        return nullptr;
    }

protected:
    ~DispatchFromTable() = default;
};

} // namespace fk::com
