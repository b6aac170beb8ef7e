#!/usr/bin/python3
"""Runs capture_vm (the capture component's own code) against vivid in the virtual machine and
checks what came back: the driver list, the negotiated format, the dialogs' sizes and controls, the
bitmap files and the screenshot read by PIL (size, vivid's colour bars in order, not black), and a
recording at 320 x 240 (vivid's 320 x 180), 15 frames a second with sound from snd-dummy's (or snd-aloop's) capture
device read back by ffprobe, and a clean end after vivid's Disconnect button was pressed mid-preview."""
import json
import argparse
import os
import re
import shutil
import subprocess
import sys
import time

from PIL import Image, ImageStat

HERE = os.path.dirname(os.path.abspath(__file__))

# vivid's default pattern, "75% Colorbar", left to right, as (R, G, B) high or low.
BARS = [("white", (1, 1, 1)), ("yellow", (1, 1, 0)), ("cyan", (0, 1, 1)), ("green", (0, 1, 0)),
        ("magenta", (1, 0, 1)), ("red", (1, 0, 0)), ("blue", (0, 0, 1)), ("black", (0, 0, 0))]


def read_report(path):
    lines = open(path, errors="replace").read().splitlines() if os.path.exists(path) else []
    values = {}
    for line in lines:
        key, sep, value = line.partition(": ")
        if sep:
            values.setdefault(key, value)
    return lines, values


