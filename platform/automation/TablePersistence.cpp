/*
 * Walks a dispatch table's persisted properties in order and moves each value between the object
 * and a property bag, a property stream, or the property defaults. Reading prefers a property's
 * saved hook over its getter. Writing prefers its loaded hook over put and putref. FK_TRY returns
 * the first error at once, so later properties are left untouched.
 */
#include "platform/automation/TablePersistence.h"

namespace fk::com {

using namespace fk::core;

namespace {

Result<Variant> current_value(const PropertyEntry& p, void* object) {
    if (p.persist && p.persist->saved) return p.persist->saved(object);
    if (!p.get)
        return Error::from(CTL_E_GETNOTSUPPORTED, u"Property \"" + p.name + u"\" cannot be read for saving");
    return p.get(object);
}

Status assign(const PropertyEntry& p, void* object, const Variant& value) {
    if (p.persist && p.persist->loaded) return p.persist->loaded(object, value);
    // Object values go to putref first. Put is tried next, and putref again serves properties that
    // have only it.
    if (value.is_object() && p.putref) return p.putref(object, value);
    if (p.put) return p.put(object, value);
    if (p.putref) return p.putref(object, value);
    return Error::from(CTL_E_SETNOTSUPPORTED, u"Property \"" + p.name + u"\" cannot be loaded");
}

} // namespace

Status save_properties(const DispatchTableCore& table, void* object, PropertyBag& bag) {
    for (const PropertyEntry* p : table.persisted()) {
        Variant value = FK_TRY(current_value(*p, object));
        // The bag receives a key and the default along with each value; the stream below receives
        // the value alone.
        FK_TRY(bag.write(p->persist->key, value, FK_TRY(table.checked_persist_default(*p, object))));
    }
    return {};
}

Status load_properties(const DispatchTableCore& table, void* object, const PropertyBag& bag) {
    for (const PropertyEntry* p : table.persisted()) {
        Variant value = FK_TRY(bag.read(p->persist->key, FK_TRY(table.checked_persist_default(*p, object))));
        FK_TRY(assign(*p, object, value));
    }
    return {};
}

Status save_properties(const DispatchTableCore& table, void* object, PropertyStream& stream) {
    for (const PropertyEntry* p : table.persisted()) {
        Variant value = FK_TRY(current_value(*p, object));
        // The stream holds no keys, so loading must walk the same persisted order to put each
        // value back into the right property.
        FK_TRY(stream.write(value));
    }
    return {};
}

Status load_properties(const DispatchTableCore& table, void* object, PropertyStream& stream) {
    for (const PropertyEntry* p : table.persisted()) {
        Variant value = FK_TRY(stream.read(FK_TRY(table.checked_persist_default(*p, object))));
        FK_TRY(assign(*p, object, value));
    }
    return {};
}

Status reset_properties(const DispatchTableCore& table, void* object) {
    for (const PropertyEntry* p : table.persisted())
        FK_TRY(assign(*p, object, FK_TRY(table.checked_persist_default(*p, object))));
    return {};
}

} // namespace fk::com
