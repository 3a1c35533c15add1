#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into OUT/<target>/.

Pictures are drawn by ImageMagick where it writes the format, and by hand (a few records)
for WMF, EMF and ANI. A decoder seed starts with the type byte of fuzz/fuzz_types.h.
"""
import os
import struct
import subprocess
import sys
import tempfile

# Index = the type byte of fuzz_types.h.
TYPES = ["any", "bmp", "gif", "jpeg", "png", "tiff", "webp", "ico", "cur", "ani", "wmf",
         "emf", "xbm", "avif", "heif", "jxl"]


def picture(fmt, size="7x5", extra=()):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "seed")
        subprocess.run(["convert", "-size", size, "gradient:red-blue", *extra, f"{fmt}:{out}"],
                       check=True, capture_output=True)
        with open(out, "rb") as f:
            return f.read()


def encoded(program, suffix, inputs, options=()):
    """Pictures drawn by ImageMagick (each a list of its arguments), encoded by `program`."""
    with tempfile.TemporaryDirectory() as tmp:
        names = []
        for n, drawing in enumerate(inputs):
            name = os.path.join(tmp, f"in{n}.png")
            subprocess.run(["convert", *drawing, name], check=True, capture_output=True)
            names.append(name)
        out = os.path.join(tmp, "out." + suffix)
        args = [program, *options, *names] + (["-o", out] if program == "heif-enc" else [out])
        subprocess.run(args, check=True, capture_output=True)
        with open(out, "rb") as f:
            return f.read()


def animated_jxl():
    with tempfile.TemporaryDirectory() as tmp:
        gif = os.path.join(tmp, "in.gif")
        out = os.path.join(tmp, "out.jxl")
        subprocess.run(["convert", "-delay", "10", "-size", "9x7", "xc:red", "xc:blue", "-loop",
                        "0", gif], check=True, capture_output=True)
        subprocess.run(["cjxl", gif, out], check=True, capture_output=True)
        with open(out, "rb") as f:
            return f.read()


def camera_seeds():
    """AVIF, HEIC and JPEG XL: plain, 10 bits with HDR, turned, several pictures, animated."""
    small = ["-size", "9x7", "-depth", "8", "gradient:red-blue"]
    deep = ["-size", "9x7", "-depth", "16", "gradient:#102030-#e0f0ff"]
    green = ["-size", "9x7", "-depth", "8", "xc:green"]
    return {
        "avif": [encoded("avifenc", "avif", [small], ("--speed", "9")),
                 encoded("avifenc", "avif", [deep], ("-d", "10", "--cicp", "9/16/9")),
                 encoded("avifenc", "avif", [small], ("--irot", "1", "--imir", "0")),
                 encoded("avifenc", "avif", [small, green], ("--fps", "10"))],
        "heif": [encoded("heif-enc", "heic", [small], ("-q", "40")),
                 encoded("heif-enc", "heic", [small, green], ("-q", "40")),
                 encoded("heif-enc", "heic", [deep], ("-b", "10", "--transfer_characteristic=18",
                                                      "--colour_primaries=9"))],
        "jxl": [encoded("cjxl", "jxl", [small]),
                encoded("cjxl", "jxl", [deep], ("-d", "0")),
                animated_jxl()],
    }


def wmf():
    records = b""

    def record(function, *params):
        nonlocal records
        records += struct.pack("<IH", 3 + len(params), function)
        records += b"".join(struct.pack("<H", p) for p in params)

    record(0x020B, 0, 0)                  # SETWINDOWORG
    record(0x020C, 50, 100)               # SETWINDOWEXT
    record(0x02FC, 0, 0x0096, 0x0064, 0)  # CREATEBRUSHINDIRECT (0, 150, 100)
    record(0x012D, 0)                     # SELECTOBJECT
    record(0x041B, 45, 90, 5, 10)         # RECTANGLE
    record(0x001E)                        # SAVEDC
    record(0x0127, 0xFFFF)                # RESTOREDC -1
    record(0x0000)                        # EOF
    head = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 100, 50, 96, 0)
    checksum = 0
    for i in range(0, 20, 2):
        checksum ^= struct.unpack_from("<H", head, i)[0]
    head += struct.pack("<H", checksum)
    meta = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(records)) // 2, 1, 7, 0)
    return head + meta + records


def emf():
    records = b""

    def record(kind, *params):
        nonlocal records
        records += struct.pack("<II", kind, 8 + 4 * len(params))
        records += b"".join(struct.pack("<I", p) for p in params)

    record(39, 1, 0, 0x0064C800, 0)  # CREATEBRUSHINDIRECT (0, 200, 100)
    record(37, 1)                    # SELECTOBJECT
    record(43, 10, 5, 90, 45)        # RECTANGLE
    record(14, 0, 16, 20)            # EOF
    head = struct.pack("<II4i4i", 1, 88, 0, 0, 99, 49, 0, 0, 2645, 1322)
    head += struct.pack("<IIIIHHIII4I", 0x464D4520, 0x10000, 88 + len(records), 5, 2, 0, 0, 0,
                        0, 1920, 1080, 508, 286)
    return head + records


def ani(icon):
    header = struct.pack("<9I", 36, 1, 1, 0, 0, 0, 0, 10, 1)
    frames = b"LIST" + struct.pack("<I", 4 + 8 + len(icon)) + b"fram" + b"icon" + \
        struct.pack("<I", len(icon)) + icon
    body = b"ACON" + b"anih" + struct.pack("<I", len(header)) + header + frames
    return b"RIFF" + struct.pack("<I", len(body)) + body


def decoder_seeds():
    ico = picture("ICO", "16x16")
    seeds = {
        "bmp": [picture("BMP3"), picture("BMP"), picture("BMP3", extra=("-compress", "RLE",
                                                                        "-colors", "16"))],
        "gif": [picture("GIF"), picture("GIF", "3x3", ("(", "-size", "3x3", "xc:green", ")",
                                                       "-delay", "10", "-loop", "0"))],
        "jpeg": [picture("JPEG"), picture("JPEG", extra=("-interlace", "Plane"))],
        "png": [picture("PNG"), picture("PNG8"), picture("PNG", extra=("-interlace", "PNG"))],
        "tiff": [picture("TIFF"), picture("TIFF", extra=("-compress", "LZW"))],
        "webp": [picture("WEBP"), picture("WEBP", extra=("-define", "webp:lossless=true"))],
        "ico": [ico],
        "cur": [ico[:2] + b"\2\0" + ico[4:]],
        "ani": [ani(ico)],
        "wmf": [wmf()],
        "emf": [emf()],
        "xbm": [picture("XBM")],
        **camera_seeds(),
    }
    out = []
    for name, files in seeds.items():
        for n, data in enumerate(files):
            out.append((f"{name}-{n}", bytes([TYPES.index(name)]) + data))
            out.append((f"{name}-{n}-any", bytes([0]) + data))
    return out


def settings_seeds():
    full = ("[Words Speed]\r\nSpeed= 3\r\n[MsPaint]\r\nPath=/usr/bin/paint\r\n"
            "[Jump Command]\r\nPath1=/home/a/写真/\r\nPath2=\r\nPath3=No\r\n"
            "[Launcher]\r\nPath1=/usr/bin/viewer\r\nCommand1=--open *\r\nPath2=No\r\n"
            "Command2=No\r\nPath3=No\r\nCommand3=No\r\n"
            "[Game]\r\nScore1= 100\r\nName1=ピクシー\r\nScore2= 50\r\nName2=ニャー\r\n"
            "Score3= 10\r\nName3=ハム\r\nVisible=True\r\n"
            "[Size]\r\nLeft=3838.5\r\nTop=2000\r\nWidth=7668\r\nHeight=5616\r\nState=0\r\n"
            "[Option]\r\nFileSize=True\r\nFileKB=KB\r\nColor=False\r\nUnit=cm\r\nZoom= 5\r\n"
            "FileType=*.BMP;*.PNG\r\nTimer=3\r\n[Etc]\r\nVersion=180\r\nAllSize= 1\r\n"
            "BagCheck= 0\r\n")
    return [("full-utf8", full.encode("utf-8")),
            ("full-cp932", full.encode("cp932")),
            ("quoted", b'[Game]\r\nName1=" spaced "\r\n; comment\r\nname1=second\r\n'),
            ("odd", b"[Size]\nState=2\nWidth=-1\n[option]\ntimer=1.5\nzoom=03\n"),
            ("empty", b"")]


def speech_seeds():
    texts = ["*01こんにちは。*Reよろしくね。*16", "*10star*night*Sc.bmp*Re*01…ってファイル",
             "一行目*Re二行目*Re三行目*Sc四行目*Wa", "*", "**", "*9", "*00*20*ab😀"]
    return [(f"text-{n}", t.encode("utf-8")) for n, t in enumerate(texts)]


def launcher_seeds():
    cases = ["-v * -x\0/pics/a.bmp", "* *\0/a b/c.png", "'a *' \"b\\\"*\"\0/x",
             "\\* *\0/y", "No\0/z", "-v\0/p", "\"unclosed *\0/q"]
    return [(f"args-{n}", c.encode("utf-8")) for n, c in enumerate(cases)]


def metafile_record_seeds():
    """The real metafiles of tests/corpus, re-framed for fuzz_metafile_records: each record as
    its function and its length, then its parameters (see that target)."""
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "corpus",
                        "metafiles")
    out = []
    for folder, _, names in sorted(os.walk(root)):
        for name in sorted(names):
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                data = f.read()
            framed = b""
            if name.endswith(".wmf"):
                pos = 22 if data[:4] == b"\xD7\xCD\xC6\x9A" else 0
                pos += 18
                framed = b"\0"
                while pos + 6 <= len(data):
                    words, function = struct.unpack_from("<IH", data, pos)
                    if function == 0 or words < 3 or pos + 2 * words > len(data):
                        break
                    framed += struct.pack("<HH", function, words - 3) + \
                        data[pos + 6:pos + 2 * words]
                    pos += 2 * words
            elif name.endswith(".emf"):
                pos = struct.unpack_from("<I", data, 4)[0]
                framed = b"\1"
                while pos + 8 <= len(data):
                    kind, size = struct.unpack_from("<II", data, pos)
                    if kind == 14 or size < 8 or pos + size > len(data):
                        break
                    framed += struct.pack("<II", kind, size - 8) + data[pos + 8:pos + size]
                    pos += size
            if framed:
                out.append((os.path.basename(folder) + "-" + name, framed[:65536]))
    return out


def unwritten_record_seeds():
    """EMF records that no corpus file holds, framed for fuzz_metafile_records: AlphaBlend with
    a 32-bit bitmap of its own alpha, TransparentBlt, an OR bitmap followed by its AND bitmap,
    PolyDraw and SmallTextOut."""
    def dib32(pixels):
        header = struct.pack("<IiiHHIIiiII", 40, len(pixels), 1, 1, 32, 0, 4 * len(pixels),
                             0, 0, 0, 0)
        return header + b"".join(struct.pack("<I", p) for p in pixels)

    def dib24(rgb):
        row = b"".join(bytes((b, g, r)) for r, g, b in rgb)
        row += b"\0" * (-len(row) % 4)
        return struct.pack("<IiiHHIIiiII", 40, len(rgb), 1, 1, 24, 0, len(row), 0, 0, 0,
                           0) + row

    def blend(kind, function, dib):
        fields = struct.pack("<4i4iIii6fIIIIIIii", 0, 0, 66, 49, 0, 0, 1000, 750, function, 0,
                             0, 1, 0, 0, 1, 0, 0, 0, 0, 108, 40, 148, len(dib) - 40, 2, 1)
        return struct.pack("<II", kind, len(fields) + len(dib)) + fields + dib

    def stretch_dibits(rop, dib):
        fields = struct.pack("<4iiiiiiiIIIIIIii", 0, 0, 66, 49, 0, 0, 0, 0, 2, 1, 80, 40, 120,
                             len(dib) - 40, 0, rop, 1000, 750)
        return struct.pack("<II", 81, len(fields) + len(dib)) + fields + dib

    def poly_draw(small):
        corners = [(20, 20), (380, 20), (380, 180)]
        points = b"".join(struct.pack("<hh" if small else "<ii", x, y) for x, y in corners)
        fields = struct.pack("<4iI", 0, 0, 400, 200, 3) + points + b"\x06\x02\x03\0"
        return struct.pack("<II", 92 if small else 56, len(fields)) + fields

    def small_text(eight_bit):
        text = b"HHHH" if eight_bit else "HHHH".encode("utf-16-le")
        fields = struct.pack("<iiIIIff", 20, 20, 4, 0x0300 if eight_bit else 0x0100, 1, 0, 0)
        return struct.pack("<II", 108, len(fields) + len(text)) + fields + text

    alpha = dib32([0x80004B32, 0xFFC82828])
    grey = dib24([(128, 128, 128), (255, 255, 255)])
    teal = dib24([(0, 150, 100), (200, 40, 40)])
    return [("emf-alphablend", b"\1" + blend(114, 0x01FF0000, alpha)),
            ("emf-constant-alpha", b"\1" + blend(114, 0x00800000, teal)),
            ("emf-transparentblt", b"\1" + blend(116, 0x002828C8, teal)),
            ("emf-mask-pair", b"\1" + stretch_dibits(0x00EE0086, grey) +
             stretch_dibits(0x008800C6, teal)),
            ("emf-polydraw", b"\1" + poly_draw(False) + poly_draw(True)),
            ("emf-smalltextout", b"\1" + small_text(True) + small_text(False))]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_seeds.py OUT")
    root = sys.argv[1]
    for target, seeds in (("decoder", decoder_seeds()), ("settings", settings_seeds()),
                          ("speech", speech_seeds()), ("launcher_args", launcher_seeds()),
                          ("metafile_records",
                           metafile_record_seeds() + unwritten_record_seeds())):
        folder = os.path.join(root, target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
