#!/usr/bin/python3
"""Runs one formhost script test: formhost on a form and a script, then compares standard output
with SCRIPT.out (and the exit status, and any files the script writes) as the script's `#!` lines
ask:

  #! form FILE|new        the form (relative to the script), `new` by default
  #! stdin                the script comes on standard input
  #! status N             the expected exit status (0 by default)
  #! stderr TEXT          standard error contains TEXT
  #! same OUT FILE        OUT (written in the work directory) is byte-identical to FILE
  #! png OUT W H          OUT is a W x H PNG that PIL decodes
  #! pixel OUT X Y RRGGBB the pixel at X, Y of OUT has that colour
  #! register             the test control modules are registered first (in $FORMKIT_HOME)
  #! regctl ARGS...        regctl runs with ARGS (words split as a shell would) before formhost,
                           for example `#! regctl set "Control Panel\\International" sDecimal .`
  #! command new          formhost runs as `formhost new --script FILE` instead of `run FORM`
  #! argv WORDS...         formhost runs with these arguments instead; {script} is the script's
                           path, {dir} its folder, {form} the form's
  #! signal TERM|INT [S]   once formhost has printed a line `ready` (or after S seconds), it is sent
                           the signal and must end within 5 seconds (its script would wait far longer)
  #! env NAME=VALUE        formhost runs with this variable set (tests run without a display)
  #! check ARGS...         after the other checks, ARGS run in the work directory as a checker of
                           the files the script wrote (words split as a shell would; {dir} is the
                           script's folder, {work} the work directory); it must exit 0
"""
import argparse
import os
import shlex
import shutil
import signal
import subprocess
import sys
import threading
import time


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def check_png(path, width, height):
    from PIL import Image
    with Image.open(path) as image:
        image.load()
        if image.format != "PNG":
            fail(f"{path} is {image.format}, not PNG")
        if image.size != (width, height):
            fail(f"{path} is {image.size[0]} x {image.size[1]}, expected {width} x {height}")


def check_pixel(path, x, y, colour):
    from PIL import Image
    with Image.open(path) as image:
        actual = image.convert("RGB").getpixel((x, y))
    expected = tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))
    if actual != expected:
        fail(f"{path} pixel {x},{y} is {'%02X%02X%02X' % actual}, expected {colour}")


EXTRA_ENV = {}


def headless_env():
    """The environment without a display: the script tests run headless, `show` too."""
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    env.update(EXTRA_ENV)
    return env


