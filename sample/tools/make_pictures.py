#!/usr/bin/env python3
"""Draws the sample's interface pictures into sample/content/UI (PNG, written with zlib only).

The pictures are plain shapes (gradients, rounded plates, a felt table) so that the sample needs no art
files of unknown origin; run this again after changing a shape and commit the pictures it writes. Writing
is deterministic: the same script gives the same bytes.
"""
import math
import pathlib
import random
import struct
import zlib

CONTENT = pathlib.Path(__file__).resolve().parent.parent / "content"


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) floats 0..1, y from the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(max(0, min(255, round(c * 255))) for c in pixel(x + 0.5, y + 0.5))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)
    print(f"wrote {path.relative_to(CONTENT.parent)} ({width}x{height}, {len(png)} bytes)")


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(p + (q - p) * t for p, q in zip(a, b))


def rounded_distance(x, y, width, height, radius):
    """Signed distance from the edge of a rounded rectangle covering the picture (negative inside)."""
    qx = abs(x - width / 2) - (width / 2 - radius)
    qy = abs(y - height / 2) - (height / 2 - radius)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - radius


def coverage(distance):
    return max(0.0, min(1.0, 0.5 - distance))


def plate(width, height, radius, border, fill, edge):
    """A rounded plate: fill(x, y) inside, an edge colour `border` pixels wide, smooth outer edge."""
    def pixel(x, y):
        d = rounded_distance(x, y, width, height, radius)
        inner = fill(x, y)
        colour = mix(edge, inner, coverage(d + border)) if border > 0 else inner
        return colour[:3] + (colour[3] * coverage(d),)
    return pixel


def hex_colour(text, alpha=1.0):
    return tuple(int(text[i:i + 2], 16) / 255 for i in (0, 2, 4)) + (alpha,)


def background():
    width, height = 360, 640
    stars = random.Random(7)
    points = [(stars.uniform(0, width), stars.uniform(0, height * 0.75), stars.uniform(0.6, 1.6)) for _ in range(70)]
    top, bottom, glow = hex_colour("2a0d52"), hex_colour("071a44"), hex_colour("ffb347")

    def pixel(x, y):
        colour = mix(top, bottom, y / height)
        light = math.exp(-((x - 180) ** 2 + (y - 210) ** 2) / (2 * 110 ** 2)) * 0.45
        colour = mix(colour, glow, light)
        for sx, sy, size in points:
            d = math.hypot(x - sx, y - sy)
            if d < size + 1:
                colour = mix(colour, (1, 1, 1, 1), coverage(d - size) * 0.8)
        return colour
    write_png(CONTENT / "UI/Boot/background.png", width, height, pixel)


def logo():
    width, height = 480, 150
    light, dark = hex_colour("ffe28a"), hex_colour("c9841c")
    write_png(CONTENT / "UI/Boot/logo.png", width, height,
              plate(width, height, 40, 7, lambda x, y: mix(light, dark, y / height), hex_colour("5a2a06")))


def panel(path, fill, edge):
    size = 96
    write_png(CONTENT / path, size, size, plate(size, size, 28, 3, lambda x, y: fill, edge))
    (CONTENT / (path + ".sprite")).write_text('{"border": [32, 32, 32, 32]}\n')


def bar():
    write_png(CONTENT / "UI/Boot/bar_track.png", 584, 44,
              plate(584, 44, 22, 3, lambda x, y: hex_colour("0b0a1f", 0.9), hex_colour("6d5bd0")))
    gold, orange, shine = hex_colour("ffd44d"), hex_colour("ff7a1a"), hex_colour("fff6c8")

    def fill(x, y):
        colour = mix(gold, orange, x / 568)
        return mix(colour, shine, max(0.0, 0.55 - y / 28) * 0.9)
    write_png(CONTENT / "UI/Boot/bar_fill.png", 568, 28, plate(568, 28, 14, 0, fill, fill(0, 0)))


def table():
    width, height = 360, 640
    centre, rim = hex_colour("1f8a4c"), hex_colour("08331c")

    def pixel(x, y):
        d = math.hypot((x - width / 2) / width, (y - height * 0.45) / height)
        return mix(centre, rim, d * 1.8)
    write_png(CONTENT / "UI/Game/table.png", width, height, pixel)


def spin_button():
    width, height = 300, 120
    top, bottom = hex_colour("ff5a4f"), hex_colour("a3101b")
    write_png(CONTENT / "UI/Game/spin.png", width, height,
              plate(width, height, 56, 6, lambda x, y: mix(top, bottom, y / height), hex_colour("ffd44d")))


def main():
    background()
    logo()
    panel("UI/Boot/panel.png", hex_colour("10142c", 0.82), hex_colour("8a7cff"))
    bar()
    table()
    spin_button()
    panel("UI/Game/plate.png", hex_colour("0a1f12", 0.85), hex_colour("ffd44d"))


if __name__ == "__main__":
    main()
