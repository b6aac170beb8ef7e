#pragma once

// Property pages of a runtime control class, as the class declares them and as a designer finds
// them.
//
// A control class lists its pages once, in its UserControlClassInfo::property_pages: each page's
// class id, class name and a function that makes the page. ControlModule registers every page as
// a class of the module (ProgID "Library.ClassName", the page's caption as its user type name) and
// hands out page objects from DllGetClassObject. A control object whose class lists pages answers
// ISpecifyPropertyPages with their class ids, in the declared order.
//
// A designer that loaded the module through the registry therefore asks the control object for
// ISpecifyPropertyPages, creates each page by class id through the registry (ModuleLoader), and
// reaches the runtime page through IUserPropertyPage (PropertyPage.h). See PropertyPageDialog.h.

#include "platform/automation/Unknown.h"
#include "platform/core/Guid.h"
#include "platform/core/Result.h"
#include "platform/core/String.h"

#include <functional>
#include <memory>
#include <vector>

namespace fk::vb {

class PropertyPage;

struct PropertyPageClass {
    core::String class_name; // "Formatacao": the ProgID is "Library.Formatacao"
    core::CLSID clsid;
    // Makes the page as the designer creates it (its Initialize run).
    std::function<core::Result<std::unique_ptr<PropertyPage>>()> create;
};

// Answered by a control object whose class has property pages.
struct ISpecifyPropertyPages : com::IUnknown {
    static constexpr com::IID iid{
        0x9A1A9597, 0x5634, 0x4F01, {0x87, 0x97, 0x7A, 0xDD, 0xED, 0x8F, 0xA2, 0x73}};
    using Base = com::IUnknown;
    // The class ids of the pages, in the order the designer shows them.
    virtual com::HRESULT GetPages(std::vector<core::CLSID>* pages) = 0;

protected:
    ~ISpecifyPropertyPages() = default;
};

} // namespace fk::vb