def run_and_signal(command, work, stdin, signum, delay):
    """Runs formhost, sends it the signal once it printed `ready`, and returns its status and output."""
    host = subprocess.Popen(command, cwd=work, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=headless_env())
    err_chunks = []
    reader = threading.Thread(target=lambda: err_chunks.append(host.stderr.read()))
    reader.start()
    lines = []
    if delay is not None:
        time.sleep(delay)
        if host.poll() is not None:
            host.wait()
            reader.join()
            fail(f"formhost ended within {delay} s: " + host.stdout.read().decode() + b"".join(err_chunks).decode())
    else:
        for raw in host.stdout:
            lines.append(raw)
            if raw.rstrip(b"\n") == b"ready":
                break
        else:
            host.wait()
            reader.join()
            fail("formhost ended before it printed ready: " + b"".join(lines).decode() + b"".join(err_chunks).decode())
    host.send_signal(signum)
    sent = time.monotonic()
    try:
        host.wait(5)
    except subprocess.TimeoutExpired:
        host.kill()
        host.wait()
        fail(f"formhost still ran 5 seconds after {signal.Signals(signum).name}")
    elapsed = time.monotonic() - sent
    rest = host.stdout.read()
    reader.join()
    if elapsed > 5:
        fail(f"formhost took {elapsed:.1f} s to end after {signal.Signals(signum).name}")
    out = (b"".join(lines) + rest).decode("utf-8", "replace")
    return host.returncode, out, b"".join(err_chunks).decode("utf-8", "replace")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--formhost", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--regctl")
    parser.add_argument("--module", action="append", default=[])
    parser.add_argument("script")
    args = parser.parse_args()

    script = os.path.abspath(args.script)
    here = os.path.dirname(script)
    base = os.path.splitext(script)[0]
    directives = []
    with open(script, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#! regctl "):
                directives.append(["regctl"] + shlex.split(line[len("#! regctl "):]))
            elif line.startswith("#! check "):
                directives.append(["check"] + shlex.split(line[len("#! check "):]))
            elif line.startswith("#! "):
                directives.append(line[3:].split())
    form = "new"
    status = 0
    use_stdin = False
    new_command = False
    for d in directives:
        if d[0] == "command":
            if d[1:] != ["new"]:
                fail("unknown command directive " + " ".join(d[1:]))
            new_command = True
        elif d[0] == "form":
            form = d[1] if d[1] == "new" else os.path.join(here, d[1])
        elif d[0] == "status":
            status = int(d[1])
        elif d[0] == "stdin":
            use_stdin = True

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    if any(d[0] == "register" for d in directives):
        if not args.regctl:
            fail("the script needs the test control modules, which are not built")
        for module in args.module:
            done = subprocess.run([args.regctl, "register", module], capture_output=True)
            if done.returncode != 0:
                fail(f"regctl register {module}: {done.stderr.decode()}")
    for d in directives:
        if d[0] == "regctl":
            if not args.regctl:
                fail("the script needs regctl, which is not built")
            done = subprocess.run([args.regctl] + d[1:], capture_output=True)
            if done.returncode != 0:
                fail(f"regctl {' '.join(d[1:])}: {done.stderr.decode()}")
    command = [args.formhost, "new"] if new_command else [args.formhost, "run", form]
    stdin = subprocess.DEVNULL
    if use_stdin:
        stdin = open(script, "rb")
    else:
        command += ["--script", script]
    for d in directives:
        if d[0] == "argv":
            values = {"script": script, "dir": here, "form": form}
            command = [args.formhost] + [word.format(**values) for word in d[1:]]
    for d in directives:
        if d[0] == "env":
            name, _, value = d[1].partition("=")
            EXTRA_ENV[name] = value
    stop = next((d[1:] for d in directives if d[0] == "signal"), None)
    if stop:
        delay = float(stop[1]) if len(stop) > 1 else None
        returncode, out, err = run_and_signal(command, args.work, stdin, getattr(signal, "SIG" + stop[0]), delay)
    else:
        result = subprocess.run(command, cwd=args.work, stdin=stdin, capture_output=True, timeout=240,
                                env=headless_env())
        returncode = result.returncode
        out = result.stdout.decode("utf-8", "replace")
        err = result.stderr.decode("utf-8", "replace")
    with open(base + ".out", encoding="utf-8") as f:
        expected = f.read()
    if out != expected:
        import difflib
        print("".join(difflib.unified_diff(expected.splitlines(True), out.splitlines(True),
                                           "expected", "actual")))
        print("stderr:\n" + err)
        fail("standard output differs")
    if returncode != status:
        print("stderr:\n" + err)
        fail(f"exit status {returncode}, expected {status}")
    for d in directives:
        if d[0] == "stderr":
            text = " ".join(d[1:])
            if text not in err:
                fail(f"standard error lacks {text!r}: {err!r}")
        elif d[0] == "same":
            with open(os.path.join(args.work, d[1]), "rb") as a, open(os.path.join(here, d[2]), "rb") as b:
                if a.read() != b.read():
                    fail(f"{d[1]} differs from {d[2]}")
        elif d[0] == "png":
            check_png(os.path.join(args.work, d[1]), int(d[2]), int(d[3]))
        elif d[0] == "pixel":
            check_pixel(os.path.join(args.work, d[1]), int(d[2]), int(d[3]), d[4].upper())
    for d in directives:
        if d[0] == "check":
            values = {"dir": here, "work": os.path.abspath(args.work)}
            done = subprocess.run([word.format(**values) for word in d[1:]], cwd=args.work, capture_output=True)
            if done.returncode != 0:
                fail(f"check {' '.join(d[1:])}: {done.stdout.decode()}{done.stderr.decode()}")
    print("ok")


if __name__ == "__main__":
    main()
