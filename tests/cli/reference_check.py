#!/usr/bin/env python3
"""Checks memquill-estimate against an independent reference on random configurations.

The reference computes with exact fractions and rounds explicitly: to a 64-bit significand after
every operation (the extended type) and to a 24-bit significand at every store (the 4-byte figure).
It shares no code with the estimator. Every figure is compared bit for bit, every text character for
character, and the exit status of bad sub-totals and bad options is checked too.

The configurations go through one --batch, each answer line compared with its reference; a few of
each exit status also run alone, whose status and message the batch cannot give and whose result
must be the batch's line byte for byte. A few sweeps are checked row by row against the reference,
and --explain, the report (with --settings) and --compare give the reference's totals.
"""
import argparse
import json
import os
import random
import struct
import subprocess
import sys
import tempfile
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
            return {"status": 1, "bad": (name + "-kb", texts[name])}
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


def options(c, skip=()):
    """The configuration as estimator options, in order: (name, value), a flag's value being True."""
    o = [("edition", c["edition"])]
    if c["raw"]:
        o.append(("raw-mb", c["raw"]))
    o += [("block-kb", 4 << c["block"]), ("clients", c["clients"]), ("total-files", c["files"]),
          ("file-cache-kb", c["cache"]), ("avg-file-kb", c["avg"])]
    for name, key in (("mirror", "mirror"), ("compression", "compression"), ("suballocation", "suballoc")):
        if c[key]:
            o.append((name, True))
    for ns in ("os2", "mac", "nfs"):
        if c[ns] is not None:
            o.append(("%s-files" % ns, c[ns][0]))
            if c[ns][1]:
                o.append(("%s-sub" % ns, True))
    if c["cd"] is not None:
        o += [("cd-files", c["cd"][0]), ("cd-mb", c["cd"][1])]
    if c["zlm"] is not None:
        o += [("modules", ",".join(name.upper() for name in c["zlm"][0])), ("modules-other-kb", c["zlm"][1])]
    else:
        o.append(("modules-kb", c["modules"]))
    o.append(("products-kb", c["products"]))
    if c["objects"] is not None:
        o += [("tds-users", c["objects"][0]), ("tds-other", c["objects"][1])]
    if c["mrx_mb"] is not None:
        o.append(("mrx-mb", c["mrx_mb"]))
    if c["tds"] is not None:
        o.append(("tds-kb", c["tds"]))
    if c["mrx"] is not None:
        o.append(("mrx-kb", c["mrx"]))
    return [(name, value) for name, value in o if name not in skip]


def arguments(c, skip=()):
    """The command line of a configuration; "--key=value", as a text may start with "-"."""
    return ["--" + name if value is True else "--%s=%s" % (name, value) for name, value in options(c, skip)]


def batch_line(c):
    return json.dumps(dict(options(c)), separators=(",", ":"))


def sizing_file(c):
    return "[server]\n" + "".join("%s = %s\n" % (name, "true" if value is True else value)
                                  for name, value in options(c))


def conversion_message(ref, naming):
    """The message of a sub-total that is not a whole number, the option named as `naming` names it."""
    return "%s: '%s' is not a valid integer value" % (naming % ref["bad"][0], ref["bad"][1])


def as_f32(text):
    return F(struct.unpack("f", struct.pack("f", float(text)))[0])


EXPECTED_KEYS = ["OSFlag", "BaseCoreOS", "FileCacheMem", "BlockSize", "UsableDiskMB", "TotalDiskBlocks",
                 "DiskBlocksMB", "MediaMem", "DETcompMem", "DETsuballocMem", "DETtotalMem", "CacheFATmem",
                 "CDTotalMem", "CDFAT", "CDDET", "TotalSRVkb", "NSDETmac", "NSDETos2", "NSDETnfs",
                 "NSTotalMem", "AvgFileNumber", "AvgFileSize", "ETotalFiles", "ETotalMemKB", "ETotalMemMB"]


