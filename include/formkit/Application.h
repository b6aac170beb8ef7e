#pragma once

#include "formkit/Export.h"
#include "formkit/Result.h"
#include "formkit/Value.h"

#include <chrono>

namespace formkit {

struct StartOptions {
    // Registers the installed kit's control modules (PREFIX/lib/formkit) in the registry of
    // $FORMKIT_HOME when the registry does not name them yet, so that a program of an installed
    // kit finds its controls on first use.
    bool register_installed_modules = true;
};

// Starts the platform for this process: the regional conversions, the registry, the installed
// modules. Call it once, on the thread that will create the forms and run the loop, before anything
// else of the kit; calling it again does nothing.
FORMKIT_API Status start(const StartOptions& options = {});

// Runs the message loop until quit() is called or no form is shown any more (the last window was
// closed or the last form unloaded). Headless forms take part in it as windowed ones do.
FORMKIT_API Status run();
// Ends run() after the message being handled; safe to call from an event handler.
FORMKIT_API void quit();
// Handles the pending messages once.
FORMKIT_API void do_events();
// Runs the message loop for a while (timers, posted messages, the real windows).
FORMKIT_API void wait(std::chrono::milliseconds duration);

} // namespace formkit