def bar_order(image):
    """The bars' colours across the lower part of the image (below vivid's text), or what was seen."""
    rgb = image.convert("RGB")
    width, height = rgb.size
    seen = []
    for index, (name, _) in enumerate(BARS):
        x = (2 * index + 1) * width // 16
        pixel = rgb.getpixel((x, height * 3 // 4))
        seen.append(tuple(1 if channel > 96 else 0 for channel in pixel))
    return seen


def check_image(path, size, failures, bars=True):
    if not os.path.exists(path):
        failures.append("%s missing" % os.path.basename(path))
        return None
    with Image.open(path) as image:
        image.load()
        name = os.path.basename(path)
        if image.size != size:
            failures.append("%s is %s, not %s" % (name, image.size, size))
        rgb = image.convert("RGB")
        colours = rgb.getcolors(maxcolors=1 << 20)
        if colours is not None and len(colours) < 8:
            failures.append("%s has only %d colours" % (name, len(colours)))
        if max(value for _, value in rgb.getextrema()) < 64:
            failures.append("%s is black" % name)
        if bars:
            seen = bar_order(rgb)
            if seen != [rgb_bits for _, rgb_bits in BARS]:
                failures.append("%s: the bars are not vivid's colour bars in order: %s" % (name, seen))
        return sum(ImageStat.Stat(rgb.convert("L")).mean)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--out", required=True)
    options = parser.parse_args()
    shutil.rmtree(options.out, ignore_errors=True)

    started = time.monotonic()
    rc = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "vmrun.py"), "run", "--out", options.out,
                         "--timeout", "170", "--env", "FORMKIT_HOME=/tmp/home",
                         "--data", "/usr/share/alsa:/usr/share/alsa", "--",
                         options.program, "/out"]).returncode
    print("wall time of the machine run: %.1f s" % (time.monotonic() - started))
    if rc == 77:
        print("SKIPPED: QEMU cannot start on this machine")
        return 77
    failures = []
    if rc != 0:
        failures.append("capture_vm exited with %d" % rc)

    console_path = os.path.join(options.out, "console.log")
    console = open(console_path, errors="replace").read() if os.path.exists(console_path) else ""
    failed_modules = [line for line in console.splitlines() if line.startswith("[vm] insmod")]
    if failed_modules:
        failures.append("modules did not load: " + "; ".join(failed_modules))

    lines, report = read_report(os.path.join(options.out, "report.txt"))

    def expect(key, wanted):
        if report.get(key) != wanted:
            failures.append("%s: %r, expected %r" % (key, report.get(key), wanted))

    # The list: vivid's card and kernel version first, the test pattern last.
    drivers = [line.split(": ", 1)[1] for line in lines if re.match(r"driver \d+: ", line)]
    if not drivers or not drivers[0].startswith("vivid") or "| Version " not in drivers[0]:
        failures.append("driver 0 is not vivid with a version: %s" % drivers)
    if not drivers or drivers[-1] != "Formkit test pattern | Version 1.0":
        failures.append("the test pattern is not the last driver: %s" % drivers)

    expect("negotiated format", "YUYV")
    expect("format dialog", "Video Format")
    sizes = report.get("format dialog sizes", "").split("; ")
    if "640 x 480" not in sizes:
        failures.append("the format dialog does not offer 640 x 480: %s" % sizes)
    if not report.get("format dialog answer", "").startswith("1, size now 640x480"):
        failures.append("the format dialog did not set 640x480: %s" % report.get("format dialog answer"))

    controls = [line.split(": ", 1)[1] for line in lines if line.startswith("source control ")]
    for wanted in ("Brightness", "Contrast", "Saturation", "Hue"):
        if not any(label.startswith(wanted + " (") for label in controls):
            failures.append("the source dialog has no %s control: %s" % (wanted, controls))
    expect("source dialog answer", "1")
    expect("brightness now", "200")

    for i in range(3):
        grab = report.get("grab %d" % i, "")
        if not grab.startswith("grabbed 1,") or " 640x480," not in grab or not grab.endswith("saved 1"):
            failures.append("grab %d: %s" % (i, report.get("grab %d" % i)))
    means = [check_image(os.path.join(options.out, "frame_%d.bmp" % i), (640, 480), failures) for i in range(3)]
    bright = check_image(os.path.join(options.out, "frame_bright.bmp"), (640, 480), failures, bars=False)
    if means[0] is not None and bright is not None and not bright > means[0] + 10:
        failures.append("brightness 200 did not brighten the frame: mean %.1f, before %.1f" % (bright, means[0]))
    # The window previews scaled to its 640 x 480: the screenshot shows the bars too.
    check_image(os.path.join(options.out, "preview.png"), (640, 480), failures)

    # The recording: vivid's frames and ALSA's sound in an AVI file ffprobe reads.
    expect("record callbacks", "1 begin, 1 end")
    recording = report.get("record", "")
    if not recording.startswith("1, ended 1"):
        failures.append("the recording did not run to its end: %s" % recording)
    with_sound = recording.endswith("audio 1")
    if not with_sound:
        failures.append("no ALSA capture device was picked: %s" % report.get("sound devices"))
    avi = os.path.join(options.out, "record.avi")
    probe = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-show_streams", "-of", "json", avi],
                           capture_output=True, text=True)
    streams = json.loads(probe.stdout or "{}").get("streams", [])
    if probe.returncode != 0 or probe.stderr.strip():
        failures.append("ffprobe on record.avi: %d %s" % (probe.returncode, probe.stderr.strip()[:300]))
    video = [s for s in streams if s.get("codec_type") == "video"]
    audio = [s for s in streams if s.get("codec_type") == "audio"]
    if len(video) != 1:
        failures.append("record.avi has %d video streams" % len(video))
    else:
        v = video[0]
        size = re.match(r"1, (\d+)x(\d+)$", report.get("record size", ""))
        wanted = (int(size.group(1)), int(size.group(2))) if size else None
        if wanted not in ((320, 240), (320, 180)):
            failures.append("record size: %s" % report.get("record size"))
        if (v.get("width"), v.get("height"), v.get("r_frame_rate")) != (wanted or (0, 0)) + ("15/1",):
            failures.append("record.avi video: %sx%s at %s" % (v.get("width"), v.get("height"), v.get("r_frame_rate")))
        frames = int(v.get("nb_frames", 0))
        read = int(v.get("nb_read_frames", 0))
        # 2 s at 15 a second: 30 slots, give or take the first and last one. Under load TCG drops
        # many of vivid's frames (empty slots), so only some pictures are asked for.
        if not 28 <= frames <= 32 or read < 5:
            failures.append("record.avi video: %d frames, %d with a picture" % (frames, read))
        print("recording: %s, %d frames (%d read)" % (recording, frames, read))
    if with_sound:
        if len(audio) != 1 or not audio[0].get("codec_name", "").startswith("pcm_"):
            failures.append("record.avi audio: %s" % [(a.get("codec_name"), a.get("sample_rate")) for a in audio])
        else:
            print("recording sound: %s at %s Hz from %s" % (audio[0]["codec_name"], audio[0].get("sample_rate"),
                                                             report.get("record sound device")))

    # The camera unplugged mid-preview: one lost report, and no message answers as if connected.
    expect("disconnect pressed", "yes")
    if not report.get("driver lost callback", "").startswith("1 "):
        failures.append("no driver-lost status callback: %s" % report.get("driver lost callback"))
    for message in ("GET_STATUS", "GRAB_FRAME_NOSTOP", "FILE_SAVEDIB", "SET_PREVIEW", "EDIT_COPY",
                    "SET_VIDEOFORMAT", "DLG_VIDEOFORMAT", "DLG_VIDEOSOURCE"):
        expect("after loss " + message, "0")
    expect("after loss dialogs opened", "0")
    if os.path.exists(os.path.join(options.out, "late.bmp")):
        failures.append("a bitmap was saved after the device went away")
    expect("window destroyed", "1")
    expect("exit", "0")

    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print("vivid through the capture component: %s, %s, 4 frames and a screenshot checked by PIL, "
              "clean loss after Disconnect" % (drivers[0], report.get("negotiated format")))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
