#!/usr/bin/env python3
"""Writes a JSON Lines file of random servers for the batch benchmark: the calculator's inputs,
the sizing dialogs and the products pages in proportions a planner's inventory might have.
Every line is valid; the same seed gives the same file."""
import argparse
import json
import random
import sys

MODULES = ["kitman", "queman", "watcher", "recbase", "basekit", "routeplan", "fardesk"]
PROTOCOLS = ["qnp-qtp", "tcp-ip", "appletalk", "frame-relay", "x25", "ppp", "saa", "sna", "dlsw"]


def server(rng):
    e = rng.randint(1, 6)
    s = {"edition": e, "raw-mb": rng.choice([512, 1024, 2048, 4096, rng.randint(256, 900000)]),
         "block-kb": rng.choice([4, 8, 16, 32, 64]), "clients": rng.randint(1, 1000),
         "total-files": rng.randint(100, 2000000)}
    if rng.random() < 0.5:
        s["mirror"] = True
    if e >= 3:
        if rng.random() < 0.5:
            s["compression"] = True
        if rng.random() < 0.5:
            s["suballocation"] = True
        if rng.random() < 0.5:
            s["tds-users"] = rng.randint(0, 100000)
            s["tds-other"] = rng.randint(0, 100000)
        if rng.random() < 0.2:
            s["groupware-users"] = rng.randint(1, 1000)
    if e in (2, 4) and rng.random() < 0.5:
        s["mrx-mb"] = rng.randint(2, 256)
    if rng.random() < 0.3:
        s["os2-files"] = rng.randint(0, 500000)
    if rng.random() < 0.3:
        s["mac-files"] = rng.randint(0, 500000)
    if e != 2 and rng.random() < 0.2:
        s["cd-mb"] = rng.randint(0, 300000)
        s["cd-files"] = rng.randint(0, 100000)
    if rng.random() < 0.5:
        s["modules"] = rng.sample(MODULES, rng.randint(0, 4))
    if rng.random() < 0.3:
        s["router-protocols"] = ",".join(rng.sample(PROTOCOLS[:5], rng.randint(1, 3)))
    if rng.random() < 0.2:
        s["mac-afp-sessions"] = rng.randint(0, 1000)
    if rng.random() < 0.2:
        s["nms"] = True
    return s


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("count", type=int)
    parser.add_argument("--seed", type=int, default=1)
    opts = parser.parse_args()
    rng = random.Random(opts.seed)
    out = sys.stdout
    dumps = json.JSONEncoder(separators=(",", ":")).encode
    for _ in range(opts.count):
        out.write(dumps(server(rng)))
        out.write("\n")


if __name__ == "__main__":
    main()
