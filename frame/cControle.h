#pragma once

// One remembered contained control: the control and the enabled state it had when recorded.

#include "platform/automation/ComPtr.h"
#include "platform/automation/Dispatch.h"

namespace fk::orvel {

class cControle {
public:
    const com::ComPtr<com::IDispatch>& Obj() const { return m_Obj; }
    void set_Obj(com::ComPtr<com::IDispatch> nObj) { m_Obj = std::move(nObj); }
    bool Enabled() const { return m_Enabled; }
    void let_Enabled(bool nEnabled) { m_Enabled = nEnabled; }

private:
    com::ComPtr<com::IDispatch> m_Obj;
    bool m_Enabled = false;
};

} // namespace fk::orvel
