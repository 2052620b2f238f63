#!/usr/bin/env python3
"""Writes a small level in the game's own format and a demo that finishes it:
two rooms, the wall between them a W1 exit line (special 52), the second
room secret (special 9), counted and uncounted monsters and items. The demo
walks the player straight over the exit line, so that the game ends the
level and its intermission (and -statdump) holds the level's totals: at
skill 3, kills 2, items 2, secrets 1.

    exit_level.py MAP_NUMBER OUT.wad OUT.lmp [TICS]
"""
import struct
import sys


def name8(text):
    return text.encode("ascii").ljust(8, b"\0")


def level():
    vertexes = [(0, 0), (0, 256), (256, 256), (256, 0), (512, 256), (512, 0)]
    # sidedefs: upper, lower, middle texture, sector
    sides = [("-", "-", "STARTAN3", 0)] * 3 + [("-", "-", "-", 0), ("-", "-", "-", 1)] + [("-", "-", "STARTAN3", 1)] * 3
    # v1, v2, flags, special, right side, left side (-1 none); clockwise rooms
    linedefs = [(0, 1, 1, 0, 0, -1), (1, 2, 1, 0, 1, -1), (3, 0, 1, 0, 2, -1),
                (2, 3, 4, 52, 3, 4),  # the exit, two-sided, crossed walking east
                (2, 4, 1, 0, 5, -1), (4, 5, 1, 0, 6, -1), (5, 3, 1, 0, 7, -1)]
    sectors = [0, 9]  # specials: the second room is secret
    # x, y, angle, type, flags (1 skills 1-2, 2 skill 3, 4 skills 4-5, 8 deaf)
    things = [(64, 128, 0, 1, 7),
              (32, 224, 0, 3001, 15), (96, 224, 0, 3001, 10),  # imps counted at skill 3
              (160, 224, 0, 9, 12),  # a sergeant at skills 4-5 only
              (480, 224, 180, 3006, 15),  # a lost soul: never counted
              (32, 32, 0, 2014, 7), (64, 32, 0, 2015, 7),  # bonuses: counted
              (96, 32, 0, 2012, 7),  # a medikit: never counted
              (128, 32, 0, 2013, 1)]  # a soul sphere at skills 1-2 only
    lumps = {
        "THINGS": b"".join(struct.pack("<hhhhh", *t) for t in things),
        "LINEDEFS": b"".join(struct.pack("<hhhhhhh", v1, v2, flags, special, 0, right, left)
                             for v1, v2, flags, special, right, left in linedefs),
        "SIDEDEFS": b"".join(struct.pack("<hh", 0, 0) + name8(u) + name8(l) + name8(m) + struct.pack("<h", s)
                             for u, l, m, s in sides),
        "VERTEXES": b"".join(struct.pack("<hh", x, y) for x, y in vertexes),
        "SECTORS": b"".join(struct.pack("<hh", 0, 128) + name8("FLOOR4_8") + name8("CEIL3_5") +
                            struct.pack("<hhh", 192, special, 0) for special in sectors),
    }
    return lumps


def wad(marker, lumps):
    entries = [(marker, b"")] + list(lumps.items())
    data, directory, offset = b"", b"", 12
    for name, body in entries:
        directory += struct.pack("<ii", offset if body else 0, len(body)) + name8(name)
        data += body
        offset += len(body)
    return b"PWAD" + struct.pack("<ii", len(entries), 12 + len(data)) + data + directory


def demo(map_number, tics):
    # version 1.9, skill 3, episode 1, the map, single player; then full
    # speed ahead each tic and the end marker
    header = bytes([109, 2, 1, map_number, 0, 0, 0, 0, 0, 1, 0, 0, 0])
    return header + struct.pack("<bbBB", 50, 0, 0, 0) * tics + b"\x80"


if __name__ == "__main__":
    number = int(sys.argv[1])
    tics = int(sys.argv[4]) if len(sys.argv) > 4 else 70
    with open(sys.argv[2], "wb") as f:
        f.write(wad(f"MAP{number:02d}", level()))
    with open(sys.argv[3], "wb") as f:
        f.write(demo(number, tics))
