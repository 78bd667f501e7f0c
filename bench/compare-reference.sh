#!/usr/bin/env bash
# bench_reportpreview of this checkout side by side with the same bench built
# at earlier commits (a6ee9fe by default: the preview before the reaper and
# the fixed allocator settings). Each reference is checked out in a throw-away
# worktree and only its bench_reportpreview is built; the benches then run
# one after the other, in turn, and the best and the median of the runs of
# each are printed next to the others' with the machine's load.
#
#   bench/compare-reference.sh [-c COMMIT]... [-n RUNS] [-k DIR] [-b LOOPS] [LINES]
#
#   -c COMMIT  a reference (default a6ee9fe); give -c again for more, e.g.
#              -c a6ee9fe -c 966e8a4 (the first is the one ratios are to)
#   -n RUNS    runs of each bench (default 3)
#   -k DIR     keep the references' worktrees and builds: in DIR with one
#              reference, in DIR-COMMIT for each with several; used again
#              when they hold that commit already (a second comparison then
#              skips the references' builds)
#   -b LOOPS   run beside LOOPS busy loops, started here and ended afterwards
#   LINES      the report's lines (default: the bench's year, 93 434)
#
# Every bench is built RelWithDebInfo. Beside load, run it as the figures
# are to be read: quiet, and for example with -b 4. Each run's whole output
# is kept in the folder printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)

commits=()
runs=3
keep=
loops=0
while getopts "c:n:k:b:" opt; do
  case $opt in
    c) commits+=("$OPTARG") ;;
    n) runs=$OPTARG ;;
    k) keep=$OPTARG ;;
    b) loops=$OPTARG ;;
    *) sed -n '2,23p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ ${#commits[@]} -gt 0 ] || commits=(a6ee9fe)
lines=${1:-}
jobs=${JOBS:-4}

names=()   # this, then each reference's short commit
bins=()
temporary=()
busy=()
cleanup() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  for dir in "${temporary[@]}"; do
    git -C "$here" worktree remove --force "$dir" >/dev/null 2>&1 || rm -rf "$dir"
  done
}
trap cleanup EXIT

echo "building this checkout's bench_reportpreview"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target bench_reportpreview >/dev/null
names+=(this)
bins+=("build/bench/bench_reportpreview preview")

for commit in "${commits[@]}"; do
  sha=$(git rev-parse --verify "$commit^{commit}")
  if [ -z "$keep" ]; then
    ref=$(mktemp -d "${TMPDIR:-/tmp}/laundry-reference.XXXXXX")
    rmdir "$ref"
    temporary+=("$ref")
  elif [ ${#commits[@]} -eq 1 ]; then
    ref=$keep
  else
    ref=$keep-$commit
  fi
  if [ -d "$ref" ] && [ "$(git -C "$ref" rev-parse HEAD 2>/dev/null)" = "$sha" ]; then
    echo "reference: $ref (${sha:0:10}, checked out before)"
  else
    git worktree add --detach "$ref" "$sha" >/dev/null
    echo "reference: $ref (${sha:0:10})"
  fi
  echo "building ${sha:0:7}'s bench_reportpreview"
  cmake -S "$ref" -B "$ref/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$ref/build" -j"$jobs" --target bench_reportpreview >/dev/null
  names+=("${sha:0:7}")
  # The references before the preview's own argument ran the whole preview part anyway.
  if grep -q '"preview"' "$ref/bench/bench_reportpreview.cpp"; then
    bins+=("$ref/build/bench/bench_reportpreview preview")
  else
    bins+=("$ref/build/bench/bench_reportpreview")
  fi
done

out=$(mktemp -d "${TMPDIR:-/tmp}/laundry-compare.XXXXXX")
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

for i in $(seq 1 "$loops"); do
  (while :; do :; done) &
  busy+=($!)
done
[ "$loops" -eq 0 ] || echo "beside $loops busy loops"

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
  for k in "${!names[@]}"; do
    which=${names[$k]}
    load=$(cut -d' ' -f1 /proc/loadavg)
    # shellcheck disable=SC2086
    ${bins[$k]} $lines >"$out/$which.$i.txt" 2>"$out/$which.$i.err" || true
    echo "$load" >"$out/$which.$i.load"
    printf '%-9s run %d (load %s):' "$which" "$i" "$load"
    figures "$out/$which.$i.txt" | awk '{ printf " %s %s", $1, $2 } END { print "" }'
  done
done

for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
busy=()

# The best (least) or the median of one figure over a bench's runs.
pick() {
  for f in "$out"/"$1".*.txt; do figures "$f"; done | awk -v n="$2" '$1 == n { print $2 + 0 }' | sort -g |
    awk -v how="$3" '{ v[NR] = $1 } END { if (NR == 0) print ""; else if (how == "best") print v[1]; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
for how in best median; do
  echo
  printf '%-38s' "$how of $runs (ms; memory in MiB)"
  for which in "${names[@]}"; do printf ' %10s' "$which"; done
  for which in "${names[@]:1}"; do printf ' %10s' "/$which"; done
  echo
  for name in ready bare texts freeze memory; do
    case $name in
      ready) label="pages in hand" ;;
      bare) label="draw for print (bare)" ;;
      texts) label="texts for the find" ;;
      freeze) label="longest freeze, click to last page" ;;
      memory) label="memory after closing (+MiB)" ;;
    esac
    printf '%-38s' "$label"
    values=()
    for which in "${names[@]}"; do
      v=$(pick "$which" "$name" "$how")
      values+=("$v")
      printf ' %10s' "$v"
    done
    for v in "${values[@]:1}"; do
      printf ' %10s' "$(awk -v a="${values[0]}" -v b="$v" 'BEGIN { if (b + 0 > 0) printf "%.2fx", a / b; else print "-" }')"
    done
    echo
  done
done
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg); every run's output: $out"
