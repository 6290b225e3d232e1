#!/usr/bin/env python3
"""Checks memquill-estimate against an independent reference on random configurations.

The reference computes with exact fractions and rounds explicitly: to a 64-bit significand after
every operation (the extended type) and to a 24-bit significand at every store (the 4-byte figure).
It shares no code with the estimator. Every figure is compared bit for bit, every text character for
character, and the exit status of bad sub-totals and bad options is checked too.
"""
import argparse
import json
import random
import struct
import subprocess
import sys
from fractions import Fraction as F


def round_bits(x, bits):
    """x rounded to `bits` significant binary digits, to nearest with ties to even."""
    if x == 0:
        return F(0)
    sign = -1 if x < 0 else 1
    x = abs(x)
    e = x.numerator.bit_length() - x.denominator.bit_length()
    if F(2) ** e > x:
        e -= 1
    scale = F(2) ** (bits - 1 - e)  # x * scale lies in [2^(bits-1), 2^bits)
    scaled = x * scale
    return sign * F(round(scaled)) / scale  # Python's round is half to even


def ext(x):
    return round_bits(F(x), 64)


def f32(x):
    return round_bits(F(x), 24)


MODULE_KB = {"kitman": 600, "queman": 200, "watcher": 70, "recbase": 700, "basekit": 500, "routeplan": 210,
             "fardesk": 50}
C01, C008, C011, C006 = ext(F(1, 10)), ext(F(8, 1000)), ext(F(11, 1000)), ext(F(6, 1000))
EDITIONS = {1: (2048, "0", "0"), 2: (8192, "0", "2048"), 3: (5120, "1792", "0"),
            4: (10240, "1792", "5120"), 5: (6144, "1792", "0"), 6: (5120, "1792", "0")}


def strict_int(text):
    s = text.lstrip(" ")
    neg = False
    if s[:1] in ("+", "-"):
        neg, s = s[0] == "-", s[1:]
    base = 10
    if s[:1] == "$":
        base, s = 16, s[1:]
    digits = "0123456789abcdefABCDEF" if base == 16 else "0123456789"
    if not s or any(c not in digits for c in s):
        return None
    v = -int(s, base) if neg else int(s, base)
    return v if -2**31 <= v <= 2**31 - 1 else None


def half_even(x):
    return round(x)


def figure_text(v, d):
    r = half_even(v)
    w = len(str(r)) if 0 <= r <= 999999999 else 10
    scaled = abs(v) * 10**d
    q = int(scaled)  # floor for non-negative
    if scaled - q >= F(1, 2):
        q += 1
    digits = str(q)
    if d:
        digits = digits.rjust(d + 1, "0")
        digits = digits[:-d] + "." + digits[-d:]
    text = ("-" if v < 0 else "") + digits
    return text.rjust(w)[:11]


