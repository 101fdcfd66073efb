#!/bin/sh
# Runs one libFuzzer target with the settings every run shares: the test
# command's short runs (through CTest) and `./fendle fuzz` both come here.
#   fuzz/run-fuzzer.sh FUZZER SECONDS CORPUS FINDINGS SEEDS [WORKERS]
# CORPUS grows; SEEDS, the committed corpus, is only read. An input that
# breaks the target lands in FINDINGS as TARGET-<kind>-<hash>. With WORKERS,
# that many processes fuzz at once, each logging to fuzz-N.log in the
# current folder.
set -eu
[ $# -ge 5 ] || { echo "usage: $0 FUZZER SECONDS CORPUS FINDINGS SEEDS [WORKERS]" >&2; exit 2; }
fuzzer=$1 seconds=$2 corpus=$3 findings=$4 seeds=$5 workers=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
name=$(basename "$fuzzer")
name=${name#fendle-fuzz-}
# What fontconfig keeps for the process is no leak of ours.
LSAN_OPTIONS="suppressions=$here/../tests/lsan.supp:print_suppressions=0"
export LSAN_OPTIONS
mkdir -p "$corpus" "$findings"
set -- -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
  -artifact_prefix="$findings/$name-"
[ -z "$workers" ] || set -- "$@" -jobs="$workers" -workers="$workers"
exec "$fuzzer" "$@" "$corpus" "$seeds"
