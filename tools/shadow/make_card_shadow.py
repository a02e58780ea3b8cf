#!/usr/bin/env python3
"""Writes the resting shadow of a poster card as a nine-patch PNG: the same edge profile as the
rounded-box shader (widgets/shaders/roundedbox.frag) for a box of radius 10 and blur 14 in the
theme's shadow colour (black at 0x66), so cards at rest draw a texture instead of running the
shader over every pixel of the shadow each frame.

    tools/shadow/make_card_shadow.py assets/shadows/card_rest.png

The image holds a box of BOX x BOX pixels with SPREAD pixels around it; the card's BorderImage
stretches its middle, where the shadow is flat.
"""
import math
import struct
import sys
import zlib

RADIUS = 10.0
BLUR = 14.0
ALPHA = 0x66 / 255.0
SPREAD = math.ceil(BLUR * 1.5)
BORDER = 64  # past the radius and the edge profile on every side, in image pixels
BOX = 2 * (BORDER - SPREAD) + 2
SIZE = BOX + 2 * SPREAD


def erf1(x):
    s = math.copysign(1.0, x) if x != 0 else 0.0
    a = abs(x)
    t = 1.0 + (0.278393 + (0.230389 + 0.078108 * (a * a)) * a) * a
    t *= t
    return s - s / (t * t)


def coverage(px, py):
    half = BOX / 2.0
    r = min(RADIUS, half)
    qx = abs(px - half) - (half - r)
    qy = abs(py - half) - (half - r)
    d = math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    sigma = max(BLUR, 0.5) * 0.5
    return 0.5 - 0.5 * erf1(d / (sigma * 1.41421356))


def main(path):
    rows = bytearray()
    for y in range(SIZE):
        rows.append(0)
        for x in range(SIZE):
            a = coverage(x + 0.5 - SPREAD, y + 0.5 - SPREAD) * ALPHA
            rows += bytes((0, 0, 0, max(0, min(255, round(a * 255)))))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)
    print(f"{path}: {SIZE}x{SIZE}, border {BORDER}, spread {SPREAD}")


if __name__ == "__main__":
    main(sys.argv[1])
