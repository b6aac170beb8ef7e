#pragma once

// The C++ host API of formkit: start the platform, load a form, answer its controls' events, run.
//
//   formkit::start();
//   auto form = formkit::Form::load("cadastro.frm");
//   form->control("cmdOk")->on("Click", [&](formkit::Event&) { ... });
//   form->show(formkit::Display::Window);
//   formkit::run();

#include "formkit/Application.h"
#include "formkit/Form.h"
#include "formkit/Result.h"
#include "formkit/Value.h"
