#!/usr/bin/python3
"""A person's input reaches a form of windowless controls in `formhost show`: on a virtual X display
the test clicks into a text box of the shown form, types "abc" and double-clicks a label through the
XTEST extension, then closes the window; the script, whose `wait` the closing ends, reports the
text, and the events printed meanwhile show the focus moving, the key strokes and the double click.
Exits 77 (skipped) when Xvfb is not installed."""
import os
import subprocess
import time

from xvfb_support import arguments, fail, origin_of, start_formhost, start_xvfb, stop, wait_for_window

TITLE = "formhost show input"


def main():
    args = arguments()
    try:
        from Xlib import X, XK
        from Xlib import display as xdisplay
        from Xlib.ext import xtest
        from Xlib.protocol import event as xevent
    except ImportError:
        fail("python3-xlib is not installed (./kit setup installs it)")

    server, display_name = start_xvfb(args.work)
    host = None
    try:
        x = xdisplay.Display(display_name)
        host, out = start_formhost(args.formhost, args.form, args.script, args.work, display_name)
        root = x.screen().root
        window = wait_for_window(x, TITLE)
        time.sleep(0.5)
        left, top = origin_of(window, root)

        def move(px, py):
            xtest.fake_input(x, X.MotionNotify, x=left + px, y=top + py)
            x.sync()
            time.sleep(0.1)

        def button(kind):
            xtest.fake_input(x, kind, 1)
            x.sync()
            time.sleep(0.05)

        def key(character):
            code = x.keysym_to_keycode(XK.string_to_keysym(character))
            xtest.fake_input(x, X.KeyPress, code)
            x.sync()
            xtest.fake_input(x, X.KeyRelease, code)
            x.sync()
            time.sleep(0.1)

        # Text2 lies at pixels (16, 80) - (176, 100) of the form, the label at (16, 160) - (136, 180).
        move(96, 90)
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        x.sync()
        button(X.ButtonPress)
        button(X.ButtonRelease)
        for character in "abc":
            key(character)
        move(76, 170)
        for _ in range(2):
            button(X.ButtonPress)
            button(X.ButtonRelease)
        if not out.read_until(lambda lines: "event lblAlvo.DblClick()" in lines, 30):
            fail("the input did not arrive: " + repr(out.lines))

        # Closing the window ends the script's wait; the script then reports what arrived.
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
        events = [line for line in lines if line.startswith("event ")]
        expected = ["event Text2.GotFocus()", "event Text2.Click()",
                    "event Text2.KeyPress(97)", "event Text2.KeyPress(98)", "event Text2.KeyPress(99)",
                    "event lblAlvo.Click()", "event lblAlvo.DblClick()"]
        positions = [events.index(e) if e in events else -1 for e in expected]
        if -1 in positions or positions != sorted(positions):
            fail("events " + repr(events) + " lack, or have out of order, " + repr(expected))
        if events.count("event lblAlvo.Click()") != 1:
            fail("a double click is one click and one double click: " + repr(events))
        for line in ('Text2.Text = "abc"', 'Text1.Text = ""', "focus = Text2"):
            if line not in lines:
                fail(f"{line!r} not in {lines!r}")
        if status != 0:
            fail(f"formhost exited with {status}: " + open(os.path.join(args.work, "formhost.err")).read())
        print("ok: " + ", ".join(lines[-3:]))
    finally:
        stop(host, server)

if __name__ == "__main__":
    main()