def check_result(line, ref, where):
    """The fault of one result line (one JSON object) against the reference's figures, or None."""
    got = json.loads(line)
    keys = list(got.keys())
    # Later keys may follow; these come first, in this order.
    if keys[:len(EXPECTED_KEYS)] != EXPECTED_KEYS:
        return "keys %s" % keys
    for name, value in ref["figures"].items():
        # Read the printed text back as a 4-byte float; the reference value is one exactly.
        printed = line.split('"%s":' % name)[1].split(",")[0]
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


def check_batch_line(line, number, ref, where):
    """The fault of the batch's answer to one configuration, or None."""
    if ref["status"] == 1:
        expected = {"line": number, "error": conversion_message(ref, "key '%s'")}
        if json.loads(line) != expected:
            return "batch line %r, expected %r for %s" % (line, expected, where)
        return None
    if line.startswith('{"line":'):
        return "batch line %r for %s" % (line, where)
    return check_result(line, ref, where)


def check_single(binary, c, ref, batch_answer):
    """A single run of a configuration: its exit status, its message, and its result, which is the
    batch's answer byte for byte (that answer was checked against the reference)."""
    args = arguments(c)
    p = subprocess.run([binary] + args, capture_output=True, text=True)
    where = " ".join(args)
    if p.returncode != ref["status"]:
        return "status %d, expected %d for %s\n%s" % (p.returncode, ref["status"], where, p.stderr)
    if ref["status"] == 1:
        if p.stdout or p.stderr != "memquill-estimate: " + conversion_message(ref, "option '--%s'") + "\n":
            return "conversion message %r for %s" % (p.stderr, where)
        return None
    if p.stdout != batch_answer + "\n" or p.stderr:
        return "single run %r differs from its batch line %r for %s" % (p.stdout, batch_answer, where)
    return None


# The inputs a sweep varies here, each over a range that crosses its rules (the client file cache
# bands, total files raised to what fits on the disk): KEY, FROM, TO, STEP.
SWEEPS = [("clients", 1, 1000, 37), ("total-files", 100, 2000000, 49999), ("raw-mb", 256, 900000, 29991)]
SWEPT = {"clients": "clients", "total-files": "files", "raw-mb": "raw"}


def check_sweep(binary, c, sweep):
    """Every row of a sweep against the reference at its point."""
    key, low, high, step = sweep
    args = arguments(c, skip=(key,)) + ["--sweep=%s=%d:%d:%d" % (key, low, high, step)]
    where = " ".join(args)
    p = subprocess.run([binary] + args, capture_output=True, text=True)
    if p.returncode != 0 or p.stderr:
        return "sweep status %d for %s\n%s" % (p.returncode, where, p.stderr)
    rows = p.stdout.splitlines()
    points = list(range(low, high + 1, step))
    if len(rows) != len(points):
        return "%d sweep rows, expected %d for %s" % (len(rows), len(points), where)
    for row, value in zip(rows, points):
        problem = check_result(row, reference(dict(c, **{SWEPT[key]: value})), "%s at %s=%d" % (where, key, value))
        if problem:
            return problem
    return None


