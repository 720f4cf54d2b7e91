#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each over its seed corpus for the given
# number of seconds (default 60). Prints one line per target: executions,
# time, coverage, findings. Inputs that fail go to <build>/fuzz/findings/.
# Exits non-zero when any target found something.
#
# The targets, their "short" executions and dictionaries are listed in
# fuzz/targets.txt.
#
# "tools/fuzz.sh short" runs each target for a fixed number of executions
# from a fixed random seed and an empty working corpus,
# sized so that all seven take about 30 s: the test command
# runs that, so that the seeds, the saved findings and a first stretch of
# exploration show a regression, depending on the tree and hardly on luck
# (coverage still varies by a few edges between runs).
# With QUILLMERE_FUZZ_RUNS=N every target makes N executions in all (seeds
# included) from the fixed seed; N=0 replays the seeds and saved findings only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${QUILLMERE_BUILD_DIR:-$root/build}/fuzz

cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQUILLMERE_FUZZ=ON -DQUILLMERE_BUILD_TESTS=OFF >/dev/null
ninja -C "$build" --quiet fuzzers

"$root/fuzz/make_seeds.sh" "$build/seeds"
mkdir -p "$build/findings" "$build/logs"

status=0
while read -r -u 3 target short_runs uses_dict; do
    dictionary=()
    [[ $uses_dict == dict ]] && dictionary=(-dict="$root/fuzz/xml.dict")
    corpus=$build/corpus/$target
    log=$build/logs/$target.log
    mkdir -p "$corpus"
    # The working corpus grows between runs; the seeds are read only.
    before=$(ls "$build/findings" | grep -c "^$target-" || true)
    rc=0
    if [[ $seconds == short ]]; then
        rm -rf "$corpus" && mkdir -p "$corpus"
        budget=(-runs="$short_runs" -seed=1)
    elif [[ -n "${QUILLMERE_FUZZ_RUNS:-}" ]]; then
        rm -rf "$corpus" && mkdir -p "$corpus"
        budget=(-runs="$QUILLMERE_FUZZ_RUNS" -seed=1)
    else
        budget=(-max_total_time="$seconds")
    fi
    "$build/fuzz/${target}_fuzzer" "${budget[@]}" -timeout=20 -rss_limit_mb=2048 \
        -print_final_stats=1 "${dictionary[@]}" \
        -artifact_prefix="$build/findings/$target-" "$corpus" "$build/seeds/$target" >"$log" 2>&1 || rc=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    findings=$(( $(ls "$build/findings" | grep -c "^$target-" || true) - before ))
    coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    if [[ $rc -ne 0 ]]; then
        status=1
        printf '%-20s FAILED (exit %d) after %s executions; see %s\n' "$target" "$rc" "${runs:-?}" "$log"
        grep -a -m3 -E 'ERROR|runtime error|fuzz check failed' "$log" | sed 's/^/    /' || true
    else
        printf '%-20s %10s executions in %3s s, coverage %5s, findings %d\n' \
            "$target" "${runs:-?}" "${time:-$seconds}" "${coverage:-?}" "$findings"
    fi
done 3< <(grep "^[a-z]" "$root/fuzz/targets.txt")
exit $status
