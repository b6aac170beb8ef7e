#include "platform/automation/ConnectionPoint.h"

#include <algorithm>

namespace fk::com {

HRESULT ConnectionPoint::GetConnectionInterface(IID* out) {
    if (!out) return core::E_POINTER;
    *out = m_iid;
    return core::S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (!sink || !cookie) return core::E_POINTER;
    *cookie = 0;
    // A sink answers for the event interface itself, or is a plain IDispatch.
    ComPtr<IDispatch> dispatch;
    if (!m_iid.is_null()) sink->QueryInterface(m_iid, dispatch.put_void());
    if (!dispatch) dispatch = query<IDispatch>(sink);
    if (!dispatch) return core::E_NOINTERFACE;
    *cookie = m_next_cookie++;
    m_sinks.push_back(Sink{*cookie, std::move(dispatch)});
    return core::S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
    auto found =
        std::find_if(m_sinks.begin(), m_sinks.end(), [&](const Sink& s) { return s.cookie == cookie; });
    if (found == m_sinks.end()) return core::E_INVALIDARG;
    m_sinks.erase(found);
    return core::S_OK;
}

core::Status ConnectionPoint::raise(DISPID id, std::vector<Variant>& args) {
    // A copy, so that sinks may connect and disconnect while the event runs.
    std::vector<Sink> sinks = m_sinks;
    core::Status status;
    for (const Sink& sink : sinks) {
        DispParams params;
        params.args.reserve(args.size());
        // Each sink gets references to the caller's Variants (by-reference arguments stay references).
        for (Variant& arg : args)
            params.args.push_back(arg.is_by_ref() ? arg : Variant(arg));
        Variant result;
        ExcepInfo excep;
        HRESULT hr = sink.dispatch->Invoke(id, DISPATCH_METHOD, params, &result, &excep);
        if (hr == core::DISP_E_EXCEPTION)
            status = core::Error::from(excep.scode, excep.description);
        else if (core::FAILED(hr))
            status = core::Error::from(hr);
    }
    return status;
}

} // namespace fk::com
