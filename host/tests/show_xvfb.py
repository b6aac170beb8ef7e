#!/usr/bin/python3
"""formhost show on a virtual X display: the window has the form's size, and a screenshot of the
display taken with xwd shows the form's pixels in it. Exits 77 (skipped) when Xvfb is not installed."""
import os
import shutil
import subprocess
import time

from xvfb_support import arguments, fail, start_formhost, start_xvfb, stop


def window_geometry(display, title):
    out = subprocess.run(["xwininfo", "-display", display, "-name", title],
                         capture_output=True, text=True)
    if out.returncode != 0:
        return None
    values = {}
    for line in out.stdout.splitlines():
        line = line.strip()
        for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            if line.startswith(key + ":"):
                values[key] = int(line.split(":")[1])
    return values


def main():
    args = arguments()
    for tool in ("xwd", "convert", "xwininfo"):
        if not shutil.which(tool):
            fail(tool + " is not installed (./kit setup installs it)")

    server, display = start_xvfb(args.work)
    host = None
    try:
        host, out = start_formhost(args.formhost, args.form, args.script, args.work, display)
        lines = out.lines
        if lines[0] != 'Form.Caption = "formhost show"':
            fail("unexpected output " + repr(lines))

        # The window appears and is presented within a moment.
        geometry = None
        for _ in range(50):
            geometry = window_geometry(display, "formhost show")
            if geometry:
                break
            time.sleep(0.2)
        if not geometry:
            fail("no window named 'formhost show' on the display")
        time.sleep(1.0)
        if (geometry["Width"], geometry["Height"]) not in ((400, 266), (400, 267)):
            fail(f"window is {geometry['Width']} x {geometry['Height']}, the form is 400 x 266 pixels")

        xwd_path = os.path.join(args.work, "root.xwd")
        png_path = os.path.join(args.work, "root.png")
        with open(xwd_path, "wb") as out:
            subprocess.run(["xwd", "-root", "-silent", "-display", display], stdout=out, check=True)
        subprocess.run(["convert", xwd_path, png_path], check=True)

        from PIL import Image
        with Image.open(png_path) as image:
            shot = image.convert("RGB")
        left, top = geometry["Absolute upper-left X"], geometry["Absolute upper-left Y"]
        width, height = geometry["Width"], geometry["Height"]
        form_colour = (0x00, 0x80, 0xFF)  # BackColor &H00FF8000& is blue 255, green 128, red 0
        inside = sum(1 for y in range(top, top + height) for x in range(left, left + width)
                     if shot.getpixel((x, y)) == form_colour)
        outside = sum(1 for y in range(0, shot.height, 4) for x in range(0, shot.width, 4)
                      if not (left <= x < left + width and top <= y < top + height)
                      and shot.getpixel((x, y)) == form_colour)
        if inside < width * height // 3:
            fail(f"only {inside} pixels of the form's colour inside the window of {width} x {height}")
        if outside:
            fail(f"{outside} pixels of the form's colour outside the window")
        print(f"ok: window {width} x {height} at {left},{top}, {inside} form pixels")
    finally:
        stop(host, server)

if __name__ == "__main__":
    main()
