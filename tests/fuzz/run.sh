#!/bin/sh
# Runs each import reader's fuzz harness for SECONDS (default 600) from a seed corpus of the
# import fixtures, and says how each ended. Builds the harnesses with clang in build-fuzz/ first.
# Usage: tests/fuzz/run.sh [SECONDS] [FORMAT...]  (FUZZ_TIMEOUT: seconds a unit may take, default 10)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-600}
[ $# -gt 0 ] && shift
formats=${*:-"html xml paradox dbase vcard"}
build="$root/build-fuzz"
fixtures="$root/tests/fixtures/import"

if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKESTRUM_FUZZ=ON -DKESTRUM_TESTS=OFF >/dev/null
fi
targets=""
for f in $formats; do targets="$targets fuzz_$f"; done
cmake --build "$build" -- -j2 $targets

# A table's seed: two bytes giving the table's length, the table, then its memo file.
seed_table() { # table memo out
    size=$(stat -c %s "$1")
    printf "$(printf '\\%03o\\%03o' $((size % 256)) $((size / 256 % 256)))" >"$3"
    cat "$1" >>"$3"
    if [ -n "$2" ]; then cat "$2" >>"$3"; fi
}

status=0
for f in $formats; do
    corpus="$build/corpus/$f"
    mkdir -p "$corpus"
    case $f in
    html) cp "$fixtures"/*.html "$corpus"/ 2>/dev/null || true
          printf '<table><tr><td>Name</td><td>City</td></tr><tr><td>A &amp; B</td><td><b>x</b><br>y</td></tr></table>' >"$corpus/small.html" ;;
    xml) printf '<?xml version="1.0"?><DATAPACKET><METADATA><FIELDS><FIELD FieldName="A"/><FIELD FieldName="B"/></FIELDS></METADATA><ROWDATA><ROW A="1 &amp; 2" B='"'"'x&#13;&#10;y'"'"'/></ROWDATA></DATAPACKET>' >"$corpus/small.xml" ;;
    paradox) for t in "$fixtures"/paradox/*.DB "$fixtures"/paradox/*.db; do
                 [ -f "$t" ] || continue
                 # Tables over 64 KB don't fit the length prefix; they are cut.
                 memo=""; [ -f "${t%.*}.MB" ] && memo="${t%.*}.MB" || true
                 [ "$(stat -c %s "$t")" -lt 65536 ] && seed_table "$t" "$memo" "$corpus/$(basename "$t")" || true
             done ;;
    dbase) for t in "$fixtures"/dbase/*.dbf; do
               memo=""; [ -f "${t%.*}.dbt" ] && memo="${t%.*}.dbt" || true
               [ "$(stat -c %s "$t")" -lt 65536 ] && seed_table "$t" "$memo" "$corpus/$(basename "$t")" || true
           done ;;
    vcard) cp "$root"/tests/fixtures/vcard/*.vcf "$corpus"/ ;;
    esac
    log="$build/fuzz_$f.log"
    echo "fuzz_$f: $seconds s"
    if "$build/tests/fuzz/fuzz_$f" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-10}" -rss_limit_mb=2048 -max_len=262144 \
        -artifact_prefix="$build/crash_$f-" "$corpus" >"$log" 2>&1; then
        echo "fuzz_$f: no crash, leak or hang; $(grep -E '^#[0-9]+.*(DONE|pulse)' "$log" | tail -1)"
    else
        echo "fuzz_$f: FAILED, see $log and $build/crash_$f-*"
        status=1
    fi
done
exit $status
