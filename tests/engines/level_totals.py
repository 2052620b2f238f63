#!/usr/bin/env python3
"""Prints the map and the totals of kills, items and secrets of a played
level as "MAPxx KILLS ITEMS SECRETS", from what an engine wrote or from
keldra-cli info; prints nothing when the text holds no level.

    level_totals.py statdump FILE     chocolate-doom's -statdump FILE (the first level)
    level_totals.py levelstat FILE    dsda-doom's levelstat.txt (the first level)
    level_totals.py info [SKILL]      keldra-cli info on stdin, at skill 3 unless given
"""
import re
import sys


def statdump(text):
    # The level's name stands between two rules, as "MAP05" or "E1M5 / MAP05"
    # when the engine cannot tell the game from the par time; a total of 0
    # is written as a bare "0".
    name = re.search(r"^=+\n(?:E\dM\d / )?(MAP\d\d)\n=+$", text, re.M)
    totals = [re.search(rf"^\s*{what}: (?:\d+ / (\d+) \(|0$)", text, re.M) for what in ("Kills", "Items", "Secrets")]
    if not name or not all(totals):
        return None
    return [name.group(1)] + [t.group(1) or "0" for t in totals]


def levelstat(text):
    line = re.search(r"^(MAP\d\d) - .*K: \d+/(\d+)\s+I: \d+/(\d+)\s+S: \d+/(\d+)", text, re.M)
    return list(line.groups()) if line else None


def info(text, skill):
    name = re.search(r": (MAP\d\d), ", text)
    totals = re.search(rf"totals at skill {skill}: kills (\d+), items (\d+), secrets (\d+)", text)
    return [name.group(1)] + list(totals.groups()) if name and totals else None


if __name__ == "__main__":
    kind = sys.argv[1]
    if kind == "info":
        result = info(sys.stdin.read(), sys.argv[2] if len(sys.argv) > 2 else "3")
    else:
        with open(sys.argv[2], encoding="latin-1") as f:
            result = (statdump if kind == "statdump" else levelstat)(f.read())
    if result:
        print(" ".join(result))
