/*
 * Compares object identity by querying both pointers for IUnknown and comparing results.
 */
#include "platform/automation/ComPtr.h"

namespace fk::com {

bool same_object(IUnknown* a, IUnknown* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return query<IUnknown>(a).get() == query<IUnknown>(b).get();
}

} // namespace fk::com
