#!/usr/bin/env python3
"""Every program that the tool, its tests or its scripts run comes from a package that a fresh
machine has: one that scripts/deps.sh installs (or that one of those depends on), or one that Debian
installs everywhere (Essential, or Priority "required").

A program that works here only because somebody installed its package by hand fails this check, and so
does a program that the scripts or tests start without a row in programs.tsv.

    check_programs.py REPOSITORY_ROOT
"""
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2])
failures = []


def fail(message):
    failures.append(message)
    print(f"FAIL: {message}")


def read_table():
    table = {}
    for number, line in enumerate((Path(__file__).parent / "programs.tsv").read_text().splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) < 2:
            fail(f"programs.tsv:{number}: want 'program<TAB>package[<TAB>optional]', got {line!r}")
            continue
        table[fields[0]] = (fields[1], len(fields) > 2 and fields[2] == "optional")
    return table


_PACKAGES = None


def dpkg_query(package, field):
    """A field of an installed package, read from one listing of every package (a query each would
    take minutes on a busy machine)."""
    global _PACKAGES
    if _PACKAGES is None:
        fields = ("Depends", "Pre-Depends", "Essential", "Priority")
        listing = subprocess.run(
            ["dpkg-query", "-W", "-f", "${Package}" + "".join("\\t${" + f + "}" for f in fields) + "\\n"],
            capture_output=True, text=True).stdout
        _PACKAGES = {}
        for line in listing.splitlines():
            values = line.split("\t")
            if len(values) == len(fields) + 1:
                _PACKAGES.setdefault(values[0], dict(zip(fields, values[1:])))
    info = _PACKAGES.get(package)
    return info[field].strip() if info is not None else None


def owner_candidates(path):
    """The path as found, under /usr-merge, and resolved."""
    return [path, re.sub(r"^/usr(/s?bin/)", r"\1", path), os.path.realpath(path)]


def owners_of(paths):
    """The package that installed each file, trying each path's candidates in turn; one dpkg run for
    all of them."""
    candidates = sorted({c for path in paths for c in owner_candidates(path)})
    done = subprocess.run(["dpkg", "-S"] + candidates, capture_output=True, text=True) if candidates else None
    found = {}
    for line in (done.stdout if done else "").splitlines():
        packages, _, where = line.partition(": ")
        found.setdefault(where.strip(), packages.split(",")[0].split(":")[0].strip())
    owners = {}
    for path in paths:
        owners[path] = next((found[c] for c in owner_candidates(path) if c in found), None)
    return owners


def dependencies(package):
    text = ",".join(filter(None, [dpkg_query(package, "Depends"), dpkg_query(package, "Pre-Depends")]))
    return {re.split(r"[ :(]", alt.strip())[0] for dep in text.split(",") for alt in dep.split("|") if alt.strip()}


def installed_by_deps(deps):
    """The packages of scripts/deps.sh and what they depend on, two levels down."""
    found = set(deps)
    level = set(deps)
    for _ in range(2):
        level = {d for p in level for d in dependencies(p)} - found
        found |= level
    return found


def check_table(table, deps):
    brought = installed_by_deps(deps)
    # Debian's own folders: a program elsewhere on PATH (pyenv, /usr/local) is not what CI has.
    paths = {program: shutil.which(program, path="/usr/sbin:/usr/bin:/sbin:/bin") for program in table}
    owners = owners_of([path for path in paths.values() if path])
    for program, (package, optional) in sorted(table.items()):
        path = paths[program]
        if path is None:
            if not optional:
                fail(f"{program} is not installed here; its package {package} must be in scripts/deps.sh")
            continue
        owner = owners[path]
        if owner is None:
            fail(f"{program} ({path}) comes from no Debian package")
            continue
        if owner != package:
            fail(f"{program} comes from {owner}, not from {package} as programs.tsv says")
        if optional or owner in brought:
            continue
        if dpkg_query(owner, "Essential") == "yes" or dpkg_query(owner, "Priority") == "required":
            continue
        fail(f"{program} comes from {owner}, which scripts/deps.sh does not install")


# --- Programs the scripts and tests start --------------------------------------------------------

SHELL_WORDS = set(subprocess.run(["bash", "-c", "compgen -b; compgen -k"], capture_output=True,
                                 text=True).stdout.split()) | {"[[", "]]", "{", "}", "!"}
# Words after which the next word is the program that runs.
WRAPPERS = {"exec", "command", "nohup", "sudo", "env", "time", "timeout", "taskset", "xvfb-run", "xargs", "nice",
            "setsid", "/usr/bin/time"}
NAME = re.compile(r"^(/usr/bin/)?[A-Za-z][A-Za-z0-9._+-]*$")


