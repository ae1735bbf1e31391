#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora: small PNGs of every colour type, depth,
interlacing and transparency kind, BMPs of every depth the reader takes, generated
level and obstacle class files, TMX maps in every encoding and maps to flatten, and a few runs of model operations."""
import base64
import gzip
import os
import re
import shutil
import struct
import subprocess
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


def brush(columns=1, rows=1, cells=(0,)):
    """A brush as model_ops_fuzz reads it: a shape byte (under 128 one tile), then its slots."""
    if columns == 1 and rows == 1:
        return b"\0" + struct.pack("<i", cells[0])
    shape = next(s for s in range(128, 256) if s % 6 == columns - 1 and s // 6 % 6 == rows - 1)
    return bytes([shape]) + b"".join(struct.pack("<i", c) for c in cells)


def paste(column, row, text):
    """A paste: where, then the clipboard's text with its length in front."""
    data = text.encode()
    return op(21, column, row) + bytes([len(data)]) + data


def model_runs():
    split = op(0, 160, 96, 5, 3, 15)
    size = op(4, 160, 96, 5, 3, 868, 651, 480, 288)
    yield "split-pick-toggle", split + op(1, 0, 2) + op(2, 1, 1) + op(2, 1, 1) + op(2, 500, 500)
    yield "size-and-clear", split + size + op(1, 0, 0) + op(2, 0, 0) + op(3)
    yield "markup-every-tool", (op(5, 1, 10, 20) + op(6, 1, 50, 60) + op(5, 2, 5, 5) + op(5, 3, 7, 7)
                                + op(5, 4, 200, 150) + op(5, 5, 300, 300) + op(6, 5, 320, 330) + op(7) + op(8))
    yield "stroke-and-pick", (split + size + op(12, 7) + op(9) + op(10, 0, 0, 7) + op(10, 1, 0, 7) + op(10, 2, 0, 0)
                              + op(11) + op(16) + op(17) + op(10, 3, 3, 9))
    yield "open-then-undo", (op(13, 3, 2, 0x01020304, 32, 32, 2, 10, 20, 50, 60, 1, 1, 9, 9, 40, 30, 5, 3)
                             + op(2, 0, 0) + op(5, 1, 2, 2) + op(6, 1, 8, 8) + op(16) + op(16) + op(17))
    yield "zero-tile-size", op(0, 0, 0, 1, 1, 15) + op(4, 0, 0, 1, 1, 100, 100, 10, 10)
    yield "generate", split + size + op(2, 0, 0) + op(5, 1, 1, 1) + op(6, 1, 9, 9) + op(14) + op(15)
    yield "undo-redo", (split + size + op(2, 3, 3) + op(16) + op(17) + op(16) + op(16) + op(2, 4, 4)
                        + op(0, 160, 96, 20, 20, 15) + op(16) + op(17) + op(17))
    # The map editor's tools on the 15 x 9 field the sizing above makes.
    yield "fill-region-and-rectangle", (split + size + op(1, 0, 2) + op(2, 4, 4) + op(2, 5, 4)
                                        + op(18, 0, 0) + brush(cells=(7,)) + op(18, 4, 4) + brush(2, 2, (1, 2, 3, 0))
                                        + op(19, 14, 8, 2, 1) + brush(cells=(9,)) + op(19, -5, 3, 40, 3)
                                        + brush(3, 1, (4, 5, 6)) + op(18, 4, 4) + brush(cells=(0,)) + op(16) + op(17))
    yield "stamp-and-paste", (split + size + op(20, -1, -1) + brush(3, 2, (1, 2, 3, 4, 5, 6)) + op(20, 13, 7)
                              + brush(4, 4, tuple(range(16))) + paste(2, 2, "1,2\n3,4\n") + paste(0, 5, "5\t6;7\r\n")
                              + paste(1, 1, "1,x") + paste(3, 3, "16") + op(16) + op(16) + op(17))
    yield "stroke-of-stamps", (split + size + op(9) + op(20, 1, 1) + brush(2, 1, (3, 3)) + op(10, 6, 6, 2)
                               + op(20, 2, 1) + brush(2, 1, (3, 4)) + op(11) + op(16) + op(17))
    yield "replace-and-resize", (split + size + op(12, 4) + op(2, 0, 0) + op(2, 1, 0) + op(2, 2, 2) + op(22, 4, 11)
                                 + op(22, 3, 3) + op(22, 11, 600) + op(23, 19, 29) + op(23, 2, 0) + op(23, 515, 0)
                                 + op(16) + op(16) + op(17))
    yield "fix-obstacles", (op(5, 1, 10, 20) + op(6, 1, 50, 60) + op(5, 1, 100, 0) + op(6, 1, 130, 40)
                            + op(5, 1, 0, 0) + op(6, 1, 5, 5) + op(5, 2, 70, 80) + op(24, 2) + op(24, 9)
                            + op(25, 1, -3, 4) + op(25, 2, 2147483647, -2147483648) + op(26, 5, -5)
                            + op(16) + op(16) + op(16) + op(17))


