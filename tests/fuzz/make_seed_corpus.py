#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora: small PNGs of every colour type, depth,
interlacing and transparency kind, and a few runs of model operations."""
import os
import struct
import sys
import zlib

ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def pack_row(samples, depth):
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out, acc, used = bytearray(), 0, 0
    for s in samples:
        acc = acc << depth | s
        used += depth
        if used == 8:
            out.append(acc)
            acc, used = 0, 0
    if used:
        out.append(acc << (8 - used))
    return bytes(out)


def png(width, height, colour, depth, interlaced, pixel, extra=b""):
    rows = []
    passes = ADAM7 if interlaced else [(0, 0, 1, 1)]
    for x0, y0, dx, dy in passes:
        for y in range(y0, height, dy):
            xs = range(x0, width, dx)
            if not xs:
                continue
            samples = [s for x in xs for s in pixel(x, y)]
            rows.append(b"\0" + pack_row(samples, depth))
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 1 if interlaced else 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra
            + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def cases():
    for interlaced in (False, True):
        tag = "adam7" if interlaced else "plain"
        w, h = 11, 7
        for depth in (1, 2, 4, 8, 16):
            top = (1 << depth) - 1
            grey = lambda x, y, top=top: [(x * 3 + y * 5) % (top + 1)]
            yield f"grey{depth}-{tag}", png(w, h, 0, depth, interlaced, grey)
            key = struct.pack(">H", 1 % (top + 1))
            yield f"grey{depth}-key-{tag}", png(w, h, 0, depth, interlaced, grey, chunk(b"tRNS", key))
        for depth in (8, 16):
            top = (1 << depth) - 1
            rgb = lambda x, y, top=top: [x * top // w, y * top // h, (x * y) % (top + 1)]
            yield f"rgb{depth}-{tag}", png(w, h, 2, depth, interlaced, rgb)
            key = struct.pack(">HHH", 0, 0, 0)
            yield f"rgb{depth}-key-{tag}", png(w, h, 2, depth, interlaced, rgb, chunk(b"tRNS", key))
            ga = lambda x, y, top=top: [x * top // w, y * top // h]
            yield f"greyalpha{depth}-{tag}", png(w, h, 4, depth, interlaced, ga)
            rgba = lambda x, y, top=top: [x * top // w, y * top // h, top // 2, (x + y) * top // (w + h)]
            yield f"rgba{depth}-{tag}", png(w, h, 6, depth, interlaced, rgba)
        for depth in (1, 2, 4, 8):
            entries = min(1 << depth, 6)
            plte = chunk(b"PLTE", b"".join(bytes([i * 40, 255 - i * 30, i * 17]) for i in range(entries)))
            index = lambda x, y, n=entries: [(x + y) % n]
            yield f"palette{depth}-{tag}", png(w, h, 3, depth, interlaced, index, plte)
            alpha = chunk(b"tRNS", bytes([0, 128]))
            yield f"palette{depth}-alpha-{tag}", png(w, h, 3, depth, interlaced, index, plte + alpha)
    yield "one-pixel", png(1, 1, 2, 8, False, lambda x, y: [1, 2, 3])


def op(code, *args):
    return bytes([code]) + b"".join(struct.pack("<i", a) for a in args)


def model_runs():
    split = op(0, 160, 96, 5, 3, 15)
    size = op(4, 160, 96, 5, 3, 868, 651, 480, 288)
    yield "split-pick-toggle", split + op(1, 0, 2) + op(2, 1, 1) + op(2, 1, 1) + op(2, 500, 500)
    yield "size-and-clear", split + size + op(1, 0, 0) + op(2, 0, 0) + op(3)
    yield "markup-every-tool", (op(5, 1, 10, 20) + op(6, 1, 50, 60) + op(5, 2, 5, 5) + op(5, 3, 7, 7)
                                + op(5, 4, 200, 150) + op(5, 5, 300, 300) + op(6, 5, 320, 330) + op(7) + op(8))
    yield "marks-direct", op(9, -5, -5) + op(10, 2**31 - 1, -2**31) + op(11, 1, 1) + op(12, 3, 4) + op(13, 5, 6)
    yield "zero-tile-size", op(0, 0, 0, 1, 1, 15) + op(4, 0, 0, 1, 1, 100, 100, 10, 10)
    yield "generate", split + size + op(2, 0, 0) + op(5, 1, 1, 1) + op(6, 1, 9, 9) + op(14, 32, 32) + op(15)
    yield "undo-redo", (split + size + op(2, 3, 3) + op(16) + op(17) + op(16) + op(16) + op(2, 4, 4)
                        + op(0, 160, 96, 20, 20, 15) + op(16) + op(17) + op(17))


def main(out):
    for folder, items in (("png", cases()), ("model", model_runs())):
        os.makedirs(os.path.join(out, folder), exist_ok=True)
        for name, data in items:
            with open(os.path.join(out, folder, name + (".png" if folder == "png" else ".ops")), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus"))
