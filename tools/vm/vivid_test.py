#!/usr/bin/python3
"""Runs vivid_grab in the virtual machine and checks what it brought back: the card and driver,
three 320x240 RGB frames that PIL reads, and ENODEV after vivid's Disconnect button."""
import argparse
import os
import shutil
import subprocess
import sys
import time

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--out", required=True)
    options = parser.parse_args()
    shutil.rmtree(options.out, ignore_errors=True)

    started = time.monotonic()
    rc = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "vmrun.py"), "run", "--out", options.out,
                         "--timeout", "170", "--", options.program]).returncode
    print("wall time of the machine run: %.1f s" % (time.monotonic() - started))
    if rc == 77:
        print("SKIPPED: QEMU cannot start on this machine")
        return 77
    failures = []
    if rc != 0:
        failures.append("vivid_grab exited with %d" % rc)

    console_path = os.path.join(options.out, "console.log")
    console = open(console_path).read() if os.path.exists(console_path) else ""
    failed_modules = [line for line in console.splitlines() if line.startswith("[vm] insmod")]
    if failed_modules:
        failures.append("modules did not load: " + "; ".join(failed_modules))

    result_path = os.path.join(options.out, "result.txt")
    result = open(result_path).read() if os.path.exists(result_path) else ""
    if "driver: vivid" not in result:
        failures.append("QUERYCAP did not name the vivid driver")
    if "after disconnect: ENODEV" not in result:
        failures.append("the device did not answer ENODEV after Disconnect")

    frames = []
    for i in range(3):
        path = os.path.join(options.out, "frame%d.ppm" % i)
        if not os.path.exists(path):
            failures.append("frame%d.ppm missing" % i)
            continue
        with Image.open(path) as image:
            image.load()
            if image.size != (320, 240) or image.mode != "RGB":
                failures.append("frame%d.ppm is %s %s" % (i, image.size, image.mode))
            # vivid's test pattern has colour bars: many colours, the full range of each channel.
            colours = image.getcolors(maxcolors=1 << 16)
            if colours is not None and len(colours) < 8:
                failures.append("frame%d.ppm has only %d colours" % (i, len(colours)))
            frames.append(image.tobytes())

    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print("vivid: 3 frames of 320x240 checked by PIL, ENODEV after Disconnect")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
