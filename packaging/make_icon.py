#!/usr/bin/env python3
"""Draws rnxmark's icon: a clock face whose hand has been moved on by an
orange arc, the time offset that the tool applies to camera time marks.

Writes packaging/rnxmark.ico (16 to 256 pixels, for the Windows programs and
installer), packaging/rnxmark.png (256 pixels, the Qt window's own and the
Linux desktop's largest), packaging/linux/icons/rnxmark_<N>.png (the smaller
sizes a Linux desktop's icon theme looks for: menus, panels, file managers,
each drawn at its size rather than scaled down from 256) and the installer's
two pictures with that icon on them: its pages' header
(packaging/windows/header.bmp, 150 x 57) and the side of its welcome and
finish pages (packaging/windows/side.bmp, 164 x 314), both sizes as NSIS's
Modern UI shows them at 100%.
Only the standard library is used; the outputs are committed, so a build never
runs this. Run it again after changing the drawing:

    python3 packaging/make_icon.py
"""

import math
import pathlib
import struct
import zlib

HERE = pathlib.Path(__file__).resolve().parent
ICO_SIZES = (16, 24, 32, 48, 64, 256)
# The hicolor theme's usual sizes below 256 (which is rnxmark.png).
LINUX_SIZES = (16, 22, 24, 32, 48, 64, 128)
SUPERSAMPLE = 4  # samples per pixel along each axis

BACK_TOP = (0x2E, 0x75, 0xB6)
BACK_BOTTOM = (0x1B, 0x3F, 0x66)
FACE = (0xF4, 0xF7, 0xFB)
HAND = (0x1F, 0x3B, 0x57)
OFFSET = (0xF3, 0x9C, 0x12)


def inside_rounded_square(x, y, margin=0.03, radius=0.2):
    lo, hi = margin + radius, 1.0 - margin - radius
    dx = max(lo - x, 0.0, x - hi)
    dy = max(lo - y, 0.0, y - hi)
    return dx * dx + dy * dy <= radius * radius and margin <= x <= 1 - margin and margin <= y <= 1 - margin


def clock_angle(x, y):
    """Degrees clockwise from twelve o'clock, seen from the centre."""
    return math.degrees(math.atan2(x - 0.5, 0.5 - y)) % 360.0


def near_hand(x, y, angle, length, width):
    ux, uy = math.sin(math.radians(angle)), -math.cos(math.radians(angle))
    px, py = x - 0.5, y - 0.5
    along = px * ux + py * uy
    if along < 0 or along > length:
        return False
    across = abs(px * uy - py * ux)
    return across <= width / 2


def sample(x, y):
    """The colour at one point of the unit square, or None outside the icon."""
    if not inside_rounded_square(x, y):
        return None
    r = math.hypot(x - 0.5, y - 0.5)
    if near_hand(x, y, 0.0, 0.25, 0.06) or near_hand(x, y, 100.0, 0.19, 0.06) or r <= 0.045:
        return HAND
    if r <= 0.31:
        return FACE
    if 0.345 <= r <= 0.43 and clock_angle(x, y) <= 100.0:
        return OFFSET
    return gradient(y)


def draw(size):
    """Rows of (r, g, b, a) pixels, top row first, edges smoothed by supersampling."""
    rows = []
    n = SUPERSAMPLE
    for py in range(size):
        row = []
        for px in range(size):
            total = [0, 0, 0]
            hits = 0
            for sy in range(n):
                for sx in range(n):
                    c = sample((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    if c is not None:
                        hits += 1
                        for i in range(3):
                            total[i] += c[i]
            if hits == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(v / hits) for v in total) + (round(255 * hits / (n * n)),))
        rows.append(row)
    return rows


def png_bytes(rows):
    size = len(rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def dib_bytes(rows):
    """A 32-bit icon bitmap: header, colour rows bottom-up as BGRA, an empty AND mask."""
    size = len(rows)
    mask_row = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, size * size * 4 + mask_row * size, 0, 0, 0, 0)
    colour = b"".join(bytes(v for r, g, b, a in row for v in (b, g, r, a)) for row in reversed(rows))
    return header + colour + b"\0" * (mask_row * size)


def ico_bytes(images):
    """images: (size, data) pairs; data is a DIB or, at 256 pixels, a PNG."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    return header + entries + blobs


def gradient(t):
    return tuple(round(a + (b - a) * t) for a, b in zip(BACK_TOP, BACK_BOTTOM))


def picture(width, height, background, icon_size, icon_x, icon_y):
    """Rows of (r, g, b): background(x, y) with the icon laid over it at (icon_x, icon_y)."""
    icon = draw(icon_size)
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            under = background(x, y)
            ix, iy = x - icon_x, y - icon_y
            if 0 <= ix < icon_size and 0 <= iy < icon_size:
                r, g, b, a = icon[iy][ix]
                under = tuple(round((c * a + u * (255 - a)) / 255) for c, u in zip((r, g, b), under))
            row.append(under)
        rows.append(row)
    return rows


def bmp_bytes(rows):
    """A 24-bit Windows bitmap, rows bottom-up as BGR, each padded to 4 bytes."""
    height, width = len(rows), len(rows[0])
    pad = b"\0" * ((4 - width * 3 % 4) % 4)
    pixels = b"".join(bytes(v for r, g, b in row for v in (b, g, r)) + pad for row in reversed(rows))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(info) + len(pixels), 0, 0, 14 + len(info)) + info + pixels


def installer_pictures():
    # The header is white like the page header it sits in, the icon at its
    # right; the side is the icon's blue with the icon large near its top.
    header = picture(150, 57, lambda x, y: (0xFF, 0xFF, 0xFF), 48, 150 - 48 - 6, (57 - 48) // 2)
    side = picture(164, 314, lambda x, y: gradient(y / 313), 128, (164 - 128) // 2, 40)
    (HERE / "windows" / "header.bmp").write_bytes(bmp_bytes(header))
    (HERE / "windows" / "side.bmp").write_bytes(bmp_bytes(side))


def main():
    images = []
    big = None
    for size in ICO_SIZES:
        rows = draw(size)
        if size == 256:
            big = png_bytes(rows)
            images.append((size, big))
        else:
            images.append((size, dib_bytes(rows)))
    (HERE / "rnxmark.ico").write_bytes(ico_bytes(images))
    (HERE / "rnxmark.png").write_bytes(big)
    icons = HERE / "linux" / "icons"
    icons.mkdir(exist_ok=True)
    for size in LINUX_SIZES:
        (icons / f"rnxmark_{size}.png").write_bytes(png_bytes(draw(size)))
    installer_pictures()


if __name__ == "__main__":
    main()
