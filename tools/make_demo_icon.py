#!/usr/bin/env python3
"""Draws the demo icon program's icon and writes tools/demo_icons.ico.

The picture: an orange disc holding a white ring, plain enough to tell apart
from the program's own icon at 16 pixels. One 32-bit image per size (48, 32
and 16 pixels), so that every way of picking the small icon picks the same one.

    python3 tools/make_demo_icon.py [OUTPUT]
"""
import struct
import sys

from make_icon import SUPERSAMPLE, bmp_image


def shade(u, v):
    """Colour (r, g, b, a) at unit coordinates u, v in [0, 1)."""
    r = ((u - 0.5) ** 2 + (v - 0.5) ** 2) ** 0.5
    if r > 0.47:
        return (0, 0, 0, 0)
    if 0.17 <= r <= 0.29:
        return (255, 255, 255, 255)
    return (235, 120, 20, 255)


def render(size):
    n = SUPERSAMPLE
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            samples = [shade((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size)
                       for sy in range(n) for sx in range(n)]
            alpha = sum(s[3] for s in samples)
            if alpha == 0:
                row.append((0, 0, 0, 0))
                continue
            colour = tuple(round(sum(s[i] * s[3] for s in samples) / alpha) for i in range(3))
            row.append(colour + (round(alpha / (n * n)),))
        pixels.append(row)
    return pixels


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else 'tools/demo_icons.ico'
    images = [(size, bmp_image(render(size), 32)) for size in (48, 32, 16)]
    directory = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        directory += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(output, 'wb') as f:
        f.write(directory + b''.join(data for _, data in images))


if __name__ == '__main__':
    main()
