#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# QLatin1String reads its bytes as Latin-1: Chinese text in it never compares equal.
if grep -rnP 'QLatin1(String|Char)\("[^"]*[^\x00-\x7F]' src tests; then
  echo "Chinese text inside QLatin1String: use QStringLiteral" >&2
  exit 1
fi
scripts/check-layers.sh
scripts/build.sh
# The benchmarks are not run here, only built, so they keep up with the code.
cmake --build build -j"$(nproc)" --target benches
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
