#!/usr/bin/env bash
# Layers run one way. app is the top and used by nobody below it; platform
# uses nothing of the shop, and its folders use each other one way; common
# uses no subsystem; and the subsystem folders (orders' three counted apart)
# form no cycle.
#
#   scripts/check-layers.sh            the includes of src
#   scripts/check-layers.sh BUILD      and the library's objects in BUILD: no
#                                      object refers to a symbol that an object
#                                      of a folder it may not use defines
#
# An include is judged by the file it opens, however it is spelt: quotes or
# angle brackets, blanks before or after the #, %: for #, a comment or a
# continued line inside the directive, #import and #include_next, paths
# with ./ or ../ (a quoted name is looked for beside the including file
# first, then under src, as the compiler does). A header named by a macro
# is refused: only a name written out can be checked.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-}
status=0
fail() {
  echo "Layer rule: $*" >&2
  status=1
}

# Inside platform, the folders by job run one way, lowest first: a file uses
# its own folder and the folders before it only.
platform_order=(helpers threads files database pdf print preview)
subsystems=(admin members sms orders retail reports)

for f in src/platform/*; do
  [ -d "$f" ] || fail "$f lies in no folder of src/platform (${platform_order[*]})"
done
for dir in src/platform/*/; do
  folder=$(basename "$dir")
  [[ " ${platform_order[*]} " == *" $folder "* ]] ||
    fail "src/platform/$folder is not in the platform order (${platform_order[*]})"
done

