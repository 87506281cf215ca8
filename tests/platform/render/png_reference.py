#!/usr/bin/env python3
"""An independent PNG reader and writer (zlib and struct only), to check the shell's PNG codec against.

  png_reference.py decode IN.png OUT.raw     writes 8-bit RGBA rows; prints "W H" and the colour type
  png_reference.py encode IN.raw W H KIND OUT.png
      KIND: rgba8 | rgb8 | grey8 | greyalpha8 | palette8 | rgba16 | grey1 ; the raw input is 8-bit RGBA,
      converted to KIND (grey from the red channel, palette from the distinct colours), rows filtered with
      each of the five filter types in turn.
Only non-interlaced files with bit depth 8 or 16 (and 1 for grey) are read, which is all this is for.
"""
import struct
import sys
import zlib


def chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    at = 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise ValueError("bad CRC in " + kind.decode("latin-1"))
        yield kind, body
        at += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(raw, height, stride, bpp):
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            line[i] = (line[i] + (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]) & 0xFF
        rows.append(line)
        prev = line
    return rows


def decode(path, out):
    data = open(path, "rb").read()
    idat, palette, trns = b"", None, None
    for kind, body in chunks(data):
        if kind == b"IHDR":
            width, height, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
    if interlace:
        raise ValueError("interlaced files are not read here")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[color]
    bits = channels * depth
    stride = (width * bits + 7) // 8
    rows = unfilter(zlib.decompress(idat), height, stride, max(1, bits // 8))
    pixels = bytearray()
    for line in rows:
        for x in range(width):
            if depth == 1:
                v = 255 if (line[x // 8] >> (7 - x % 8)) & 1 else 0
                pixels += bytes((v, v, v, 255))
                continue
            size = depth // 8
            sample = [line[(x * channels + c) * size] if size == 1 else
                      round(((line[(x * channels + c) * 2] << 8) | line[(x * channels + c) * 2 + 1]) / 257)
                      for c in range(channels)]
            if color == 0:
                pixels += bytes((sample[0],) * 3 + (255,))
            elif color == 2:
                pixels += bytes(sample + [255])
            elif color == 3:
                i = sample[0]
                alpha = trns[i] if trns is not None and i < len(trns) else 255
                pixels += palette[i * 3:i * 3 + 3] + bytes((alpha,))
            elif color == 4:
                pixels += bytes((sample[0],) * 3 + (sample[1],))
            else:
                pixels += bytes(sample)
    open(out, "wb").write(pixels)
    print(width, height, color)


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def filtered(rows, bpp):
    out, prev = bytearray(), bytearray(len(rows[0]))
    for y, line in enumerate(rows):
        kind = y % 5
        out.append(kind)
        for i in range(len(line)):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            out.append((line[i] - (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]) & 0xFF)
        prev = line
    return bytes(out)


def encode(raw_path, width, height, kind, out):
    raw = open(raw_path, "rb").read()
    px = [raw[i:i + 4] for i in range(0, len(raw), 4)]
    extra = b""
    if kind == "rgba8":
        color, depth, rows = 6, 8, [b"".join(px[y * width:(y + 1) * width]) for y in range(height)]
    elif kind == "rgb8":
        color, depth, rows = 2, 8, [b"".join(p[:3] for p in px[y * width:(y + 1) * width]) for y in range(height)]
    elif kind == "grey8":
        color, depth, rows = 0, 8, [bytes(p[0] for p in px[y * width:(y + 1) * width]) for y in range(height)]
    elif kind == "greyalpha8":
        color, depth, rows = 4, 8, [b"".join(bytes((p[0], p[3])) for p in px[y * width:(y + 1) * width])
                                    for y in range(height)]
    elif kind == "rgba16":
        color, depth = 6, 16
        rows = [b"".join(bytes(v for c in p for v in (c, c)) for p in px[y * width:(y + 1) * width])
                for y in range(height)]
    elif kind == "palette8":
        colors = sorted(set(px))
        if len(colors) > 256:
            raise ValueError("more than 256 colours")
        index = {c: i for i, c in enumerate(colors)}
        color, depth = 3, 8
        rows = [bytes(index[p] for p in px[y * width:(y + 1) * width]) for y in range(height)]
        extra = chunk(b"PLTE", b"".join(c[:3] for c in colors)) + chunk(b"tRNS", bytes(c[3] for c in colors))
    elif kind == "grey1":
        color, depth = 0, 1
        rows = []
        for y in range(height):
            line = bytearray((width + 7) // 8)
            for x in range(width):
                if px[y * width + x][0] >= 128:
                    line[x // 8] |= 0x80 >> (x % 8)
            rows.append(bytes(line))
    else:
        raise ValueError("unknown kind " + kind)
    bpp = max(1, {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[color] * depth // 8)
    header = struct.pack(">IIBBBBB", width, height, depth, color, 0, 0, 0)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra +
            chunk(b"IDAT", zlib.compress(filtered(rows, bpp), 9)) + chunk(b"IEND", b""))
    open(out, "wb").write(data)


if __name__ == "__main__":
    if sys.argv[1] == "decode":
        decode(sys.argv[2], sys.argv[3])
    else:
        encode(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5], sys.argv[6])
