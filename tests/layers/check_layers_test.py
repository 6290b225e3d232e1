#!/usr/bin/env python3
"""The layer check itself: a small source tree per case, and whether the check passes it."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).with_name("check_layers.py")

# Each case: files of a src/ tree (path -> the header it includes), whether the check passes, and a
# text its report must hold.
CASES = [
    ("the calculator opens the products window", {
        "windows/calculator/KVCalc.cpp": "windows/products/KVprod.h",
        "windows/products/KVprod.cpp": "windows/help/HLPmac.h",
    }, True, "0 faults"),
    ("the products window includes the calculator back", {
        "windows/calculator/KVCalc.cpp": "windows/products/KVprod.h",
        "windows/products/KVprod.cpp": "windows/calculator/KVCalc.h",
    }, False, "include cycle: windows/calculator -> windows/products -> windows/calculator"),
    ("a sizing dialog includes the calculator", {
        "windows/sizing/KVzlm.cpp": "windows/calculator/KVCalc.h",
    }, False, 'windows/sizing may not include "windows/calculator/KVCalc.h"'),
    ("the model includes a window", {
        "model/Calculation.cpp": "windows/Form.h",
    }, False, 'model may not include "windows/Form.h"'),
]


def main() -> int:
    failed = 0
    for name, files, passes, expected in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            src = pathlib.Path(tmp)
            for path, include in files.items():
                (src / path).parent.mkdir(parents=True, exist_ok=True)
                (src / path).write_text(f'#include "{include}"\n', encoding="utf-8")
            run = subprocess.run([sys.executable, str(CHECK), str(src)], capture_output=True, text=True)
            if (run.returncode == 0) != passes or expected not in run.stdout:
                print(f"FAILED: {name}: exit {run.returncode}\n{run.stdout}{run.stderr}")
                failed += 1
            else:
                print(f"ok: {name}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