def reference(c):
    base, tds_default, mrx_default = EDITIONS[c["edition"]]
    f = {}
    R = c["raw"]
    f["MediaMem"] = f32(ext(R * C01))
    f["UsableDiskMB"] = f32(ext(R * F(1, 2))) if c["mirror"] else f32(R)
    f["BlockSize"] = f32(4 << c["block"])
    f["DiskBlocksMB"] = f32(ext(F(1024) / f["BlockSize"]))
    f["TotalDiskBlocks"] = f32(ext(f["UsableDiskMB"] * f["DiskBlocksMB"]))
    f["AvgFileSize"] = f32(c["avg"])
    f["AvgFileNumber"] = f32(ext(ext(f["UsableDiskMB"] * 1024) / f["AvgFileSize"]))
    f["CacheFATmem"] = f32(ext(C008 * f["TotalDiskBlocks"]))
    f["DETcompMem"] = F(250) if c["compression"] else F(0)
    files = c["files"]
    if files < f["AvgFileNumber"]:
        files = min(max(half_even(f["AvgFileNumber"]), 100), 2000000)
    f["DETsuballocMem"] = f32(ext(files * (C011 if c["suballoc"] else C006)))
    f["DETtotalMem"] = f32(ext(f["DETcompMem"] + f["DETsuballocMem"]))
    C, P = c["clients"], c["cache"]
    if C < 100:
        fc = f32(C * P)
    elif C < 250:
        fc = f32(ext(ext(P * F(1, 2) * (C - 100)) + 100 * P))
    elif C < 500:
        fc = f32(ext(ext(P * F(1, 4) * (C - 250)) + 175 * P))
    else:
        fc = f32(ext(ext(P * F(1, 8) * (C - 500)) + ext(F(475, 2) * P)))
    f["FileCacheMem"] = fc
    for ns, key in (("os2", "NSDETos2"), ("mac", "NSDETmac"), ("nfs", "NSDETnfs")):
        n = c[ns]
        f[key] = f32(ext(n[0] * (C011 if n[1] else C006))) if n is not None else F(0)
    f["NSTotalMem"] = f32(ext(ext(f["NSDETos2"] + f["NSDETmac"]) + f["NSDETnfs"]))
    if c["cd"] is not None:
        f["CDFAT"] = f32(ext(c["cd"][1] * 16 * C008))
        f["CDDET"] = f32(ext(c["cd"][0] * C006))
    else:
        f["CDFAT"] = f["CDDET"] = F(0)
    f["CDTotalMem"] = f32(ext(f["CDFAT"] + f["CDDET"]))
    texts = {"modules": c["modules"], "products": c["products"],
             "tds": c["tds"] if c["tds"] is not None else tds_default,
             "mrx": c["mrx"] if c["mrx"] is not None else mrx_default}
    # The sizing dialogs, when used, hand their totals over in place of the texts.
    if c["zlm"] is not None:
        rows, other = c["zlm"]
        texts["modules"] = str(sum(MODULE_KB[r] for r in rows) + (150 if c["cd"] is not None else 0) + other)
    if c["objects"] is not None:
        texts["tds"] = figure_text(ext(ext(ext(sum(c["objects"]) * C008) + F(7, 4)) * 1024), 0)
    if c["mrx_mb"] is not None:
        texts["mrx"] = str(c["mrx_mb"] * 1024)
    order = ["modules", "products"]
    if c["edition"] > 2:
        order.append("tds")
    if c["edition"] in (2, 4):
        order.append("mrx")
    values = {}
    for name in order:
        v = strict_int(texts[name])
        if v is None:
            return {"status": 1, "err": "memquill-estimate: option '--%s-kb': '%s' is not a valid integer value\n" % (name, texts[name])}
        values[name] = v
    total = F(base)
    for term in (f["MediaMem"], f["DETtotalMem"], f["CacheFATmem"], f["FileCacheMem"], values["modules"],
                 values["products"], f["CDTotalMem"], f["NSTotalMem"]):
        total = ext(total + term)
    f["TotalSRVkb"] = f32(total)
    if "tds" in values:
        f["TotalSRVkb"] = f32(ext(values["tds"] + f["TotalSRVkb"]))
    if "mrx" in values:
        f["TotalSRVkb"] = f32(ext(values["mrx"] + f["TotalSRVkb"]))
    return {"status": 0, "figures": f, "files": files, "base": base, "texts": texts,
            "kb": figure_text(f["TotalSRVkb"], 2), "mb": str(half_even(f["TotalSRVkb"] / 1024))}


def random_text(rng):
    kind = rng.random()
    if kind < 0.75:
        return str(rng.choice([0, rng.randint(0, 5000), rng.randint(0, 10**6), rng.randint(-5000, 5000)]))
    if kind < 0.85:
        return rng.choice([" 12", "+34", "$1F", "-$10", "2147483647", "-2147483648"])
    return rng.choice(["", "1.5", "abc", "12 ", "2147483648", "$", "-", "0x10"])


def random_config(rng):
    e = rng.randint(1, 6)
    options3 = e >= 3
    c = {"edition": e,
         "raw": rng.choice([0, 256, rng.randint(256, 900000), rng.randint(256, 8192), 900000]),
         "block": rng.randint(0, 4), "mirror": rng.random() < 0.5,
         "compression": options3 and rng.random() < 0.5, "suballoc": options3 and rng.random() < 0.5,
         "clients": rng.choice([1, 99, 100, 249, 250, 499, 500, 1000, rng.randint(1, 1000)]),
         "files": rng.choice([100, 2000000, rng.randint(100, 2000000), rng.randint(100, 100000)]),
         "cache": rng.choice([400, 0, 5000, rng.randint(0, 5000)]),
         "avg": rng.choice([12, 1, 1000000, rng.randint(1, 1000), rng.randint(1, 1000000)])}
    for ns in ("os2", "mac", "nfs"):
        c[ns] = (rng.randint(0, 9999999), options3 and rng.random() < 0.5) if rng.random() < 0.4 else None
    c["cd"] = (rng.randint(0, 9999999), rng.randint(0, 300000)) if e != 2 and rng.random() < 0.4 else None
    c["modules"] = random_text(rng) if rng.random() < 0.5 else "0"
    c["products"] = random_text(rng) if rng.random() < 0.3 else "0"
    c["tds"] = random_text(rng) if rng.random() < 0.3 else None
    c["mrx"] = random_text(rng) if rng.random() < 0.3 else None
    # Sometimes the dialogs instead of the texts, where the edition offers them.
    c["zlm"] = c["objects"] = c["mrx_mb"] = None
    if rng.random() < 0.3:
        c["zlm"] = (rng.sample(sorted(MODULE_KB), rng.randint(0, 7)), rng.choice([0, rng.randint(0, 100000)]))
        c["modules"] = "0"
    if e >= 3 and rng.random() < 0.3:
        c["objects"] = (rng.randint(0, 1000000), rng.randint(0, 1000000))
        c["tds"] = None
    if e in (2, 4) and rng.random() < 0.3:
        c["mrx_mb"] = rng.randint(2, 256)
        c["mrx"] = None
    return c


