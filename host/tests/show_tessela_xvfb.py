#!/usr/bin/python3
"""Modal windows in `formhost show`, driven by real input on a virtual X display: on the Tessela
demonstration form a wrong CPF and Enter bring up the "ATENÇÃO" message box, which a screenshot of
the display shows over the form; Enter closes it and the focus stays in the field (a Backspace
then edits it). The calendar button opens the calendar, which the display shows below the field,
and a click on a day writes that date into the field. Exits 77 (skipped) when Xvfb is not
installed."""
import os
import shutil
import subprocess
import time

from xvfb_support import arguments, fail, origin_of, start_formhost, start_xvfb, stop, wait_for_window

TITLE = "formkit: Tessela txt"
CAPTION_BLUE = (10, 36, 106)  # the active caption of a message box
CALENDAR_ORANGE = (255, 128, 0)  # the calendar's title bar


def grab(display, work, name):
    """The whole X display as a PIL image, also kept as WORK/NAME.png to look at."""
    from PIL import Image
    xwd_path = os.path.join(work, name + ".xwd")
    png_path = os.path.join(work, name + ".png")
    with open(xwd_path, "wb") as out:
        subprocess.run(["xwd", "-root", "-silent", "-display", display], stdout=out, check=True)
    subprocess.run(["convert", xwd_path, png_path], check=True)
    return Image.open(png_path).convert("RGB")


def pixels_of(image, colour, box):
    left, top, right, bottom = box
    found = []
    for y in range(max(0, top), min(image.height, bottom)):
        for x in range(max(0, left), min(image.width, right)):
            if image.getpixel((x, y)) == colour:
                found.append((x, y))
    return found


def main():
    args = arguments()
    for tool in ("xwd", "convert"):
        if not shutil.which(tool):
            fail(tool + " is not installed (./kit setup installs it)")
    try:
        from Xlib import X, XK
        from Xlib import display as xdisplay
        from Xlib.ext import xtest
        from Xlib.protocol import event as xevent
    except ImportError:
        fail("python3-xlib is not installed (./kit setup installs it)")
    if args.regctl:
        for module in args.module or []:
            done = subprocess.run([args.regctl, "register", module], capture_output=True)
            if done.returncode != 0:
                fail(f"regctl register {module}: {done.stderr.decode()}")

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

        def click(px, py):
            move(px, py)
            for kind in (X.ButtonPress, X.ButtonRelease):
                xtest.fake_input(x, kind, 1)
                x.sync()
                time.sleep(0.05)
            time.sleep(0.3)

        def key(name):
            code = x.keysym_to_keycode(XK.string_to_keysym(name))
            xtest.fake_input(x, X.KeyPress, code)
            x.sync()
            xtest.fake_input(x, X.KeyRelease, code)
            x.sync()
            time.sleep(0.1)

        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        x.sync()
        # The CPF field lies at pixels (100, 44) - (300, 64) of the form (form at the desktop's corner).
        click(150, 54)
        for digit in "12345678900":
            key(digit)
        key("Return")
        time.sleep(1.0)
        window_box = (left, top, left + window.get_geometry().width, top + window.get_geometry().height)
        open_shot = grab(display_name, args.work, "msgbox")
        key("Return")
        time.sleep(1.5)
        closed_shot = grab(display_name, args.work, "msgbox_closed")
        # The box's caption bar (the text boxes' borders have its colour too, hence the difference).
        opened = len(pixels_of(open_shot, CAPTION_BLUE, window_box))
        closed = len(pixels_of(closed_shot, CAPTION_BLUE, window_box))
        if opened - closed < 1000:
            fail(f"no message box seen in the window ({opened} against {closed} caption pixels): see "
                 + os.path.join(args.work, "msgbox.png") + " and msgbox_closed.png")
        # The focus stayed in the field: Backspace edits it.
        cpf_field = (left + 100, top + 44, left + 300, top + 64)
        key("BackSpace")
        time.sleep(1.0)
        edited = grab(display_name, args.work, "edited")
        if edited.crop(cpf_field).tobytes() == closed_shot.crop(cpf_field).tobytes():
            fail("Backspace did not edit the CPF field after the message box: see " +
                 os.path.join(args.work, "edited.png"))

        # A valid number (123.456.789-09), so that the field can be left.
        key("9")

        # The date field at (100, 156) - (300, 176); its calendar button at the right edge.
        date_field = (left + 100, top + 156, left + 280, top + 176)
        click(150, 166)
        for digit in "15032004":
            key(digit)
        time.sleep(0.5)
        typed = grab(display_name, args.work, "typed")
        click(292, 166)
        time.sleep(1.0)
        shot = grab(display_name, args.work, "calendar")
        below = (left, top + 170, left + 1024, top + 768)
        orange = pixels_of(shot, CALENDAR_ORANGE, below)
        if len(orange) < 500:
            fail("no calendar below the date field: see " + os.path.join(args.work, "calendar.png"))
        cal_left = min(p[0] for p in orange) - left
        cal_top = min(p[1] for p in orange) - top
        # Day 22 of March 2004: the second column of the fourth row of days.
        click(cal_left + 37, cal_top + 139)
        time.sleep(1.0)
        picked = grab(display_name, args.work, "picked")
        if pixels_of(picked, CALENDAR_ORANGE, below):
            fail("the calendar stayed open after the click: see " + os.path.join(args.work, "picked.png"))
        if picked.crop(date_field).tobytes() == typed.crop(date_field).tobytes():
            fail("the click on a day did not change the date: see " + os.path.join(args.work, "picked.png"))

        protocols = x.intern_atom("WM_PROTOCOLS")
        delete = x.intern_atom("WM_DELETE_WINDOW")
        window.send_event(xevent.ClientMessage(window=window, client_type=protocols,
                                               data=(32, [delete, X.CurrentTime, 0, 0, 0])))
        x.sync()
        try:
            status = host.wait(30)
        except subprocess.TimeoutExpired:
            fail("formhost did not end when its window was closed: " + repr(out.lines))
        if status != 0:
            fail(f"formhost exited with {status}: " + open(os.path.join(args.work, "formhost.err")).read())
        print(f"ok: message box seen ({opened - closed} caption pixels) and closed by Enter, calendar at "
              f"{cal_left},{cal_top} closed by a day's click")
    finally:
        stop(host, server)


if __name__ == "__main__":
    main()
