#!/usr/bin/env python3
"""The pieces of tests/engines/render_frames.sh that read and write bytes:

    render_frames.py case IWAD MAPxx OUT.wad [X Y ANGLE] [--still-things]
        A PWAD holding the IWAD's level made still: its things removed but
        player 1's start (moved to X Y ANGLE when given) and, with
        --still-things, the things whose first frame lasts for ever (their
        skill and mode flags kept, so the game leaves some out), every linedef and
        sector special cleared (scrollers, blinking and glowing lights), and
        the textures and flats the game animates replaced by a static one,
        since the tic a screenshot is taken at is not exact.
    render_frames.py spot IWAD MAPxx X Y
        The floor and ceiling of the sector at X Y, and its light (from the
        linedefs: the sector whose side faces the point nearest).
    render_frames.py pcx IN.pcx OUT.ppm
        A screenshot of the game (8-bit PCX with its palette) as a binary PPM.
    render_frames.py drawn IN.pcx
        Succeeds when the screenshot holds more than one colour.
    render_frames.py compare GAME.ppm OURS.ppm DIFF.ppm
        Prints the share of equal pixels; DIFF shows the game's frame dimmed
        with every differing pixel in magenta, beside both frames. Exit 0
        when at least 99 % agree, 1 when fewer, 2 when the frames cannot be
        compared.
"""
import struct
import sys

LEVEL_LUMPS = 11  # the marker and THINGS to BLOCKMAP
THRESHOLD = 0.99

# The game's animations (p_spec.c animdefs: last and first name of each
# range; every texture or flat numbered between them cycles).
FLAT_ANIMATIONS = [("NUKAGE3", "NUKAGE1"), ("FWATER4", "FWATER1"), ("SWATER4", "SWATER1"),
                   ("LAVA4", "LAVA1"), ("BLOOD3", "BLOOD1"), ("RROCK08", "RROCK05"),
                   ("SLIME04", "SLIME01"), ("SLIME08", "SLIME05"), ("SLIME12", "SLIME09")]
TEXTURE_ANIMATIONS = [("BLODGR4", "BLODGR1"), ("SLADRIP3", "SLADRIP1"), ("BLODRIP4", "BLODRIP1"),
                      ("FIREWALL", "FIREWALA"), ("GSTFONT3", "GSTFONT1"), ("FIRELAVA", "FIRELAV3"),
                      ("FIREMAG3", "FIREMAG1"), ("FIREBLU2", "FIREBLU1"), ("ROCKRED3", "ROCKRED1"),
                      ("BFALL4", "BFALL1"), ("SFALL4", "SFALL1"), ("WFALL4", "WFALL1"),
                      ("DBRAIN4", "DBRAIN1")]
# The thing types whose spawn state never ends (info.c: the doomednum of each
# mobjinfo whose spawnstate has tics -1) and that are no monster: they look
# the same whenever the screenshot is taken. 14, the teleport destination, is
# one the game never draws (MF_NOSECTOR).
STILL_THINGS = {14, 2011, 2012, 2023, 2025, 2007, 2048, 2010, 2046, 2047, 17, 2008, 2049, 8, 2006,
                2002, 2005, 2003, 2004, 2001, 82, 2028, 30, 31, 32, 33, 37, 43, 47, 48, 34, 35,
                50, 51, 52, 53, 59, 60, 61, 62, 22, 15, 18, 21, 20, 19, 10, 12, 28, 24, 27, 25, 54,
                73, 74, 75, 76, 77, 78, 79, 80, 81}
STATIC_FLAT = "FLAT14"
STATIC_TEXTURE = "STARTAN3"


def name8(raw):
    return raw.split(b"\0")[0].decode("ascii").upper()


def read_wad(path):
    data = open(path, "rb").read()
    count, directory = struct.unpack("<ii", data[4:12])
    lumps = []
    for i in range(count):
        offset, size, name = struct.unpack("<ii8s", data[directory + 16 * i:directory + 16 * i + 16])
        lumps.append((name8(name), data[offset:offset + size]))
    return lumps


def level_of(lumps, marker):
    first = [i for i, (name, _) in enumerate(lumps) if name == marker][-1]
    return lumps[first:first + LEVEL_LUMPS]