# Every include of the files under src, one a line: the including file, a
# tab, and the file opened relative to the top folder (or "!" and what stood
# there when no name is written out). An include of no file of the tree (Qt,
# the C library) is left out: it opens nothing of ours.
includes() {
  find src -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.inc' \) -print0 |
    perl -0 -ne '
      chomp; my $file = $_;
      open(my $in, "<", $file) or die "$file: $!\n";
      local $/; my $text = <$in>; close $in;
      $text =~ s/\\\r?\n//g;                                  # continued lines
      # Comments go (each counts as a blank); texts and the name of an
      # include in angle brackets stay as they are.
      $text =~ s{(^[ \t\f\v]*(?:\#|%:)[ \t\f\v]*(?:include_next|include|import)[ \t\f\v]*<[^>\n]*>)
                |("(?:\\.|[^"\\\n])*"|\x27(?:\\.|[^\x27\\\n])*\x27)
                |/\*.*?\*/|//[^\n]*}
               {defined $1 ? $1 : defined $2 ? $2 : " "}gmsex;
      (my $dir = $file) =~ s{/[^/]*$}{};
      while ($text =~ /^[ \t\f\v]*(?:#|%:)[ \t\f\v]*(?:include_next|include|import)\b[ \t\f\v]*([^\n]*)/mg) {
        my $operand = $1;
        $operand =~ s/[ \t\f\v]+$//;
        my @tries;
        if ($operand =~ /^"([^"]*)"/) { @tries = ("$dir/$1", "src/$1"); }
        elsif ($operand =~ /^<([^>]*)>/) { @tries = ("src/$1"); }
        else { print "$file\t!$operand\n"; next; }
        for my $try (@tries) {
          next unless -f $try;
          my @kept;
          for my $part (split m{/+}, $try) {
            next if $part eq "." || $part eq "";
            if ($part eq ".." && @kept && $kept[-1] ne "..") { pop @kept; } else { push @kept, $part; }
          }
          print "$file\t", join("/", @kept), "\n";
          last;
        }
      }'
}

# The folder a path lies in: platform/x, orders/x for the garment road's
# three folders, else the first folder under src; "outside" beyond src.
folder_of() {
  awk -F'\t' -v OFS='\t' '
    function folder(p) {
      if (p !~ /^src\//) return "outside"
      sub(/^src\//, "", p)
      if (p ~ /^(platform|orders)\/[^\/]+\//) { split(p, part, "/"); return part[1] "/" part[2] }
      if (p ~ /^[^\/]+\//) { split(p, part, "/"); return part[1] }
      return "."
    }
    { print folder($1), folder($2), $0 }'
}

# Judges the uses, one a line: the user's folder, a tab, the used one's
# folder, a tab, what is said of the use. Prints what breaks a rule, and the
# uses between subsystem folders (for the cycle check) as "EDGE", the two
# folders and what is said, by tabs.
judge() {
  awk -F'\t' -v order="${platform_order[*]}" -v subs="${subsystems[*]}" '
    BEGIN {
      n = split(order, o, " "); for (i = 1; i <= n; i++) rank["platform/" o[i]] = i
      n = split(subs, s, " "); for (i = 1; i <= n; i++) sub_[s[i]] = 1
    }
    function top(f) { split(f, p, "/"); return p[1] }
    function broken(from, to) {
      if (to == "outside") return "uses a file outside src"
      if (to == "." || to == "platform") return "uses a file that lies in no folder"
      if (to == "app") return from == "app" ? "" : "only src/app uses app/"
      if (top(from) == "platform") {
        if (top(to) != "platform") return "src/platform uses only platform/"
        if (!(to in rank)) return to "/ is not in the platform order"
        return rank[to] > rank[from] ? to "/ is not below " from "/" : ""
      }
      if (from == "common") return to == "common" || top(to) == "platform" ? "" : "src/common uses no subsystem"
      return ""
    }
    $1 != $2 {
      why = broken($1, $2)
      if (why != "") print $3 ": " why
      else if ((top($1) in sub_) && (top($2) in sub_)) print "EDGE\t" $1 "\t" $2 "\t" $3
    }'
}

# A cycle exists when some folder reaches itself through the edges.
cycles() {
  awk '
    { out[$1] = out[$1] " " $2; nodes[$1]; nodes[$2] }
    END {
      for (start in nodes) {
        delete seen; n = 0; queue[n++] = start
        for (i = 0; i < n; i++) {
          split(out[queue[i]], next_, " ")
          for (k in next_) {
            t = next_[k]
            if (t == start) print start " reaches itself through " queue[i]
            if (!(t in seen)) { seen[t]; queue[n++] = t }
          }
        }
      }
    }'
}

check() {
  local what=$1 judged edges found
  judged=$(judge)
  while IFS= read -r line; do
    [ -n "$line" ] && fail "$line"
  done < <(grep -v $'^EDGE\t' <<<"$judged" || true)
  # One use for each pair of folders, to say where the pair comes from.
  edges=$(grep $'^EDGE\t' <<<"$judged" | cut -f2- | sort -t$'\t' -u -k1,2 || true)
  found=$(cut -f1,2 <<<"$edges" | tr '\t' ' ' | cycles)
  if [ -n "$found" ]; then
    fail "subsystem folders $what each other:"
    echo "$found" >&2
    # The uses between folders on a cycle.
    awk -F'\t' 'NR == FNR { split($0, w, " "); cyclic[w[1]]; next }
                 ($1 in cyclic) && ($2 in cyclic) { print "  " $1 " -> " $2 ": " $3 }' \
      <(echo "$found") <(echo "$edges") >&2
  fi
}

listed=$(includes)
while IFS=$'\t' read -r file operand; do
  fail "$file includes ${operand#!}: name the header as it is, not by a macro"
done < <(grep -P '\t!' <<<"$listed" || true)
check include < <(
  grep -vP '\t!' <<<"$listed" | awk -F'\t' -v OFS='\t' '{ print $1, $2, $1 " includes " $2 }' |
    folder_of | cut -f1,2,5
)

# Outside platform, its headers are named with their folder.
if grep -rnE '#include "platform/[a-z0-9_]+\.h"' src tests bench tools 2>/dev/null; then
  fail "name a platform header with its folder (platform/<folder>/<name>.h)"
fi

# The library's objects: a declaration written where it does not belong (a
# function declared below and defined above) passes the includes, not the
# linker's view. Each object's undefined symbols against the symbols that
# the objects of other folders define (weak ones, made wherever a header's
# inline code is used, aside).
if [ -n "$build" ]; then
  objects="$build/CMakeFiles/laundry.dir/src"
  if [ -z "$(find "$objects" -name '*.o' -print -quit 2>/dev/null)" ]; then
    fail "no objects of the library under $objects (build it first)"
  else
    # nm -A: "object:symbol line", the object's path led by $objects/.
    check "refer to" < <(
      {
        find "$objects" -name '*.o' -print0 | xargs -0 nm -A -g --defined-only | awk '$2 ~ /^[TDBRGS]$/ { print "D", $1, $3 }'
        find "$objects" -name '*.o' -print0 | xargs -0 nm -A -u | awk '{ print "U", $1, $NF }'
      } | awk -v OFS='\t' -v top="$objects/" '
        { file = $2; sub(/:$/, "", file); sub(/\.o:.*$/, "", file); sub(/\.o$/, "", file)
          file = "src/" substr(file, length(top) + 1) }
        $1 == "D" { definer[$3] = file; next }
        ($3 in definer) { print file, definer[$3], file " refers to " $3 ", which " definer[$3] " defines" }' |
        folder_of | cut -f1,2,5 | c++filt
    )
  fi
fi
exit $status
