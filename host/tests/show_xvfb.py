#!/usr/bin/python3
"""formhost show on a virtual X display: the window has the form's size, and a screenshot of the
display taken with xwd shows the form's pixels in it. Exits 77 (skipped) when Xvfb is not installed."""
import argparse
import os
import select
import shutil
import signal
import subprocess
import sys
import time

SKIP = 77


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def start_xvfb_once(work):
    """One try: the server and its display, or None when it did not come up answering."""
    # -displayfd lets the server pick a free display and tell us its number; -noreset keeps it from
    # resetting (and dropping clients) when the last client of a check disconnects.
    read_end, write_end = os.pipe()
    log = open(os.path.join(work, "xvfb.log"), "a")
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp", "-noreset"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=log)
    log.close()
    os.close(write_end)
    number = b""
    deadline = time.time() + 30
    while not number.endswith(b"\n") and time.time() < deadline:
        ready, _, _ = select.select([read_end], [], [], 1)
        if ready:
            chunk = os.read(read_end, 64)
            if not chunk:
                break
            number += chunk
    os.close(read_end)
    number = number.decode().strip()
    if not number.isdigit():
        server.kill()
        server.wait()
        return None
    display = ":" + number
    # The number is reported before the server is sure to serve clients (servers started at the
    # same moment by other tests may still contend for it): wait until a client is served.
    deadline = time.time() + 10
    while time.time() < deadline and server.poll() is None:
        probe = subprocess.run(["xdpyinfo", "-display", display], capture_output=True)
        if probe.returncode == 0:
            return server, display
        time.sleep(0.1)
    server.kill()
    server.wait()
    return None


def start_xvfb(work):
    for _ in range(5):
        started = start_xvfb_once(work)
        if started:
            return started
        time.sleep(0.5)
    fail("Xvfb did not start a display that answers: " + open(os.path.join(work, "xvfb.log")).read())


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
    parser = argparse.ArgumentParser()
    parser.add_argument("--formhost", required=True)
    parser.add_argument("--form", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()

    if not shutil.which("Xvfb"):
        print("Xvfb is not installed")
        sys.exit(SKIP)
    for tool in ("xwd", "convert", "xwininfo", "xdpyinfo"):
        if not shutil.which(tool):
            fail(tool + " is not installed (./kit setup installs it)")

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    server, display = start_xvfb(args.work)
    host = None
    try:
        env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11")
        host = subprocess.Popen([args.formhost, "show", args.form, "--script", args.script],
                                cwd=args.work, env=env, stdout=subprocess.PIPE,
                                stderr=open(os.path.join(args.work, "formhost.err"), "w"))
        # Reads the raw pipe: a buffered readline could hold "ready" in its buffer while select
        # waits on the empty pipe.
        deadline = time.time() + 60
        lines = []
        pending = b""
        fd = host.stdout.fileno()
        while time.time() < deadline and "ready" not in lines:
            ready, _, _ = select.select([fd], [], [], 1)
            if not ready:
                continue
            chunk = os.read(fd, 4096)
            if not chunk:
                break
            pending += chunk
            *complete, pending = pending.split(b"\n")
            lines.extend(line.decode().rstrip("\r") for line in complete)
        if "ready" not in lines:
            fail("formhost did not reach the wait: " + repr(lines) + " " +
                 open(os.path.join(args.work, "formhost.err")).read())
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