def animated_names(lumps):
    """The flats and textures that some animation cycles through, numbered
    as the game numbers them (flats by lump order between F_START and F_END,
    textures by their order in TEXTURE1 then TEXTURE2)."""
    names = [name for name, _ in lumps]
    first, last = names.index("F_START"), len(names) - 1 - names[::-1].index("F_END")
    flats = names[first + 1:last]
    textures = []
    for lump in ("TEXTURE1", "TEXTURE2"):
        if lump not in names:
            continue
        data = lumps[names.index(lump)][1]
        count = struct.unpack("<i", data[:4])[0]
        for i in range(count):
            offset = struct.unpack("<i", data[4 + 4 * i:8 + 4 * i])[0]
            textures.append(name8(data[offset:offset + 8]))

    def cycled(order, ranges):
        out = set()
        for end, start in ranges:
            if start in order and end in order:
                out.update(order[order.index(start):order.index(end) + 1])
        return out

    return cycled(flats, FLAT_ANIMATIONS), cycled(textures, TEXTURE_ANIMATIONS), set(flats), set(textures)


def still_level(lumps, marker, spot, keep_things):
    level = level_of(lumps, marker)
    parts = dict(level[1:])
    animated_flats, animated_textures, flats, textures = animated_names(lumps)
    assert STATIC_FLAT in flats and STATIC_FLAT not in animated_flats
    assert STATIC_TEXTURE in textures and STATIC_TEXTURE not in animated_textures

    things = parts["THINGS"]
    starts = [things[i:i + 10] for i in range(0, len(things), 10) if struct.unpack("<h", things[i + 6:i + 8])[0] == 1]
    if not starts:
        raise SystemExit(f"{marker} has no player 1 start")
    start = starts[-1]  # the game spawns player 1 at the last one
    if spot:
        x, y, angle = spot
        start = struct.pack("<hhhhh", x, y, angle, 1, 7)
    kept = b""
    if keep_things:
        kept = b"".join(things[i:i + 10] for i in range(0, len(things), 10)
                        if struct.unpack("<h", things[i + 6:i + 8])[0] in STILL_THINGS)
    parts["THINGS"] = start + kept

    linedefs = bytearray(parts["LINEDEFS"])
    for i in range(0, len(linedefs), 14):
        linedefs[i + 6:i + 8] = b"\0\0"  # special
    parts["LINEDEFS"] = bytes(linedefs)

    sectors = bytearray(parts["SECTORS"])
    for i in range(0, len(sectors), 26):
        for field in (4, 12):
            if name8(sectors[i + field:i + field + 8]) in animated_flats:
                sectors[i + field:i + field + 8] = STATIC_FLAT.encode().ljust(8, b"\0")
        sectors[i + 22:i + 24] = b"\0\0"  # special
    parts["SECTORS"] = bytes(sectors)

    sidedefs = bytearray(parts["SIDEDEFS"])
    for i in range(0, len(sidedefs), 30):
        for field in (4, 12, 20):
            if name8(sidedefs[i + field:i + field + 8]) in animated_textures:
                sidedefs[i + field:i + field + 8] = STATIC_TEXTURE.encode().ljust(8, b"\0")
    parts["SIDEDEFS"] = bytes(sidedefs)
    return [level[0]] + [(name, parts[name]) for name, _ in level[1:]]


def pwad(level):
    body, directory, offset = b"", b"", 12
    for name, data in level:
        directory += struct.pack("<ii8s", offset if data else 0, len(data), name.encode("ascii"))
        body += data
        offset += len(data)
    return b"PWAD" + struct.pack("<ii", len(level), 12 + len(body)) + body + directory


def sector_at(lumps, marker, x, y):
    """The sector whose side of the nearest linedef crossed by a ray to the
    right of X Y faces the point (enough to check a spot; the game finds it
    through the nodes)."""
    parts = dict(level_of(lumps, marker)[1:])
    vertexes = parts["VERTEXES"]
    best = None
    for i in range(0, len(parts["LINEDEFS"]), 14):
        v1, v2, _, _, _, right, left = struct.unpack("<hhhhhhh", parts["LINEDEFS"][i:i + 14])
        x1, y1 = struct.unpack("<hh", vertexes[4 * v1:4 * v1 + 4])
        x2, y2 = struct.unpack("<hh", vertexes[4 * v2:4 * v2 + 4])
        if (y1 > y) == (y2 > y):
            continue
        cross = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
        if cross < x or (best and cross >= best[0]):
            continue
        # Going right, the point lies on the line's right side when the line runs upwards.
        side = right if y2 > y1 else left
        best = (cross, side)
    if not best or best[1] < 0:
        return None
    sector = struct.unpack("<h", parts["SIDEDEFS"][30 * best[1] + 28:30 * best[1] + 30])[0]
    return struct.unpack("<hh8s8shhh", parts["SECTORS"][26 * sector:26 * sector + 26]) + (sector,)


