#!/usr/bin/env python3
"""Draws the program's icon and writes resources/TestQuillmere.ico.

The picture: a blue panel with a notification-area bar along its bottom,
holding three small icons, the middle one hollow (a hidden icon).
Images: 48, 32, 24 and 16 pixels at 4, 8 and 32 bits per pixel, and 256
pixels at 32 bits per pixel (stored as PNG, as is usual at that size).

    python3 tools/make_icon.py [OUTPUT]
"""
import struct
import sys
import zlib

SUPERSAMPLE = 4


def inside_rounded(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def shade(u, v):
    """Colour (r, g, b, a) of the picture at unit coordinates u, v in [0, 1)."""
    if not inside_rounded(u, v, 0.04, 0.04, 0.96, 0.96, 0.16):
        return (0, 0, 0, 0)
    # Window body: a vertical blue gradient.
    top, bottom = (70, 140, 230), (20, 70, 170)
    colour = tuple(int(a + (b - a) * v) for a, b in zip(top, bottom))
    # Title strip.
    if v < 0.22:
        colour = (235, 242, 252)
    # The notification-area bar.
    if 0.62 <= v <= 0.90 and 0.10 <= u <= 0.90:
        colour = (25, 35, 60)
        for i, x0 in enumerate((0.17, 0.41, 0.65)):
            if inside_rounded(u, v, x0, 0.67, x0 + 0.18, 0.85, 0.04):
                hollow = i == 1 and inside_rounded(u, v, x0 + 0.045, 0.715, x0 + 0.135, 0.805, 0.01)
                colour = (25, 35, 60) if hollow else ((255, 196, 40) if i != 1 else (120, 220, 120))
    # List lines in the window.
    if 0.30 <= v <= 0.54 and 0.14 <= u <= 0.86 and int((v - 0.30) / 0.08) % 2 == 0 and (v - 0.30) % 0.08 < 0.04:
        colour = (210, 228, 250)
    return colour + (255,)


def render(size):
    pixels = []
    n = SUPERSAMPLE
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    r, g, b, a = shade((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            alpha = acc[3] / (n * n)
            if acc[3]:
                row.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(alpha)))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
         (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
         (255, 0, 255), (0, 255, 255), (255, 255, 255)]
CUBE = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
PALETTE256 = CUBE + [(i * 255 // 39, i * 255 // 39, i * 255 // 39) for i in range(40)]


def nearest(palette, colour):
    return min(range(len(palette)), key=lambda i: sum((p - c) ** 2 for p, c in zip(palette[i], colour[:3])))


def and_mask(pixels):
    size = len(pixels)
    stride = ((size + 31) // 32) * 4
    out = bytearray()
    for row in reversed(pixels):
        bits = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        out += bits
    return bytes(out)


def bmp_image(pixels, bpp):
    size = len(pixels)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, bpp, 0, 0, 0, 0, 0, 0)
    body = bytearray()
    if bpp == 32:
        for row in reversed(pixels):
            for r, g, b, a in row:
                body += bytes((b, g, r, a))
    else:
        palette = VGA16 if bpp == 4 else PALETTE256
        header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, bpp, 0, 0, 0, 0, len(palette), 0)
        body += b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
        stride = ((size * bpp + 31) // 32) * 4
        cache = {}
        for row in reversed(pixels):
            line = bytearray(stride)
            for x, p in enumerate(row):
                key = p[:3] if p[3] >= 128 else (0, 0, 0)
                if key not in cache:
                    cache[key] = nearest(palette, key)
                index = cache[key]
                if bpp == 8:
                    line[x] = index
                else:
                    line[x // 2] |= index << (4 if x % 2 == 0 else 0)
            body += line
    return header + bytes(body) + and_mask(pixels)


def png_image(pixels):
    size = len(pixels)
    raw = b''.join(b'\x00' + b''.join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else 'resources/TestQuillmere.ico'
    images = []   # (size, colour count, bpp, data)
    for size in (48, 32, 24, 16):
        pixels = render(size)
        for bpp in (4, 8, 32):
            images.append((size, 16 if bpp == 4 else 0, bpp, bmp_image(pixels, bpp)))
    images.append((256, 0, 32, png_image(render(256))))
    directory = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    blobs = b''
    for size, colours, bpp, data in images:
        directory += struct.pack('<BBBBHHII', size % 256, size % 256, colours, 0, 1, bpp, len(data), offset)
        offset += len(data)
        blobs += data
    with open(output, 'wb') as f:
        f.write(directory + blobs)


if __name__ == '__main__':
    main()
