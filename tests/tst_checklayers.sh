#!/usr/bin/env bash
# The layer check (scripts/check-layers.sh) on a copy of src: a file planted
# with a use of a layer its folder may not use, spelt in each way the
# compiler takes, fails the check, which names the file; the copy as it is
# passes. Each spelling is handed to the compiler's preprocessor too, which
# must find the header through it (else the case would prove nothing). Last,
# two small objects, one of print/ calling a function that one of preview/
# defines, fail the check of a build's objects.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts"
cp "$top/scripts/check-layers.sh" "$work/scripts/"
cp -r "$top/src" "$work/src"
cd "$work"
compiler=${CXX:-c++}
failed=0
bad() {
  echo "FAIL: $*"
  failed=$((failed + 1))
}

if ! out=$(scripts/check-layers.sh 2>&1); then
  echo "$out"
  echo "FAIL: the copy as it is fails the check"
  exit 1
fi

# folder under src | the planted text | the header it must open
cases=(
  'platform/print|#include "../preview/reportpreview.h"|platform/preview/reportpreview.h'
  'platform/print|#include <platform/preview/reportpreview.h>|platform/preview/reportpreview.h'
  'platform/print|#  include "platform/preview/reportpreview.h"|platform/preview/reportpreview.h'
  $'platform/print|#\tinclude "platform/preview/reportpreview.h"|platform/preview/reportpreview.h'
  $'platform/print|  #  \tinclude <platform/preview/reportpreview.h>|platform/preview/reportpreview.h'
  'platform/print|#include"platform/preview/reportpreview.h"|platform/preview/reportpreview.h'
  'platform/print|#include "./../preview/reportpreview.h"|platform/preview/reportpreview.h'
  'platform/print|#include "platform/print/../preview/reportpreview.h"|platform/preview/reportpreview.h'
  'platform/print|#include <platform/print/../preview//reportpreview.h>|platform/preview/reportpreview.h'
  'platform/print|%:include "../preview/reportpreview.h"|platform/preview/reportpreview.h'
  'platform/print|#/* a comment */include "../preview/reportpreview.h"|platform/preview/reportpreview.h'
  $'platform/print|#include \\\n"../preview/reportpreview.h"|platform/preview/reportpreview.h'
  $'platform/print|#inc\\\nlude "../preview/reportpreview.h"|platform/preview/reportpreview.h'
  'platform/print|#import "../preview/reportpreview.h"|platform/preview/reportpreview.h'
  'platform/print|#include_next <platform/preview/reportpreview.h>|platform/preview/reportpreview.h'
  $'platform/print|#define PREVIEW_HEADER "../preview/reportpreview.h"\n#include PREVIEW_HEADER|platform/preview/reportpreview.h'
  'platform/threads|#include "../files/paths.h"|platform/files/paths.h'
  'platform/helpers|#include "platform/../common/session.h"|common/session.h'
  'platform/helpers|#include "../../common/session.h"|common/session.h'
  'platform/helpers|#include <admin/backup.h>|admin/backup.h'
  'common|#include "../orders/intake/intakelines.h"|orders/intake/intakelines.h'
  'common|#include "common/../members/../app/mainfrm.h"|app/mainfrm.h'
  'admin|#include "../retail/goods.h"|retail/goods.h'
  'admin|#  include <app/program.h>|app/program.h'
  'orders/catalogue|#include "../pickup/pickupcommands.h"|orders/pickup/pickupcommands.h'
)

for case in "${cases[@]}"; do
  IFS='|' read -r folder text header <<<"${case//$'\n'/$'\r'}"
  text=${text//$'\r'/$'\n'}
  planted=src/$folder/planted.cpp
  printf '%s\n' "$text" >"$planted"
  shown=${text//$'\n'/⏎}
  [ -f "src/$header" ] || bad "no src/$header to include ($shown)"
  if command -v "$compiler" >/dev/null; then
    # The headers the preprocessor opens (those it cannot find taken as made later).
    opened=$("$compiler" -std=c++20 -E -MM -MG -I src "$planted" 2>/dev/null | tr ' \\' '\n\n' | sed '1d;/^$/d' |
               xargs -r realpath -m)
    grep -qxF "$(realpath "src/$header")" <<<"$opened" || bad "the compiler does not open $header through: $shown"
  fi
  if out=$(scripts/check-layers.sh 2>&1); then
    bad "passes: $shown in $planted"
  elif ! grep -qF "$planted" <<<"$out"; then
    bad "fails without naming $planted for: $shown"$'\n'"$out"
  else
    echo "refused: $shown in $planted"
  fi
  rm "$planted"
done

# The objects: preview/ calling what print/ defines passes; print/ calling
# what preview/ defines fails.
objects=build/CMakeFiles/laundry.dir/src/platform
mkdir -p "$objects/print" "$objects/preview"
compile() { # object, source
  printf '%s\n' "$2" >object.cpp
  "$compiler" -c object.cpp -o "$objects/$1"
}
if command -v "$compiler" >/dev/null; then
  compile print/printing.cpp.o 'namespace platform { int printed() { return 1; } }'
  compile preview/receiptpreview.cpp.o 'namespace platform { int printed(); int shown() { return printed(); } }'
  if ! out=$(scripts/check-layers.sh build 2>&1); then
    bad "objects of preview/ calling print/ fail:"$'\n'"$out"
  fi
  compile print/printing.cpp.o 'namespace platform { int shown(); int printed() { return shown(); } }'
  if out=$(scripts/check-layers.sh build 2>&1); then
    bad "passes: an object of print/ calling what one of preview/ defines"
  elif ! grep -qF 'src/platform/print/printing.cpp refers to platform::shown(), which src/platform/preview/receiptpreview.cpp defines' <<<"$out"; then
    bad "the objects' check does not name the print/ object, the function and where it is defined:"$'\n'"$out"
  else
    echo "refused: $(grep -F 'refers to' <<<"$out")"
  fi
fi

if [ "$failed" -gt 0 ]; then
  echo "$failed failed"
  exit 1
fi
echo "every spelling refused"
