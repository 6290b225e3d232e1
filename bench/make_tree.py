#!/usr/bin/env python3
"""Makes the tree that scripts/bench.sh measures a folder on: FILES files (default one million) in
FOLDERS leaf folders (default ten thousand) of a hundred folders each, under FOLDER.

The files are sparse (their size costs no disk) and of varied sizes: most are small, a few are
large, a few empty. One file in a thousand has a second name (a hard link) in another folder, and
one in a thousand a symbolic link beside it: to a file, to a folder, to its own folder or to
nothing. The same arguments make the same tree.

    make_tree.py FOLDER [FILES [FOLDERS]]
"""
import os
import random
import sys


def size(rng):
    roll = rng.random()
    if roll < 0.02:
        return 0
    if roll < 0.45:
        return rng.randint(1, 4096)
    if roll < 0.80:
        return rng.randint(4097, 65536)
    if roll < 0.97:
        return rng.randint(65537, 1 << 20)
    if roll < 0.999:
        return rng.randint(1 << 20, 100 << 20)
    return rng.randint(100 << 20, 4 << 30)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    files = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    folders = int(sys.argv[3]) if len(sys.argv) > 3 else 10_000
    rng = random.Random(38)
    os.makedirs(root, exist_ok=True)
    top = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
    groups = max(1, folders // 100)
    per_folder = files // folders
    extra = files - per_folder * folders
    links = []
    made = 0
    for leaf in range(folders):
        group = "group%03d" % (leaf % groups)
        if leaf < groups:
            os.mkdir(group, dir_fd=top)
        name = "%s/folder%05d" % (group, leaf)
        os.mkdir(name, dir_fd=top)
        fd = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=top)
        count = per_folder + (1 if leaf < extra else 0)
        for i in range(count):
            file = "file%03d.dat" % i
            f = os.open(file, os.O_CREAT | os.O_WRONLY | os.O_EXCL, 0o644, dir_fd=fd)
            s = size(rng)
            if s:
                os.ftruncate(f, s)
            os.close(f)
            made += 1
            if made % 1000 == 500:
                links.append(name + "/" + file)
            if made % 1000 == 0:
                kind = (made // 1000) % 4
                near = (leaf + 1) % folders
                target = [file, "../../group%03d/folder%05d" % (near % groups, near), ".", "missing"][kind]
                os.symlink(target, "link%03d" % i, dir_fd=fd)
        os.close(fd)
    # The second names go into other folders, once every file is there.
    for n, path in enumerate(links):
        leaf = (n * 7919 + 13) % folders
        other = "group%03d/folder%05d/hardlink%04d" % (leaf % groups, leaf, n)
        os.link(path, other, src_dir_fd=top, dst_dir_fd=top)
    os.close(top)


if __name__ == "__main__":
    main()
