#pragma once

#include "platform/core/Result.h"
#include "platform/window/widgets/UiAgent.h"

#include <memory>

namespace fk::vb {

class Form;

// The modal form as the UI agent sees it: closing it unloads the form.
class FormModal final : public win::ModalWindow {
public:
    explicit FormModal(Form& form);

    std::vector<win::ModalButton> buttons() const override { return {}; }
    int default_button() const override { return 0; }
    bool is_open() const override;
    core::Status answer_default() override { return close(); }
    core::Status close() override;

private:
    Form& m_form;
};

// Runs a shown form modally: a UI agent is told of it (as a modal form named after its caption)
// and the message loop runs until the form is unloaded. Without an agent and without a person the
// form is closed at once, as Escape would close it.
core::Status run_modal(Form& form, std::shared_ptr<void>& slot);

} // namespace fk::vb
