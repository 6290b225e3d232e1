#!/usr/bin/env bash
# Compares the rows of memquill-estimate --sweep of two builds byte for byte, for sweeps of every
# kind of input, JSON Lines and CSV: a calculator's field through the bands of the file cache, Total
# Files raised below what fits on the disk, a raw capacity up to the clamp of the raise, a name
# space, a typed sub-total and a dialog's input, and crossings.
#   bench/sweep_identity.sh BEFORE AFTER
# Prints one line per sweep and exits 1 when any output differs.
set -euo pipefail
before="$1"
after="$2"
sweeps=(
    "--edition 3 --clients 250 --sweep total-files=100:400000"
    "--edition 3 --raw-mb 2048 --clients 250 --sweep total-files=100:400000:7"
    "--edition 1 --avg-file-kb 1 --clients 40 --sweep raw-mb=256:900000"
    "--edition 4 --raw-mb 4096 --block-kb 64 --total-files 500000 --suballocation --tds-kb 1792 --mrx-mb 5 --sweep clients=1:1000"
    "--edition 4 --raw-mb 4096 --clients 600 --mac-files 20000 --sweep os2-files=0:2000000:3"
    "--edition 4 --raw-mb 4096 --modules-kb 512 --products-kb 100 --tds-kb 1792 --mrx-kb 12 --sweep clients=1:1000"
    "--edition 4 --raw-mb 4096 --clients 600 --sweep modules-other-kb=0:100000:37"
    "--edition 4 --raw-mb 4096 --clients 600 --sweep tds-users=0:1000000:5000"
    "--edition 3 --clients 250 --compression --sweep avg-file-kb=1:4096"
    "--edition 3 --sweep clients=1:1000 --crossing 100"
    "--edition 3 --sweep clients=1:1000 --crossing 200"
    "--edition 3 --raw-mb 60000 --sweep total-files=100:2000000 --crossing 90"
)
failed=0
for args in "${sweeps[@]}"; do
    for format in json csv; do
        # shellcheck disable=SC2086 # the arguments are words
        # The rows, the messages and the exit status.
        if cmp -s <("$before" $args --format "$format" 2>&1; echo "status $?") \
            <("$after" $args --format "$format" 2>&1; echo "status $?"); then
            result=same
        else
            result=DIFFERENT
            failed=1
        fi
        echo "$result  $format  $args"
    done
done
exit "$failed"