def check_texts(binary, configs, refs, settings, folder):
    """The outputs a batch does not give: --explain's and the report's total, and --compare's totals
    of two sizing files."""
    files = []
    for i, c in enumerate(configs):
        args = arguments(c)
        where = " ".join(args)
        kb, mb = refs[i]["kb"].strip(), refs[i]["mb"]
        p = subprocess.run([binary] + args + ["--explain"], capture_output=True, text=True)
        first = p.stdout.split("\n", 1)[0]
        if p.returncode != 0 or first != "Total server memory %s kb, suggested %s MB" % (kb, mb):
            return "explain status %d, first line %r for %s" % (p.returncode, first, where)
        p = subprocess.run([binary] + args + ["--report", "normal", "--settings", settings], capture_output=True,
                           text=True)
        total = [line.split() for line in p.stdout.splitlines() if line.startswith(" Total server memory:")]
        if p.returncode != 0 or total != [["Total", "server", "memory:", kb, "kb"]]:
            return "report status %d, total %r for %s" % (p.returncode, total, where)
        path = os.path.join(folder, "server%d.ini" % i)
        with open(path, "w", encoding="utf-8") as f:
            f.write(sizing_file(c))
        files.append(path)
    for a, b in zip(range(len(files)), range(1, len(files))):
        p = subprocess.run([binary, "--compare", files[a], files[b]], capture_output=True, text=True)
        rows = {line.split()[0]: line.split()[1:3] for line in p.stdout.splitlines()
                if line.startswith(("ETotalMemKB ", "ETotalMemMB "))}
        expected = {"ETotalMemKB": [refs[a]["kb"].strip(), refs[b]["kb"].strip()],
                    "ETotalMemMB": [refs[a]["mb"], refs[b]["mb"]]}
        if p.returncode != 0 or rows != expected:
            return "compare status %d, totals %r, expected %r for %s and %s" % (p.returncode, rows, expected,
                                                                              sizing_file(configs[a]),
                                                                              sizing_file(configs[b]))
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--settings", help="a settings file, for the report's total")
    parser.add_argument("--singles", type=int, default=10,
                        help="configurations of each exit status also run alone")
    opts = parser.parse_args()
    rng = random.Random(opts.seed)
    configs = [random_config(rng) for _ in range(opts.count)]
    refs = [reference(c) for c in configs]
    problems = []

    # Every configuration in one batch: one answer a line, in order; the batch fails when a line did.
    p = subprocess.run([opts.binary, "--batch", "-"], input="".join(batch_line(c) + "\n" for c in configs),
                       capture_output=True, text=True)
    answers = p.stdout.splitlines()
    status = 1 if any(ref["status"] for ref in refs) else 0
    if p.returncode != status or p.stderr or len(answers) != len(configs):
        problems.append("batch status %d, expected %d, %d answers for %d lines\n%s" %
                        (p.returncode, status, len(answers), len(configs), p.stderr))
        answers = []
    for number, (c, ref, answer) in enumerate(zip(configs, refs, answers), start=1):
        problems.append(check_batch_line(answer, number, ref, batch_line(c)))

    # A few alone, of each exit status: the status, the message and the result the batch gave.
    for wanted in (0, 1):
        chosen = [i for i, ref in enumerate(refs) if ref["status"] == wanted][:opts.singles]
        for i in chosen:
            problems.append(check_single(opts.binary, configs[i], refs[i], answers[i] if answers else ""))

    # Sweeps, --explain, the report and --compare on configurations that calculate.
    good = [i for i, ref in enumerate(refs) if ref["status"] == 0]
    for i, sweep in zip(good, SWEEPS):
        problems.append(check_sweep(opts.binary, configs[i], sweep))
    if opts.settings:
        with tempfile.TemporaryDirectory() as folder:
            shown = good[:3]
            problems.append(check_texts(opts.binary, [configs[i] for i in shown], [refs[i] for i in shown],
                                        opts.settings, folder))

    # Usage errors: out-of-range and malformed options exit with 2 and print nothing on stdout.
    for bad in (["--edition", "9"], ["--edition", "1", "--raw-mb", "100"], ["--edition", "1", "--avg-file-kb", "0"],
                ["--edition", "2", "--os2-files", "1", "--os2-sub"], ["--edition", "1", "--cache"]):
        p = subprocess.run([opts.binary] + bad, capture_output=True, text=True)
        if p.returncode != 2 or p.stdout:
            problems.append("usage error expected for %s" % bad)

    problems = [problem for problem in problems if problem]
    for problem in problems[:20]:
        print("MISMATCH:", problem)
    print("%d configurations checked, %d mismatches" % (opts.count, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