def bmp(width, height, bits, pixel, palette=None, top_down=False, header_size=40, palette_entries=0):
    """An uncompressed BMP; pixel(x, y) gives an index (bits <= 8) or (r, g, b)."""
    stride = (width * bits + 31) // 32 * 4
    rows = []
    for file_row in range(height):
        y = file_row if top_down else height - 1 - file_row
        if bits <= 8:
            line = pack_row([pixel(x, y) for x in range(width)], bits)
        else:
            line = b"".join(bytes([b, g, r]) + (b"\0" if bits == 32 else b"") for r, g, b in
                            (pixel(x, y) for x in range(width)))
        rows.append(line + b"\0" * (stride - len(line)))
    table = b"".join(bytes([b, g, r, 0]) for r, g, b in (palette or []))
    info = struct.pack("<IiiHHIIiiII", header_size, width, -height if top_down else height, 1, bits, 0,
                       stride * height, 2835, 2835, palette_entries, 0)
    info += b"\0" * (header_size - len(info))
    offset = 14 + len(info) + len(table)
    data = info + table + b"".join(rows)
    return b"BM" + struct.pack("<IHHI", 14 + len(data), 0, 0, offset) + data


def bitmaps():
    w, h = 13, 5
    colours = [(i * 50 % 256, 255 - i * 15, i * 7) for i in range(16)]
    for bits in (1, 4, 8):
        entries = min(1 << bits, 16)
        index = lambda x, y, n=entries: (x + 2 * y) % n
        yield f"palette{bits}", bmp(w, h, bits, index, colours[:entries], palette_entries=entries)
        yield f"palette{bits}-top-down", bmp(w, h, bits, index, colours[:entries], top_down=True,
                                             palette_entries=entries)
    # A count of 0 means the full table of 2^bits entries.
    yield "palette1-count-zero", bmp(w, h, 1, lambda x, y: (x + y) % 2, colours[:2])
    rgb = lambda x, y: (x * 19 % 256, y * 51 % 256, (x * y) % 256)
    for bits in (24, 32):
        yield f"rgb{bits}", bmp(w, h, bits, rgb)
        yield f"rgb{bits}-top-down", bmp(w, h, bits, rgb, top_down=True)
    yield "rgb24-v5-header", bmp(w, h, 24, rgb, header_size=124)
    yield "one-pixel", bmp(1, 1, 24, lambda x, y: (1, 2, 3))


def source_pieces():
    """The fixed texts of both generated files, as their headers hold them."""
    codegen = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "codegen")
    pieces = {}
    for header in ("level_class_text.h", "obstacle_class_text.h"):
        with open(os.path.join(codegen, header), encoding="ascii") as f:
            text = f.read()
        for name, literals in re.findall(r"std::string_view (\w+) =\s*((?:\"(?:[^\"\\]|\\.)*\"\s*)+);", text):
            pieces[name] = "".join(part.replace('\\"', '"') for part in re.findall(r'"((?:[^"\\]|\\.)*)"', literals))
    return pieces


