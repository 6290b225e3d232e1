#!/usr/bin/env python3
"""Checks the folders of src/ against the layers they belong to.

Every folder is one layer. A file may include only its own folder's headers and those of the
folders below it; the Qt-free folders include no Qt header; the folder graph has no cycle. The
sub-folders of windows/ are ranked the same way: the calculator is the hub that opens the other
windows, and no window below it includes it. Prints every file and line at fault and exits 1 when
there is one.
"""
import pathlib
import re
import sys

# What each folder may include besides itself; the order of the rows is the layers from below.
ALLOWED = {
    "settings": set(),
    "model": {"settings"},
    "server": {"model", "settings"},
    "cli": {"server", "model", "settings"},
    "audio": {"settings"},
    "widgets": {"model", "settings"},
    "windows": {"widgets", "server", "model", "settings"},
    "app": {"windows", "widgets", "audio", "server", "model", "settings"},
}
QT_FREE = {"settings", "model", "server", "cli", "audio"}

# The sub-folders of windows/ ("windows" itself holds what every window shares), each with what it may
# include besides itself; the order of the rows is the ranks from below.
WINDOWS = {
    "windows": set(),
    "windows/help": {"windows"},
    "windows/sizing": {"windows"},
    "windows/stats": {"windows"},
    "windows/growth": {"windows"},
    "windows/compare": {"windows"},
    "windows/measure": {"windows"},
    "windows/products": {"windows", "windows/help"},
    "windows/calculator": {
        "windows",
        "windows/help",
        "windows/sizing",
        "windows/products",
        "windows/stats",
        "windows/growth",
        "windows/compare",
        "windows/measure",
    },
    # The table that builds every window, and so names them all.
    "windows/table": {
        "windows",
        "windows/help",
        "windows/sizing",
        "windows/products",
        "windows/stats",
        "windows/growth",
        "windows/compare",
        "windows/measure",
        "windows/calculator",
    },
}


def room(path_parts):
    """The layer of a file or header: its src/ folder, or its windows/ sub-folder."""
    if path_parts[0] == "windows":
        return "windows/" + path_parts[1] if len(path_parts) > 2 else "windows"
    return path_parts[0]


INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^Q[A-Za-z]*$|^Qt[A-Za-z]*/")


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2] / "src")
    faults = []
    edges = {folder: set() for folder in ALLOWED}
    window_edges = {sub: set() for sub in WINDOWS}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        folder = path.relative_to(src).parts[0]
        if folder not in ALLOWED:
            faults.append(f"{path}: folder '{folder}' is in no layer")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, name = m.groups()
            where = f"{path}:{number}"
            if kind == "<":
                if folder in QT_FREE and QT_HEADER.match(name):
                    faults.append(f"{where}: the Qt-free folder '{folder}' includes <{name}>")
                continue
            if "/" not in name:
                faults.append(f'{where}: "{name}" does not name its folder')
                continue
            target = name.split("/")[0]
            if target == folder == "windows":
                here = room(path.relative_to(src).parts)
                there = room(name.split("/"))
                if here == there:
                    continue
                if here not in WINDOWS or there not in WINDOWS:
                    faults.append(f'{where}: "{name}" is in no rank of windows/ ({here} -> {there})')
                    continue
                window_edges[here].add(there)
                if there not in WINDOWS[here]:
                    faults.append(f'{where}: {here} may not include "{name}" ({there} is not below it)')
                continue
            if target == folder:
                continue
            if target not in ALLOWED:
                faults.append(f'{where}: "{name}" is in no layer')
                continue
            edges[folder].add(target)
            if target not in ALLOWED[folder]:
                faults.append(f'{where}: {folder} may not include "{name}" ({target} is not below it)')

    # A cycle would also show as a fault above; this names it when a table itself allows one.
    faults += cycles(edges) + cycles(window_edges)
    for fault in faults:
        print(fault)
    print(
        f"{sum(len(t) for t in edges.values())} folder and "
        f"{sum(len(t) for t in window_edges.values())} window folder dependencies; {len(faults)} faults"
    )
    return 1 if faults else 0


def cycles(graph):
    """Each include cycle of a folder graph, named by its folders."""
    found, state = [], {}

    def visit(folder, trail):
        state[folder] = "open"
        for target in sorted(graph[folder]):
            if state.get(target) == "open":
                found.append("include cycle: " + " -> ".join(trail + [folder, target]))
            elif target not in state:
                visit(target, trail + [folder])
        state[folder] = "done"

    for folder in sorted(graph):
        if folder not in state:
            visit(folder, [])
    return found


if __name__ == "__main__":
    sys.exit(main())
