#!/usr/bin/env bash
# bench_reportpreview of this checkout side by side with the same bench built
# at an earlier commit (a6ee9fe by default: the preview before the reaper and
# the fixed allocator settings). The reference is checked out in a throw-away
# worktree and only its bench_reportpreview is built; the two benches then run
# one after the other, alternately, and the best of the runs of each is
# printed next to the other's with the machine's load.
#
#   bench/compare-reference.sh [-c COMMIT] [-n RUNS] [-k DIR] [LINES]
#
#   -c COMMIT  the reference (default a6ee9fe)
#   -n RUNS    runs of each bench (default 3)
#   -k DIR     keep the reference's worktree and build in DIR, and use them
#              again when DIR holds that commit already (a second comparison
#              then skips the reference's build)
#   LINES      the report's lines (default: the bench's year, 93 434)
#
# Both benches are built RelWithDebInfo. Beside load, run it as the figures
# are to be read: for example beside four busy loops
#   for i in 1 2 3 4; do (while :; do :; done) & done
# (and end them afterwards). Each run's whole output is kept in the folder
# printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)

commit=a6ee9fe
runs=3
keep=
while getopts "c:n:k:" opt; do
  case $opt in
    c) commit=$OPTARG ;;
    n) runs=$OPTARG ;;
    k) keep=$OPTARG ;;
    *) sed -n '2,22p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
lines=${1:-}
jobs=${JOBS:-4}

refsha=$(git rev-parse --verify "$commit^{commit}")
if [ -n "$keep" ]; then
  ref=$keep
else
  ref=$(mktemp -d "${TMPDIR:-/tmp}/laundry-reference.XXXXXX")
  rmdir "$ref"
fi
cleanup() {
  if [ -z "$keep" ] && [ -d "$ref" ]; then
    git -C "$here" worktree remove --force "$ref" >/dev/null 2>&1 || rm -rf "$ref"
  fi
}
trap cleanup EXIT

if [ -d "$ref" ] && [ "$(git -C "$ref" rev-parse HEAD 2>/dev/null)" = "$refsha" ]; then
  echo "reference: $ref (${refsha:0:10}, built before)"
else
  git worktree add --detach "$ref" "$refsha" >/dev/null
  echo "reference: $ref (${refsha:0:10})"
fi

echo "building this checkout's bench_reportpreview"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target bench_reportpreview >/dev/null
echo "building the reference's bench_reportpreview"
cmake -S "$ref" -B "$ref/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ref/build" -j"$jobs" --target bench_reportpreview >/dev/null

out=$(mktemp -d "${TMPDIR:-/tmp}/laundry-compare.XXXXXX")
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# The figures of one run's output, as "name value" lines.
figures() {
  awk '
    /draw for print \(bare\)/           { for (i = 1; i <= NF; i++) if ($i == "ms") { print "bare", $(i-1); break } }
    /pages in hand/                     { for (i = 1; i <= NF; i++) if ($i == "hand") { print "ready", $(i+1); break } }
    /longest freeze from the click/     { for (i = 1; i <= NF; i++) if ($i == "page") { v = $(i+1); sub(/ms;?$/, "", v); print "freeze", v; break } }
    /texts for the find/                { print "texts", $(NF-1) }
    /MiB after closing/ && !/both/      { v = $2; sub(/^\+/, "", v); print "memory", v }
  ' "$1"
}

for i in $(seq 1 "$runs"); do
  for which in this reference; do
    if [ "$which" = this ]; then bin=build/bench/bench_reportpreview; args=(preview); else bin=$ref/build/bench/bench_reportpreview; args=(); fi
    load=$(cut -d' ' -f1 /proc/loadavg)
    # shellcheck disable=SC2086
    "$bin" "${args[@]}" $lines >"$out/$which.$i.txt" 2>"$out/$which.$i.err" || true
    echo "$load" >"$out/$which.$i.load"
    printf '%-9s run %d (load %s):' "$which" "$i" "$load"
    figures "$out/$which.$i.txt" | awk '{ printf " %s %s", $1, $2 } END { print "" }'
  done
done

echo
printf '%-40s %14s %14s %7s\n' "best of $runs (ms; memory in MiB)" "this build" "${refsha:0:7}" "ratio"
for name in ready bare texts freeze memory; do
  case $name in
    ready) label="pages in hand" ;;
    bare) label="draw for print (bare)" ;;
    texts) label="texts for the find" ;;
    freeze) label="longest freeze, click to last page" ;;
    memory) label="memory after closing (+MiB)" ;;
  esac
  best() { for f in "$out"/"$1".*.txt; do figures "$f"; done | awk -v n="$name" '$1 == n { if (b == "" || $2 + 0 < b + 0) b = $2 } END { print b }'; }
  a=$(best this)
  b=$(best reference)
  ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { if (b + 0 > 0) printf "%.2fx", a / b; else print "-" }')
  printf '%-40s %14s %14s %7s\n' "$label" "$a" "$b" "$ratio"
done
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg); every run's output: $out"
