/*
 * Registers the five standard widget classes once per process. register_widget fills a WNDCLASSW
 * with widget_proc for the given widget type and space for one pointer per window.
 * register_standard_widgets runs all five under a std::once_flag, so repeated or concurrent calls
 * register them only once.
 */
#include "platform/window/widgets/StandardWidgets.h"

#include "platform/window/widgets/ButtonWidget.h"
#include "platform/window/widgets/ComboWidget.h"
#include "platform/window/widgets/EditWidget.h"
#include "platform/window/widgets/ListBoxWidget.h"
#include "platform/window/widgets/StaticWidget.h"

#include <mutex>

namespace fk::win {

namespace {

template <typename W>
void register_widget(const char16_t* name, UINT class_style, HCURSOR cursor = nullptr) {
    WNDCLASSW wc;
    wc.style = class_style | CS_GLOBALCLASS | CS_PARENTDC;
    wc.lpfnWndProc = &window::widget_proc<W>;
    // Each window gets one pointer of extra window memory, for widget_proc.
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = cursor;
    wc.lpszClassName = name;
    RegisterClassW(&wc); // an existing class of that name stays as it is
}

} // namespace

void register_standard_widgets() {
    static std::once_flag once;
    std::call_once(once, [] {
        register_widget<window::EditWidget>(u"EDIT", CS_DBLCLKS);
        register_widget<window::StaticWidget>(u"STATIC", 0);
        register_widget<window::ButtonWidget>(u"BUTTON", CS_DBLCLKS);
        register_widget<window::ComboWidget>(u"COMBOBOX", CS_DBLCLKS);
        register_widget<window::ListBoxWidget>(u"LISTBOX", CS_DBLCLKS);
    });
}

} // namespace fk::win
