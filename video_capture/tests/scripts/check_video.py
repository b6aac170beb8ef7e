#!/usr/bin/python3
"""Checks the pictures and files the Lumora scripts write, with independent readers (PIL, ffprobe).

  check_video.py centred PNG          a 320 x 240 control showing a 160 x 120 video unscaled:
                                      black all round, the video in the middle
  check_video.py filled PNG           the video scaled to the whole control: no black surround
  check_video.py avi FILE RATE LO HI  the AVI's video stream runs at exactly RATE (ffprobe's
                                      r_frame_rate) and has LO to HI frames
"""
import json
import subprocess
import sys

from PIL import Image


def fail(message):
    print(message)
    sys.exit(1)


def share_not_black(image, box):
    pixels = [image.getpixel((x, y)) for x in range(box[0], box[2]) for y in range(box[1], box[3])]
    return sum(1 for p in pixels if p != (0, 0, 0)) / len(pixels)


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode in ("centred", "filled"):
        image = Image.open(path).convert("RGB")
        if image.size != (320, 240):
            fail(f"{path} is {image.size}")
        # The four bands around the 160 x 120 middle.
        bands = [(0, 0, 320, 60), (0, 180, 320, 240), (0, 60, 80, 180), (240, 60, 320, 180)]
        surround = min(share_not_black(image, b) for b in bands)
        middle = share_not_black(image, (80, 60, 240, 180))
        if middle < 0.5:
            fail(f"{path}: the middle is {middle:.0%} video")
        if mode == "centred" and max(share_not_black(image, b) for b in bands) != 0:
            fail(f"{path}: the surround is not black")
        if mode == "filled" and surround < 0.25:
            fail(f"{path}: the video does not fill the control ({surround:.0%} of a band)")
    elif mode == "avi":
        rate, low, high = sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
        done = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames",
                               "-show_entries", "stream=r_frame_rate,nb_read_frames,width,height",
                               "-of", "json", path], capture_output=True, text=True)
        if done.returncode != 0:
            fail(f"ffprobe {path}: {done.stderr}")
        stream = json.loads(done.stdout)["streams"][0]
        if stream["r_frame_rate"] != rate:
            fail(f"{path}: rate {stream['r_frame_rate']}, expected {rate}")
        if not low <= int(stream["nb_read_frames"]) <= high:
            fail(f"{path}: {stream['nb_read_frames']} frames, expected {low} to {high}")
        if (stream["width"], stream["height"]) != (160, 120):
            fail(f"{path}: {stream['width']} x {stream['height']}")
    else:
        fail("unknown mode " + mode)


if __name__ == "__main__":
    main()