def arguments(c):
    a = ["--edition", str(c["edition"])]
    if c["raw"]:
        a += ["--raw-mb", str(c["raw"])]
    a += ["--block-kb", str(4 << c["block"]), "--clients", str(c["clients"]), "--total-files", str(c["files"]),
          "--file-cache-kb", str(c["cache"]), "--avg-file-kb", str(c["avg"])]
    for flag, on in (("--mirror", c["mirror"]), ("--compression", c["compression"]),
                     ("--suballocation", c["suballoc"])):
        if on:
            a.append(flag)
    for ns in ("os2", "mac", "nfs"):
        if c[ns] is not None:
            a += ["--%s-files" % ns, str(c[ns][0])] + (["--%s-sub" % ns] if c[ns][1] else [])
    if c["cd"] is not None:
        a += ["--cd-files", str(c["cd"][0]), "--cd-mb", str(c["cd"][1])]
    if c["zlm"] is not None:
        a += ["--modules=" + ",".join(name.upper() for name in c["zlm"][0]), "--modules-other-kb", str(c["zlm"][1])]
    else:
        a.append("--modules-kb=" + c["modules"])
    a.append("--products-kb=" + c["products"])
    if c["objects"] is not None:
        a += ["--tds-users", str(c["objects"][0]), "--tds-other", str(c["objects"][1])]
    if c["mrx_mb"] is not None:
        a += ["--mrx-mb", str(c["mrx_mb"])]
    if c["tds"] is not None:
        a.append("--tds-kb=" + c["tds"])
    if c["mrx"] is not None:
        a.append("--mrx-kb=" + c["mrx"])
    return a


def as_f32(text):
    return F(struct.unpack("f", struct.pack("f", float(text)))[0])


def check(binary, c):
    args = arguments(c)
    p = subprocess.run([binary] + args, capture_output=True, text=True)
    ref = reference(c)
    where = " ".join(args)
    if p.returncode != ref["status"]:
        return "status %d, expected %d for %s\n%s" % (p.returncode, ref["status"], where, p.stderr)
    if ref["status"] == 1:
        if p.stdout or p.stderr != ref["err"]:
            return "conversion message %r for %s" % (p.stderr, where)
        return None
    got = json.loads(p.stdout)
    keys = list(got.keys())
    expected_keys = ["OSFlag", "BaseCoreOS", "FileCacheMem", "BlockSize", "UsableDiskMB", "TotalDiskBlocks",
                     "DiskBlocksMB", "MediaMem", "DETcompMem", "DETsuballocMem", "DETtotalMem", "CacheFATmem",
                     "CDTotalMem", "CDFAT", "CDDET", "TotalSRVkb", "NSDETmac", "NSDETos2", "NSDETnfs",
                     "NSTotalMem", "AvgFileNumber", "AvgFileSize", "ETotalFiles", "ETotalMemKB", "ETotalMemMB"]
    # Later keys may follow; these come first, in this order.
    if keys[:len(expected_keys)] != expected_keys:
        return "keys %s" % keys
    for name, value in ref["figures"].items():
        # Read the printed text back as a 4-byte float; the reference value is one exactly.
        printed = p.stdout.split('"%s":' % name)[1].split(",")[0]
        if as_f32(printed) != value:
            return "%s = %s, expected %s for %s" % (name, printed, float(value), where)
    if got["ETotalFiles"] != ref["files"] or got["BaseCoreOS"] != ref["base"]:
        return "total files %s, expected %s for %s" % (got["ETotalFiles"], ref["files"], where)
    used = (got["EZlmTotalMem"], got["EProductTotalMem"], got["ETdsTotalMem"], got["EMrxTotalMem"])
    if used != tuple(ref["texts"][k] for k in ("modules", "products", "tds", "mrx")):
        return "sub-totals %s, expected %s for %s" % (used, ref["texts"], where)
    if got["ETotalMemKB"] != ref["kb"] or got["ETotalMemMB"] != ref["mb"]:
        return "texts %r %r, expected %r %r for %s" % (got["ETotalMemKB"], got["ETotalMemMB"], ref["kb"],
                                                       ref["mb"], where)
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
    opts = parser.parse_args()
    rng = random.Random(opts.seed)
    failures = 0
    for _ in range(opts.count):
        problem = check(opts.binary, random_config(rng))
        if problem:
            failures += 1
            print("MISMATCH:", problem)
            if failures >= 10:
                break
    # Usage errors: out-of-range and malformed options exit with 2 and print nothing on stdout.
    for bad in (["--edition", "9"], ["--edition", "1", "--raw-mb", "100"], ["--edition", "1", "--avg-file-kb", "0"],
                ["--edition", "2", "--os2-files", "1", "--os2-sub"], ["--edition", "1", "--cache"]):
        p = subprocess.run([opts.binary] + bad, capture_output=True, text=True)
        if p.returncode != 2 or p.stdout:
            failures += 1
            print("MISMATCH: usage error expected for", bad)
    print("%d configurations checked, %d mismatches" % (opts.count, failures))
    print("%d passed, %d failed" % (opts.count - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
