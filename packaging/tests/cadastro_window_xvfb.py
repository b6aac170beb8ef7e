#!/usr/bin/python3
"""The cadastro example from the install prefix in a real window on a virtual X display: the form's
window appears with the form's size, a person's key strokes (XTEST) fill in the fields and press OK
with the space bar, the record reaches the CSV file, and closing the window ends the program with 0.
Exits 77 (skipped) when Xvfb is not installed.

  cadastro_window_xvfb.py PREFIX SOURCE WORK"""
import csv
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(sys.argv[2], "host", "tests"))
from xvfb_support import fail, skip_without_xvfb, start_xvfb, stop  # noqa: E402

TITLE = "Cadastro"


def find_window(root, title):
    for child in root.query_tree().children:
        try:
            if child.get_wm_name() == title:
                return child
        except Exception:
            pass
        found = find_window(child, title)
        if found:
            return found
    return None


def main():
    prefix, source, work = sys.argv[1:4]
    skip_without_xvfb()
    try:
        from Xlib import X, XK
        from Xlib import display as xdisplay
        from Xlib.ext import xtest
        from Xlib.protocol import event as xevent
    except ImportError:
        fail("python3-xlib is not installed (./kit setup installs it)")

    server, display_name = start_xvfb(work)
    program = None
    try:
        build = os.path.join(work, "build")
        for cmd in (["cmake", "-S", os.path.join(source, "examples/cadastro"), "-B", build, "-G", "Ninja",
                     "-DCMAKE_PREFIX_PATH=" + prefix],
                    ["cmake", "--build", build]):
            if subprocess.run(cmd, capture_output=True).returncode != 0:
                fail("building the example failed: " + " ".join(cmd))
        csv_path = os.path.join(work, "cadastros.csv")
        env = dict(os.environ, DISPLAY=display_name, SDL_VIDEODRIVER="x11",
                   FORMKIT_HOME=os.path.join(work, "home"))
        env.pop("LD_LIBRARY_PATH", None)
        errors = open(os.path.join(work, "cadastro.err"), "w")
        program = subprocess.Popen([os.path.join(build, "cadastro"), "--csv", csv_path], cwd=work, env=env,
                                   stdout=errors, stderr=errors)

        x = xdisplay.Display(display_name)
        root = x.screen().root
        window = None
        for _ in range(200):
            window = find_window(root, TITLE)
            if window and window.get_attributes().map_state == X.IsViewable:
                break
            if program.poll() is not None:
                fail("cadastro ended: " + open(os.path.join(work, "cadastro.err")).read())
            time.sleep(0.1)
        if not window:
            fail("no window named " + repr(TITLE))
        geometry = window.get_geometry()
        # 6600 x 4500 twips at 15 twips a pixel.
        if geometry.width != 440 or geometry.height not in (300, 299):
            fail(f"the window is {geometry.width} x {geometry.height}")
        time.sleep(0.5)
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        x.sync()

        def key(name, shift=False):
            code = x.keysym_to_keycode(XK.string_to_keysym(name))
            shift_code = x.keysym_to_keycode(XK.string_to_keysym("Shift_L"))
            if shift:
                xtest.fake_input(x, X.KeyPress, shift_code)
            xtest.fake_input(x, X.KeyPress, code)
            x.sync()
            xtest.fake_input(x, X.KeyRelease, code)
            if shift:
                xtest.fake_input(x, X.KeyRelease, shift_code)
            x.sync()
            time.sleep(0.05)

        names = {" ": "space", ",": "comma"}
        for field in ("ana lima", "11144477735", "01310100", "25121990", "1234,5"):
            for character in field:
                key(names.get(character, character))
            key("Tab")
        key("space")  # OK has the focus now

        rows = []
        for _ in range(100):
            if os.path.exists(csv_path):
                with open(csv_path, newline="", encoding="utf-8") as f:
                    rows = list(csv.reader(f))
                if len(rows) == 2:
                    break
            time.sleep(0.1)
        expected = [["nome", "cpf", "cep", "nascimento", "salario"],
                    ["Ana Lima", "111.444.777-35", "01.310-100", "25/12/1990", "1.234,50"]]
        if rows != expected:
            fail(f"the CSV holds {rows}, expected {expected}")

        protocols = x.intern_atom("WM_PROTOCOLS")
        delete = x.intern_atom("WM_DELETE_WINDOW")
        window.send_event(xevent.ClientMessage(window=window, client_type=protocols,
                                               data=(32, [delete, X.CurrentTime, 0, 0, 0])))
        x.sync()
        try:
            status = program.wait(30)
        except subprocess.TimeoutExpired:
            fail("cadastro did not end when its window was closed")
        if status != 0:
            fail(f"cadastro exited with {status}: " + open(os.path.join(work, "cadastro.err")).read())
        print("ok")
    finally:
        stop(program, server)


if __name__ == "__main__":
    main()
