#!/usr/bin/python3
"""A person's input reaches a form of windowless controls in `formhost show`: on a virtual X display
the test clicks into a text box of the shown form, types "abc" and double-clicks a label through the
XTEST extension, then closes the window; the script, whose `wait` the closing ends, reports the
text, and the events printed meanwhile show the focus moving, the key strokes and the double click.
Exits 77 (skipped) when Xvfb is not installed."""
import argparse
import os
import select
import shutil
import signal
import subprocess
import sys
import time

SKIP = 77
TITLE = "formhost show input"


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def start_xvfb(work):
    """A virtual display that accepts clients, and a connection to it. -displayfd lets the server
    pick a free display; one that dies at once (another server took the number) is started again."""
    from Xlib import display as xdisplay
    for _ in range(5):
        read_end, write_end = os.pipe()
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                                   "-nolisten", "tcp"],
                                  pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                  stderr=open(os.path.join(work, "xvfb.log"), "a"))
        os.close(write_end)
        ready, _, _ = select.select([read_end], [], [], 60)
        number = os.read(read_end, 64).decode().strip() if ready else ""
        os.close(read_end)
        deadline = time.time() + 10
        while number.isdigit() and server.poll() is None and time.time() < deadline:
            try:
                return server, ":" + number, xdisplay.Display(":" + number)
            except Exception:
                time.sleep(0.2)
        server.kill()
        server.wait()
    fail("Xvfb did not start: " + open(os.path.join(work, "xvfb.log")).read())


class Output:
    """formhost's standard output, read from the raw pipe as lines arrive."""

    def __init__(self, stream):
        self.fd = stream.fileno()
        self.lines = []
        self.pending = b""
        self.closed = False

    def read_until(self, done, seconds):
        deadline = time.time() + seconds
        while not done(self.lines) and not self.closed and time.time() < deadline:
            ready, _, _ = select.select([self.fd], [], [], 0.5)
            if not ready:
                continue
            chunk = os.read(self.fd, 4096)
            if not chunk:
                self.closed = True
                break
            self.pending += chunk
            *complete, self.pending = self.pending.split(b"\n")
            self.lines.extend(line.decode("utf-8", "replace").rstrip("\r") for line in complete)
        return done(self.lines)


def find_window(display, root, title):
    for child in root.query_tree().children:
        try:
            if child.get_wm_name() == title:
                return child
        except Exception:
            pass
        found = find_window(display, child, title)
        if found:
            return found
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--formhost", required=True)
    parser.add_argument("--form", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()

    if not shutil.which("Xvfb"):
        print("Xvfb is not installed")
        sys.exit(SKIP)
    try:
        from Xlib import X, XK
        from Xlib.ext import xtest
        from Xlib.protocol import event as xevent
    except ImportError:
        fail("python3-xlib is not installed (./kit setup installs it)")

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    server, display_name, x = start_xvfb(args.work)
    host = None
    try:
        env = dict(os.environ, DISPLAY=display_name, SDL_VIDEODRIVER="x11")
        host = subprocess.Popen([args.formhost, "show", args.form, "--script", args.script],
                                cwd=args.work, env=env, stdout=subprocess.PIPE,
                                stderr=open(os.path.join(args.work, "formhost.err"), "w"))
        out = Output(host.stdout)
        if not out.read_until(lambda lines: "ready" in lines, 60):
            fail("formhost did not reach the wait: " + repr(out.lines) + " " +
                 open(os.path.join(args.work, "formhost.err")).read())

        if "running without a window" in open(os.path.join(args.work, "formhost.err")).read():
            fail("formhost found no display: " + open(os.path.join(args.work, "formhost.err")).read())
        root = x.screen().root
        window = None
        for _ in range(100):
            window = find_window(x, root, TITLE)
            if window and window.get_attributes().map_state == X.IsViewable:
                break
            time.sleep(0.1)
        if not window:
            fail("no window named " + repr(TITLE))
        time.sleep(0.5)
        origin = window.translate_coords(root, 0, 0)
        left, top = -origin.x, -origin.y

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
        if host and host.poll() is None:
            host.send_signal(signal.SIGTERM)
            try:
                host.wait(10)
            except subprocess.TimeoutExpired:
                host.kill()
        server.terminate()
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()


if __name__ == "__main__":
    main()