def level_class(p, columns, rows, tile_width, tile_height, cells, name="Etap0"):
    lines = [p["headerStart"] + name + p["headerEnd"],
             p["fieldsStart"] + name + p["fieldsEnd"],
             f'{p["layerStart"]}{columns},{rows},imet[1],{tile_width},{tile_height});',
             p["poleStart"] + "".join(f"{cells[r * columns + c]}," for r in range(rows) for c in range(columns))
             + p["poleEnd"],
             f'{p["loopStart"]}{rows}{p["loopColumns"]}{columns}{p["loopStride"]}{columns}{p["loopEnd"]}',
             p["layersAndRun"], p["runAndPaint"], p["paintAndKeys"], ""]
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def obstacle_class(p, obstacles, entrance, name="Etap0"):
    count = len(obstacles)
    assignments = "".join(f"ogr[{k}][{column}]={value};" for k, rect in enumerate(obstacles, 1)
                          for column, value in enumerate(rect, 1))
    lines = [p["classHeaderStart"] + "Og" + name.lower() + p["classHeaderEnd"],
             f'{p["arrayStart"]}{20 if count < 20 else count + 1}{p["arrayCount"]}{count};',
             f"{assignments}bx={entrance[0]};by={entrance[1]};",
             p["provStart"], p["provLeftRight"], p["provDownUp"], ""]
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def sources():
    """One selector byte (even: level class file, odd: obstacle class file), then the text."""
    p = source_pieces()
    yield "level-one-cell", b"\0" + level_class(p, 1, 1, 0, 0, [0])
    yield "level-three-by-two", b"\0" + level_class(p, 3, 2, 32, 32, [1, 2, 3, 15, 0, 7])
    yield "level-odd-values", b"\0" + level_class(p, 2, 2, -5, 2147483647, [500, 499, 0, 75])
    yield "level-cells-beyond-the-table", b"\0" + level_class(p, 2, 2, 32, 32, [-2147483648, 999, 0, 75])
    yield "obstacles-none", b"\1" + obstacle_class(p, [], (0, 0))
    yield "obstacles-worked-example", b"\1" + obstacle_class(p, [(10, 20, 50, 60), (100, 0, 130, 40)], (200, 150))
    yield "obstacles-dragged-back", b"\1" + obstacle_class(p, [(50, 60, 10, -20)], (-3, 4))
    yield "obstacles-twenty", b"\1" + obstacle_class(p, [(k, k + 1, k + 30, k + 40) for k in range(20)], (1, 2))


def tmx_data(gids, how):
    """A TMX layer's <data> in one of Tiled's encodings."""
    if how == "csv":
        return '<data encoding="csv">\n' + ",\n".join(str(g) for g in gids) + "\n</data>"
    if how == "xml":
        return "<data>" + "".join(f'<tile gid="{g}"/>' if g else "<tile/>" for g in gids) + "</data>"
    raw = b"".join(struct.pack("<I", g) for g in gids)
    if how == "base64":
        return '<data encoding="base64">' + base64.b64encode(raw).decode() + "</data>"
    if how == "zlib":
        packed = zlib.compress(raw, 9)
    elif how == "gzip":
        packed = gzip.compress(raw, mtime=0)
    else:
        packed = subprocess.run(["zstd", "-q", "-c", "-19"], input=raw, stdout=subprocess.PIPE, check=True).stdout
    return f'<data encoding="base64" compression="{how}">' + base64.b64encode(packed).decode() + "</data>"


def tmx_map(data, tileset=None, objects="", width=3, height=2):
    tileset = tileset or ('<tileset firstgid="1" name="t" tilewidth="32" tileheight="32" tilecount="15" columns="5">'
                          '<image source="tiles.png" width="160" height="96"/></tileset>')
    group = f'<objectgroup id="2" name="m">{objects}</objectgroup>' if objects else ""
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n<map version="1.10" orientation="orthogonal" '
            f'renderorder="right-down" width="{width}" height="{height}" tilewidth="32" tileheight="32" '
            f'infinite="0">{tileset}<layer id="1" name="f" width="{width}" height="{height}">{data}</layer>'
            f'{group}</map>\n').encode()


def tmx():
    """TMX maps: every encoding, the one tileset file the target knows, markup of every kind, refusals."""
    gids = [1, 2, 3, 0, 4, 15]
    for how in ("csv", "xml", "base64", "zlib", "gzip", "zstd"):
        if how == "zstd" and not shutil.which("zstd"):
            continue
        yield f"encoding-{how}", tmx_map(tmx_data(gids, how))
    yield "tileset-file", tmx_map(tmx_data(gids, "csv"), '<tileset firstgid="1" source="set.tsx"/>')
    yield "markup", tmx_map(tmx_data(gids, "csv"), objects=(
        '<object id="1" type="obstacle" x="10" y="20" width="40" height="40"/>'
        '<object id="2" type="obstacle" x="10" y="20" width="40" height="40"><properties>'
        '<property name="reversed_x" type="bool" value="true"/><property name="reversed_y" type="bool" '
        'value="true"/></properties></object><object id="3" x="-5" y="700"/>'
        '<object id="4" name="entrance" type="entrance" x="40" y="41"><point/></object>'
        '<object id="5" type="guard" x="3" y="4"><point/></object>'
        '<object id="6" type="exit" x="60" y="10" width="20" height="5"/>'
        '<object id="7" class="obstacle" x="1.5" y="2.5" width="3.25" height="4"/>'))
    yield "flipped", tmx_map(tmx_data([1, 2, 0x80000003, 0, 4, 4], "csv"))
    yield "ellipse", tmx_map(tmx_data(gids, "csv"), objects='<object id="1" x="1" y="1"><ellipse/></object>')
    yield "one-cell", tmx_map(tmx_data([7], "csv"), width=1, height=1)
    yield from flattened()


