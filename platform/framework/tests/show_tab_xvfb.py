#!/usr/bin/python3
"""Tab and Shift+Tab typed while a framework control's own window has the focus move the form's
focus in `formhost show`: on a virtual X display the test types Tab (Ctl1 to Ctl3), Shift+Tab (back
to Ctl1) and Shift+Tab (to txtNome) through the XTEST extension, then closes the window; the script
reports where the focus ended. Exits 77 (skipped) when Xvfb is not installed."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../host/tests"))
from xvfb_support import arguments, fail, start_formhost, start_xvfb, stop, wait_for_window  # noqa: E402


def main():
    args = arguments()
    try:
        from Xlib import X, XK
        from Xlib import display as xdisplay
        from Xlib.ext import xtest
        from Xlib.protocol import event as xevent
    except ImportError:
        fail("python3-xlib is not installed (./kit setup installs it)")
    for module in args.module or []:
        done = subprocess.run([args.regctl, "register", module], capture_output=True)
        if done.returncode != 0:
            fail(f"regctl register {module}: {done.stderr.decode()}")

    server, display_name = start_xvfb(args.work)
    host = None
    try:
        x = xdisplay.Display(display_name)
        host, out = start_formhost(args.formhost, args.form, args.script, args.work, display_name)
        window = wait_for_window(x, "Framework", ending=True, what=": " + repr(out.lines))
        if not out.read_until(lambda lines: "ready" in lines, 30):
            fail("the script did not get ready: " + repr(out.lines))
        time.sleep(0.5)
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        x.sync()

        def press(name):
            code = x.keysym_to_keycode(XK.string_to_keysym(name))
            xtest.fake_input(x, X.KeyPress, code)
            x.sync()
            xtest.fake_input(x, X.KeyRelease, code)
            x.sync()
            time.sleep(0.2)

        def shift(kind):
            xtest.fake_input(x, kind, x.keysym_to_keycode(XK.string_to_keysym("Shift_L")))
            x.sync()
            time.sleep(0.05)

        press("Tab")
        for _ in range(2):
            shift(X.KeyPress)
            press("Tab")
            shift(X.KeyRelease)
        time.sleep(0.5)

        # Closing the window ends the script's wait; the script then reports the focus.
        protocols = x.intern_atom("WM_PROTOCOLS")
        delete = x.intern_atom("WM_DELETE_WINDOW")
        window.send_event(xevent.ClientMessage(window=window, client_type=protocols,
                                               data=(32, [delete, X.CurrentTime, 0, 0, 0])))
        x.sync()
        out.read_until(lambda lines: False, 30)
        try:
            status = host.wait(30)
        except subprocess.TimeoutExpired:
            fail("formhost did not end when its window was closed: " + repr(out.lines))
        lines = out.lines
        focus = [line for line in lines if line.startswith("focus = ")]
        if focus != ["focus = Ctl1", "focus = txtNome"]:
            fail("the focus went " + repr(focus) + ", not Ctl1 then txtNome: " + repr(lines))
        if status != 0:
            fail(f"formhost exited with {status}: " + open(os.path.join(args.work, "formhost.err")).read())
        print("ok: " + ", ".join(focus))
    finally:
        stop(host, server)


if __name__ == "__main__":
    main()