def read_pcx(path):
    data = open(path, "rb").read()
    if len(data) < 128 + 769 or data[0] != 10 or data[3] != 8 or data[-769] != 12:
        raise ValueError(f"{path}: not an 8-bit PCX with a palette")
    xmin, ymin, xmax, ymax = struct.unpack("<hhhh", data[4:12])
    width, height = xmax - xmin + 1, ymax - ymin + 1
    line = struct.unpack("<h", data[66:68])[0]
    pixels, i, end = bytearray(), 128, len(data) - 769
    while len(pixels) < line * height and i < end:
        byte = data[i]
        i += 1
        if byte >= 0xC0:
            pixels += bytes([data[i]]) * (byte & 0x3F)
            i += 1
        else:
            pixels.append(byte)
    if len(pixels) < line * height:
        raise ValueError(f"{path}: the picture ends early")
    rows = [pixels[r * line:r * line + width] for r in range(height)]
    palette = data[-768:]
    return width, height, b"".join(bytes(rows[r]) for r in range(height)), palette


def write_ppm(path, width, height, rgb):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height) + bytes(rgb))


def read_ppm(path):
    data = open(path, "rb").read()
    fields, i = [], 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":
            i = data.index(b"\n", i)
            continue
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"{path}: not a binary PPM of 8-bit channels")
    width, height = int(fields[1]), int(fields[2])
    rgb = data[i + 1:i + 1 + 3 * width * height]
    if len(rgb) != 3 * width * height:
        raise ValueError(f"{path}: the picture ends early")
    return width, height, rgb


def pcx_to_ppm(source, target):
    width, height, pixels, palette = read_pcx(source)
    rgb = bytearray()
    for index in pixels:
        rgb += palette[3 * index:3 * index + 3]
    write_ppm(target, width, height, rgb)


def compare(game_path, ours_path, diff_path):
    try:
        width, height, game = read_ppm(game_path)
        ours_width, ours_height, ours = read_ppm(ours_path)
    except (OSError, ValueError) as error:
        print(f"cannot compare: {error}")
        return 2
    if (width, height) != (ours_width, ours_height):
        print(f"cannot compare: the game's frame is {width}x{height}, the other {ours_width}x{ours_height}")
        return 2
    total = width * height
    diff = bytearray()
    equal = 0
    for p in range(total):
        a, b = game[3 * p:3 * p + 3], ours[3 * p:3 * p + 3]
        if a == b:
            equal += 1
            diff += bytes(c // 2 for c in a)
        else:
            diff += b"\xff\x00\xff"
    # The game's frame, ours and the differences side by side.
    row = 3 * width
    sheet = bytearray()
    for y in range(height):
        sheet += game[y * row:(y + 1) * row] + ours[y * row:(y + 1) * row] + diff[y * row:(y + 1) * row]
    write_ppm(diff_path, 3 * width, height, sheet)
    share = equal / total
    print(f"{100 * share:.2f} % of pixels equal ({total - equal} differ)")
    return 0 if share >= THRESHOLD else 1


def main(args):
    keep_things = "--still-things" in args
    if keep_things:
        args = [a for a in args if a != "--still-things"]
    if len(args) in (4, 7) and args[0] == "case":
        lumps = read_wad(args[1])
        spot = tuple(int(v) for v in args[4:7]) if len(args) == 7 else None
        open(args[3], "wb").write(pwad(still_level(lumps, args[2].upper(), spot, keep_things)))
        return 0
    if len(args) == 5 and args[0] == "spot":
        found = sector_at(read_wad(args[1]), args[2].upper(), int(args[3]), int(args[4]))
        if not found:
            print("outside")
            return 1
        floor, ceiling, floor_flat, ceiling_flat, light, special, tag, number = found
        print(f"sector {number} floor {floor} ceiling {ceiling} light {light} "
              f"flats {name8(floor_flat)} {name8(ceiling_flat)}")
        return 0
    if len(args) == 3 and args[0] == "pcx":
        pcx_to_ppm(args[1], args[2])
        return 0
    if len(args) == 2 and args[0] == "drawn":
        return 0 if len(set(read_pcx(args[1])[2])) > 1 else 1
    if len(args) == 4 and args[0] == "compare":
        return compare(args[1], args[2], args[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
