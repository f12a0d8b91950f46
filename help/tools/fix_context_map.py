#!/usr/bin/env python3
"""Points the context map of a compiled help file at the pages' names.

chmcmd writes each alias of the context map (#STRINGS) as the page's whole path on the machine
that compiled it ("/home/me/help/topic_1009.htm"), which no help viewer finds inside the file.
The name the archive stores the page under ("topic_1009.htm") is the end of that text, so the map
(#IVB: a byte count, then {context number, offset into #STRINGS} pairs) is rewritten to point at
the name, and the rewritten map is stored uncompressed at the end of the file.

File layout used (little-endian):
  ITSF header: 0x38 header section 0 (offset, length), 0x48 directory (offset, length),
               0x58 start of content section 0.
  Header section 0: 0x08 the file's size.
  Directory: ITSP header (0x08 header length, 0x10 chunk size, 0x2C chunk count), then
             chunks; a listing chunk is "PMGL", free bytes at its end, 0, previous, next, then
             entries {ENCINT name length, name, ENCINT section, ENCINT offset, ENCINT length};
             its last two bytes count the entries, and the offsets of every (1 + (1 << density))-th
             entry stand in a table that grows backwards before them.
Exits non-zero, leaving the file untouched, when the file is not of that shape.
"""
import struct
import sys


def read_encint(data, at):
    value = 0
    while True:
        byte = data[at]
        at += 1
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            return value, at


def encint(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def entries(chunk, chunk_size):
    free = struct.unpack_from("<I", chunk, 4)[0]
    at, end = 20, chunk_size - free
    while at < end:
        start = at
        length, at = read_encint(chunk, at)
        name = bytes(chunk[at:at + length])
        at += length
        section, at = read_encint(chunk, at)
        offset, at = read_encint(chunk, at)
        size, at = read_encint(chunk, at)
        yield start, at, name, section, offset, size


def main(path, read_file):
    data = bytearray(open(path, "rb").read())
    if data[:4] != b"ITSF" or struct.unpack_from("<I", data, 4)[0] < 3:
        sys.exit("%s: not a compiled help file" % path)
    hs0 = struct.unpack_from("<Q", data, 0x38)[0]
    directory = struct.unpack_from("<Q", data, 0x48)[0]
    content = struct.unpack_from("<Q", data, 0x58)[0]
    if data[directory:directory + 4] != b"ITSP":
        sys.exit("%s: no directory" % path)
    header_length, _, chunk_size, density = struct.unpack_from("<IIII", data, directory + 8)
    chunk_count = struct.unpack_from("<I", data, directory + 0x2C)[0]

    ivb = read_file("/#IVB")
    strings = read_file("/#STRINGS")
    size = struct.unpack_from("<I", ivb, 0)[0]
    pairs = []
    for at in range(4, 4 + size, 8):
        context, offset = struct.unpack_from("<II", ivb, at)
        end = strings.index(b"\0", offset)
        text = strings[offset:end]
        slash = text.rfind(b"/")
        pairs.append((context, offset + slash + 1 if slash >= 0 else offset))
    new_ivb = struct.pack("<I", size) + b"".join(struct.pack("<II", c, o) for c, o in pairs)

    # Every listing chunk is looked at: the header's first-chunk field is not to be trusted.
    for index in range(chunk_count):
        base = directory + header_length + index * chunk_size
        chunk = data[base:base + chunk_size]
        if chunk[:4] != b"PMGL":
            continue
        for start, stop, name, section, offset, length in entries(chunk, chunk_size):
            if name != b"/#IVB":
                continue
            new_offset = len(data) - content
            entry = encint(len(name)) + name + encint(0) + encint(new_offset) + encint(len(new_ivb))
            grow = len(entry) - (stop - start)
            free = struct.unpack_from("<I", chunk, 4)[0]
            count = struct.unpack_from("<H", chunk, chunk_size - 2)[0]
            quickrefs = count // (1 + (1 << density))
            if grow > free - 2 * (quickrefs + 1):
                sys.exit("%s: no room in the directory" % path)
            used_end = chunk_size - free
            # The entries grow into the free bytes after them; the table at the end stays put.
            chunk[start:used_end + grow] = entry + chunk[stop:used_end]
            # The table's offsets count from the end of the chunk's header (20 bytes); those of
            # entries after the rewritten one move with them.
            for q in range(quickrefs):
                at = chunk_size - 4 - 2 * q
                value = struct.unpack_from("<H", chunk, at)[0]
                if value + 20 > start:
                    struct.pack_into("<H", chunk, at, value + grow)
            struct.pack_into("<I", chunk, 4, free - grow)
            assert len(chunk) == chunk_size
            data[base:base + chunk_size] = chunk
            data += new_ivb
            struct.pack_into("<Q", data, hs0 + 8, len(data))
            open(path, "wb").write(bytes(data))
            return
    sys.exit("%s: no context map" % path)


if __name__ == "__main__":
    import subprocess
    import tempfile
    import os

    chm = sys.argv[1]

    def extract(name):
        with tempfile.TemporaryDirectory() as folder:
            target = os.path.join(folder, "part")
            subprocess.run(["chmls", "extract", chm, name, target], check=True, stdout=subprocess.DEVNULL)
            return open(target, "rb").read()

    main(chm, extract)
