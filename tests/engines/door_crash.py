#!/usr/bin/env python3
"""Writes a PWAD holding a level of an IWAD whose things are only the player
1 start, 48 units in front of one linedef and facing it, and a yellow
keycard on the way; and a demo that steps over the key and presses use on
the linedef (with USE=0: the same demo without use). A one-sided manual
door there (the map checker's door-one-sided) stops vanilla with I_Error.

    door_crash.py IWAD MAPxx LINEDEF OUT.wad OUT.lmp [USE]
"""
import math
import struct
import sys

LEVEL_LUMPS = 11  # the marker and THINGS to BLOCKMAP


def read_level(path, marker):
    data = open(path, "rb").read()
    count, directory = struct.unpack("<ii", data[4:12])
    lumps = []
    for i in range(count):
        offset, size, name = struct.unpack("<ii8s", data[directory + 16 * i:directory + 16 * i + 16])
        lumps.append((name.rstrip(b"\0").decode("ascii"), data[offset:offset + size]))
    first = [i for i, (name, _) in enumerate(lumps) if name == marker][0]
    return lumps[first:first + LEVEL_LUMPS]


def player_before(level, number):
    lumps = dict(level[1:])
    vertexes = lumps["VERTEXES"]
    v1, v2 = struct.unpack("<hh", lumps["LINEDEFS"][14 * number:14 * number + 4])
    x1, y1 = struct.unpack("<hh", vertexes[4 * v1:4 * v1 + 4])
    x2, y2 = struct.unpack("<hh", vertexes[4 * v2:4 * v2 + 4])
    length = math.hypot(x2 - x1, y2 - y1)
    # The right side, where the front sidedef is, looking from v1 to v2.
    nx, ny = (y2 - y1) / length, (x1 - x2) / length
    mx, my = (x1 + x2) / 2, (y1 + y2) / 2
    facing = round(math.degrees(math.atan2(-ny, -nx))) % 360
    start = struct.pack("<hhhhh", round(mx + 48 * nx), round(my + 48 * ny), facing, 1, 7)
    key = struct.pack("<hhhhh", round(mx + 30 * nx), round(my + 30 * ny), 0, 6, 7)
    return start + key


def pwad(level):
    body, directory, offset = b"", b"", 12
    for name, data in level:
        directory += struct.pack("<ii8s", offset if data else 0, len(data), name.encode("ascii"))
        body += data
        offset += len(data)
    return b"PWAD" + struct.pack("<ii", len(level), 12 + len(body)) + body + directory


def demo(map_number, use):
    # v1.9, skill 3, episode 1, the map, no monsters, player 1 alone
    out = bytes([109, 2, 1, map_number, 0, 0, 0, 1, 0, 1, 0, 0, 0])
    for tic in range(70):
        forward = 25 if tic < 8 else 0
        buttons = 2 if use and tic >= 20 and tic % 4 == 0 else 0  # BT_USE
        out += struct.pack("<bbBB", forward, 0, 0, buttons)
    return out + b"\x80"


if __name__ == "__main__":
    iwad, marker, number, out_wad, out_lmp = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
    use = len(sys.argv) < 7 or sys.argv[6] != "0"
    level = read_level(iwad, marker)
    things = player_before(level, number)
    level = [(name, things if name == "THINGS" else data) for name, data in level]
    open(out_wad, "wb").write(pwad(level))
    open(out_lmp, "wb").write(demo(int(marker[3:]), use))
