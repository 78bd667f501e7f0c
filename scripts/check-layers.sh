#!/usr/bin/env bash
# Layers run one way. app is the top and included by nobody below it;
# platform includes nothing of the shop, and its folders include each other
# one way; common includes no subsystem; and
# the subsystem folders (orders' three counted apart) form no cycle.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
if grep -rln '#include "app/' src | grep -v '^src/app/'; then
  echo "Layer rule: only src/app includes app/ headers" >&2
  status=1
fi
if grep -rlnE '#include "(common|admin|members|sms|orders|retail|reports|app)/' src/platform; then
  echo "Layer rule: src/platform includes only platform/ headers" >&2
  status=1
fi
# Inside platform, the folders by job run one way, lowest first: a file
# includes headers of its own folder and of the folders before it only.
platform_order=(helpers threads files database pdf print preview)
rank_of() {
  local i
  for i in "${!platform_order[@]}"; do
    [ "${platform_order[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}
for f in src/platform/*; do
  [ -d "$f" ] && continue
  echo "Layer rule: $f lies in no folder of src/platform (${platform_order[*]})" >&2
  status=1
done
for dir in src/platform/*/; do
  folder=$(basename "$dir")
  own=$(rank_of "$folder")
  if [ "$own" -lt 0 ]; then
    echo "Layer rule: src/platform/$folder is not in the platform order (${platform_order[*]})" >&2
    status=1
    continue
  fi
  while IFS=: read -r file header; do
    [ -n "$file" ] || continue
    used=$(rank_of "$header")
    if [ "$used" -lt 0 ] || [ "$used" -gt "$own" ]; then
      echo "Layer rule: $file includes platform/$header/, which is not below platform/$folder/" >&2
      status=1
    fi
  done < <(grep -rHoE '#include "platform/[a-z]+/' "$dir" | sed -E 's#\#include "platform/([a-z]+)/$#\1#')
done
# Outside platform, its headers are named with their folder.
if grep -rnE '#include "platform/[a-z0-9_]+\.h"' src tests bench tools; then
  echo "Layer rule: name a platform header with its folder (platform/<folder>/<name>.h)" >&2
  status=1
fi
if grep -rlnE '#include "(admin|members|sms|orders|retail|reports|app)/' src/common; then
  echo "Layer rule: src/common includes no subsystem" >&2
  status=1
fi
# The folder of a file or of an included header: orders/x for the garment
# road's three folders, else the first folder under src.
folder_of() { sed -E 's#^(orders/[a-z]+|[a-z]+)/.*#\1#'; }
edges=$(
  grep -rHoE '#include "(admin|members|sms|orders/[a-z]+|retail|reports)/' \
      src/admin src/members src/sms src/orders src/retail src/reports 2>/dev/null |
    sed -E 's#^src/([^:]+):\#include "(.*)/$#\1 \2#' |
    while read -r file header; do
      printf '%s %s\n' "$(folder_of <<<"$file")" "$header"
    done | awk '$1 != $2' | sort -u
)
# A cycle exists when some folder reaches itself through the edges.
cycles=$(awk '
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
  }' <<<"$edges")
if [ -n "$cycles" ]; then
  echo "Layer rule: subsystem folders include each other:" >&2
  echo "$cycles" >&2
  echo "$edges" >&2
  status=1
fi
exit $status
