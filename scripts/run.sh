#!/usr/bin/env bash
# Installs what is missing, builds, puts the shipped program folder in place
# on the first run and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh laundry-pos shipped
home="${LAUNDRY_HOME:-$PWD/shop}"
if [ ! -f "$home/database/database.db" ]; then
  echo "First run: making the shop folder $home"
  mkdir -p "$home"
  cp -rn build/shipped/. "$home/"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY is not set): the program needs a desktop to show its windows."
  echo "The build is ready: start it on a desktop with  LAUNDRY_HOME=$home build/bin/laundry-pos"
  exit 0
fi
LAUNDRY_HOME="$home" exec build/bin/laundry-pos
