#pragma once

#include "platform/automation/DispatchTable.h"
#include "platform/automation/PropertyBag.h"
#include "platform/automation/PropertyStream.h"
#include "platform/automation/TablePersistence.h"
#include "platform/automation/Unknown.h"

namespace fk::com {

// How a host asks any control to initialise, load and save its persistent properties through a
// property bag (a form file's block).
struct IPersistPropertyBag : IUnknown {
    static constexpr IID iid{0x37D84F60, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
    using Base = IUnknown;

    // A new instance: every property takes its default.
    virtual HRESULT InitNew() = 0;
    // Loads from the bag; on failure the error is also returned through *error when given.
    virtual HRESULT Load(const PropertyBag& bag, core::Error* error) = 0;
    // Writes every persisted property (values equal to their default are left out by the bag).
    virtual HRESULT Save(PropertyBag& bag, core::Error* error) = 0;

protected:
    ~IPersistPropertyBag() = default;
};

// The same for ordered stream persistence.
struct IPersistStreamInit : IUnknown {
    static constexpr IID iid{0x7FD52380, 0x4E07, 0x101B, {0xAE, 0x2D, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13}};
    using Base = IUnknown;

    virtual HRESULT InitNew() = 0;
    virtual HRESULT Load(PropertyStream& stream, core::Error* error) = 0;
    virtual HRESULT Save(PropertyStream& stream, core::Error* error) = 0;

protected:
    ~IPersistStreamInit() = default;
};

// Implements both interfaces from a class's dispatch table (its persist entries): a control lists
// PersistFromTable<Self> among its ComObject interfaces next to DispatchFromTable<Self>.
// Derived provides `static const DispatchTable<Derived>& dispatch_table();`.
template <typename Derived>
class PersistFromTable : public IPersistPropertyBag, public IPersistStreamInit {
public:
    static constexpr IID iid = IPersistPropertyBag::iid;
    using Base = IPersistPropertyBag;

    HRESULT InitNew() override { return report(reset_properties(table(), self()), nullptr); }
    HRESULT Load(const PropertyBag& bag, core::Error* error) override {
        return report(load_properties(table(), self(), bag), error);
    }
    HRESULT Save(PropertyBag& bag, core::Error* error) override {
        return report(save_properties(table(), self(), bag), error);
    }
    HRESULT Load(PropertyStream& stream, core::Error* error) override {
        return report(load_properties(table(), self(), stream), error);
    }
    HRESULT Save(PropertyStream& stream, core::Error* error) override {
        return report(save_properties(table(), self(), stream), error);
    }
    // Answers a query for IPersistStreamInit (used by ComObject).
    void* query_interface_hook(const IID& id) {
        return id == IPersistStreamInit::iid ? static_cast<IPersistStreamInit*>(this) : nullptr;
    }

protected:
    ~PersistFromTable() = default;

private:
    static const DispatchTableCore& table() { return Derived::dispatch_table(); }
    void* self() { return static_cast<Derived*>(this); }
    static HRESULT report(const core::Status& status, core::Error* error) {
        if (status) return core::S_OK;
        if (error) *error = status.error();
        return status.code();
    }
};

} // namespace fk::com