def skeleton(text, subs, i=0, nested=False):
    """The shell text with comments gone and every quoted string and $(...) made a bare @, so that
    command words can be read off it; the commands of each $(...), also inside double quotes, go to
    `subs` as texts of their own. Returns the skeleton and where reading stopped (after the closing
    parenthesis when nested)."""
    out = []
    depth = 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            out.append(" " if text[i + 1:i + 2] == "\n" else "x")
            i += 2
        elif c == "#" and (i == 0 or text[i - 1] in " \t\n;"):
            while i < len(text) and text[i] != "\n":
                i += 1
        elif c == "'":
            i = text.find("'", i + 1) + 1 or len(text)
            out.append("@")
        elif c == '"':
            i += 1
            while i < len(text) and text[i] != '"':
                if text[i] == "\\":
                    i += 2
                elif text.startswith("$((", i):
                    i = text.find("))", i) + 2 or len(text)
                elif text.startswith("$(", i):
                    commands, i = skeleton(text, subs, i + 2, nested=True)
                    subs.append(commands)
                else:
                    i += 1
            i += 1
            out.append("@")
        elif text.startswith("$((", i):
            i = text.find("))", i) + 2 or len(text)
            out.append("0")
        elif text.startswith("${", i):
            i = text.find("}", i) + 1 or len(text)
            out.append("$V")
        elif text.startswith("$(", i):
            commands, i = skeleton(text, subs, i + 2, nested=True)
            subs.append(commands)
            out.append("@")
        elif nested and c == "(":
            depth += 1
            out.append(c)
            i += 1
        elif nested and c == ")":
            if depth == 0:
                return "".join(out), i + 1
            depth -= 1
            out.append(c)
            i += 1
        else:
            out.append(c)
            i += 1
    return "".join(out), i


def shell_programs(path):
    text = path.read_text()
    functions = set(re.findall(r"^\s*([A-Za-z_][\w-]*)\s*\(\)", text, re.M))
    subs = []
    text, _ = skeleton(text, subs)
    text = "\n".join([text] + subs)
    text = re.sub(r"(declare\s+-\w+\s+)?\b\w+\+?=\([^()]*\)", "", text)  # arrays
    found = set()
    for line in text.splitlines():
        for segment in re.split(r"<\(|&&|\|\||[;|(){}`&]", line):
            words = segment.split()
            while words and (re.match(r"^\w+=", words[0]) or words[0] in ("then", "do", "else", "elif", "!", "if",
                                                                             "while", "until")):
                words.pop(0)
            expect_program = True
            for word in words:
                if not expect_program:
                    break
                if word.startswith("-") or word.startswith("$") or re.match(r"^\w+=", word) or word.isdigit():
                    continue
                expect_program = False
                if not NAME.match(word) or word in SHELL_WORDS or word in functions:
                    continue
                found.add(word.removeprefix("/usr/bin/"))
                expect_program = word in WRAPPERS
    return {program: str(path.relative_to(root)) for program in found}


def source_programs(path):
    """Programs that C++, Python or CMake sources start by name."""
    found = {}
    patterns = [
        r'(?:popen|runCommand|std::system|system|execlp|execvp)\(\s*"([A-Za-z][\w.+-]*)',
        r'subprocess\.\w+\(\s*\[\s*["\']([A-Za-z][\w.+-]*)',
        r'QProcess::\w+\(\s*"([A-Za-z][\w.+-]*)',
        r'^\s*COMMAND\s+([A-Za-z][\w.+-]*)',
    ]
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        for pattern in patterns:
            for program in re.findall(pattern, line):
                found.setdefault(program, f"{path.relative_to(root)}:{number}")
    return found


def tracked_files():
    listed = subprocess.run(["git", "-C", str(root), "ls-files"], capture_output=True, text=True)
    if listed.returncode == 0 and listed.stdout:
        return [root / name for name in listed.stdout.splitlines()]
    return [p for p in root.rglob("*") if p.is_file() and not any(part.startswith("build") for part in p.parts)]


def check_discovered(table):
    for path in tracked_files():
        if not path.is_file():
            continue
        relative = str(path.relative_to(root))
        if relative.endswith(".sh") or relative == ".ci/run":
            found = shell_programs(path)
        elif relative.endswith((".cpp", ".h", ".py")) or path.name == "CMakeLists.txt":
            found = source_programs(path)
        else:
            continue
        for program, place in found.items():
            if program not in table:
                fail(f"{place} runs {program}, which has no row in tests/deps/programs.tsv")


table = read_table()
listed = subprocess.run(["bash", str(root / "scripts/deps.sh"), "--list"], capture_output=True, text=True)
if listed.returncode != 0 or not listed.stdout.strip():
    fail(f"scripts/deps.sh --list failed: {listed.stderr.strip()}")
deps = set(listed.stdout.split())
check_table(table, deps)
check_discovered(table)
print(f"{len(table)} programs in the table; {len(failures)} problems")
sys.exit(1 if failures else 0)