def tiled(body, width=4, height=3, tile=8, infinite=0, order="right-down"):
    """A map of the flattening's seeds: cells of tile x tile pixels around body."""
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n<map version="1.10" orientation="orthogonal" '
            f'renderorder="{order}" width="{width}" height="{height}" tilewidth="{tile}" tileheight="{tile}" '
            f'infinite="{infinite}">{body}</map>\n').encode()


def layer(name, gids, width=4, height=3, attributes=""):
    return (f'<layer name="{name}" width="{width}" height="{height}" {attributes}><data encoding="csv">'
            + ",".join(map(str, gids)) + "</data></layer>")


def flattened():
    """Maps the flattening takes: layers and groups, tilesets of every kind, flips, large tiles, an infinite map."""
    sheet = '<tileset firstgid="1" name="a" tilewidth="8" tileheight="8"><image source="sheet-32x16.png"/></tileset>'
    spaced = ('<tileset firstgid="20" name="b" tilewidth="8" tileheight="8" margin="2" spacing="1">'
              '<tileoffset x="1" y="-2"/><image source="spaced-30x21.png" trans="ff00ff"/></tileset>')
    tall = ('<tileset firstgid="40" name="c" tilewidth="8" tileheight="12"><tileoffset x="3" y="-2"/>'
            '<image source="tall-24x12.png"/></tileset>')
    pictures = ('<tileset firstgid="60" name="d" tilewidth="16" tileheight="16"><tile id="0"><image source="p-8x8.png"/>'
                '</tile><tile id="4" x="2" y="1" width="10" height="6"><image source="q-16x16.png"/></tile></tileset>')
    h, v, d = 0x80000000, 0x40000000, 0x20000000
    yield "flatten-layers", tiled(sheet + layer("g", [1, 2, 3, 4, 5, 6, 7, 8, 1, 1, 2, 2])
                                  + layer("t", [0, 5, 0, 6, 7, 0, 0, 8, 5, 5, 0, 0]))
    yield "flatten-group", tiled(sheet + layer("g", [1] * 12) + '<group opacity="0.5" tintcolor="#80ff8040" offsetx="3">'
                                 + layer("t", [2, 0, 3, 0] * 3, attributes='opacity="0.7" offsety="-5"') + "</group>"
                                 + layer("h", [4] * 12, attributes='visible="0"'))
    yield "flatten-flips", tiled(sheet + spaced + layer("f", [1 | h, 2 | v, 3 | d, 4 | h | v, 5 | h | d, 6 | v | d,
                                                              7 | h | v | d, 20, 21 | h, 22 | d, 23, 0]))
    yield "flatten-large", tiled(sheet + tall + layer("g", [1] * 12) + layer("t", [40, 41 | d, 0, 42, 0, 40 | h, 41, 0,
                                                                                  42 | v, 0, 40, 41]), order="left-up")
    yield "flatten-pictures", tiled(pictures + layer("p", [60, 64, 0, 60, 64 | h, 60, 0, 0, 64, 60, 60, 0]))
    chunks = ('<chunk x="-4" y="0" width="4" height="2">1,0,0,2,0,3,0,0</chunk>'
              '<chunk x="16" y="-2" width="2" height="2">0,4,5,0</chunk>')
    yield "flatten-infinite", tiled(sheet + f'<layer name="i" width="4" height="3"><data encoding="csv">{chunks}'
                                    '</data></layer>', infinite=1)


def main(out):
    for folder, items, suffix in (("png", cases(), ".png"), ("bmp", bitmaps(), ".bmp"),
                                  ("sources", sources(), ".txt"), ("tmx", tmx(), ".tmx"),
                                  ("model", model_runs(), ".ops")):
        os.makedirs(os.path.join(out, folder), exist_ok=True)
        for name, data in items:
            with open(os.path.join(out, folder, name + suffix), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus"))
