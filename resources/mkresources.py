#!/usr/bin/env python3
"""Generates the binary resources that windres cannot express.

    mkresources.py OUTDIR culture...

Writes OUTDIR/mui-main.bin (the module's MUI configuration record), OUTDIR/mui-<culture>.bin
(one per satellite) and OUTDIR/logo127.bmp ... logo133.bmp (the module's logo bitmaps).

MUI resource configuration record (resource type "MUI", id 1), little-endian DWORDs:

  offset size  field
  0x00   4     signature 0xFECDFECD
  0x04   4     size of the whole record (216 for the module)
  0x08   4     version 0x00010000
  0x0C   4     reserved, 0
  0x10   4     file type: 0x11 language-neutral main module, 0x12 language-specific satellite
  0x14   4     system attributes, 0
  0x18   4     ultimate fallback location: 1 = the satellites
  0x1C   16    service checksum  (MD5 of the module's identity; the same in module and satellites)
  0x2C   16    checksum          (likewise; binds a satellite to its module)
  0x3C   24    reserved, 0
  0x54   8     main module: named resource types     (offset, size in bytes) - none
  0x5C   8     main module: numbered resource types  (offset, size) - DWORD list
  0x64   8     satellites:  named resource types     (offset, size) - none
  0x6C   8     satellites:  numbered resource types  (offset, size) - DWORD list
  0x74   8     language name                         (offset, size) - wide, NUL-terminated
  0x7C   8     ultimate fallback language name       (offset, size) - wide, NUL-terminated
  0x84   4     reserved, 0
  0x88   ...   data: the lists and names above, each starting on an 8-byte boundary;
               the record is padded with zeros to its size.

The module keeps cursors (1), bitmaps (2), group cursors (12) and the version block (16); the
satellites carry bitmaps (2), dialogs (5), strings (6) and the version block (16). The module has
no language of its own and names "en-US" as the ultimate fallback; each satellite names its own
culture.
"""
import hashlib
import os
import struct
import sys

HEADER_SIZE = 0x88
MAIN_RECORD_SIZE = 216
MAIN_TYPES = (1, 2, 12, 16)
MUI_TYPES = (2, 5, 6, 16)
IDENTITY = b"Quennet.dll 1.0.0.0"


def align8(n):
    return (n + 7) & ~7


def mui_record(file_type, language, fallback, size=None):
    checksum = hashlib.md5(IDENTITY).digest()
    blobs = []  # (field offset in header, bytes)
    blobs.append((0x5C, struct.pack("<%dI" % len(MAIN_TYPES), *MAIN_TYPES)))
    blobs.append((0x6C, struct.pack("<%dI" % len(MUI_TYPES), *MUI_TYPES)))
    if language:
        blobs.append((0x74, (language + "\0").encode("utf-16-le")))
    if fallback:
        blobs.append((0x7C, (fallback + "\0").encode("utf-16-le")))

    fields = {}
    data = b""
    for field, blob in blobs:
        fields[field] = (HEADER_SIZE + len(data), len(blob))
        data += blob + b"\0" * (align8(len(blob)) - len(blob))
    total = size if size is not None else HEADER_SIZE + len(data)
    if HEADER_SIZE + len(data) > total:
        raise SystemExit("MUI record does not fit in %d bytes" % total)

    header = struct.pack("<7I", 0xFECDFECD, total, 0x00010000, 0, file_type, 0, 1)
    header += checksum + checksum + b"\0" * 24
    for field in (0x54, 0x5C, 0x64, 0x6C, 0x74, 0x7C):
        header += struct.pack("<2I", *fields.get(field, (0, 0)))
    header += b"\0" * 4
    assert len(header) == HEADER_SIZE
    record = header + data
    return record + b"\0" * (total - len(record))


# Placeholder artwork: a framed, two-colour banded badge per logo, distinct per id.
# Each logo has a size of its own, by which tests tell them apart.
LOGOS = {
    127: (160, 48, (40, 70, 140), (220, 230, 250)),
    128: (120, 40, (30, 30, 30), (235, 235, 235)),
    129: (124, 40, (150, 20, 20), (245, 220, 200)),
    130: (116, 40, (120, 30, 90), (240, 220, 235)),
    131: (96, 32, (20, 100, 60), (210, 240, 220)),
    132: (112, 36, (60, 60, 60), (225, 225, 225)),
    133: (80, 28, (130, 60, 10), (250, 230, 200)),
}


def bitmap(width, height, ink, paper):
    stride = align4(width * 3)
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            edge = x < 2 or y < 2 or x >= width - 2 or y >= height - 2
            band = ((x + y) // 8) % 2 == 0 and height // 4 < y < 3 * height // 4
            r, g, b = ink if edge or band else paper
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    pixels = b"".join(reversed(rows))  # bottom-up
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return head + info + pixels


def align4(n):
    return (n + 3) & ~3


def write(path, data):
    old = None
    if os.path.exists(path):
        with open(path, "rb") as f:
            old = f.read()
    if old != data:
        with open(path, "wb") as f:
            f.write(data)


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write(os.path.join(out, "mui-main.bin"), mui_record(0x11, None, "en-US", MAIN_RECORD_SIZE))
    for culture in sys.argv[2:]:
        write(os.path.join(out, "mui-%s.bin" % culture), mui_record(0x12, culture, None))
    for rid, (w, h, ink, paper) in LOGOS.items():
        write(os.path.join(out, "logo%d.bmp" % rid), bitmap(w, h, ink, paper))


if __name__ == "__main__":
    main()
