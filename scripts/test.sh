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
# Layers run one way: app is the top and included by nobody below it;
# platform includes nothing of the shop.
if grep -rln '#include "app/' src | grep -v '^src/app/'; then
  echo "Layer rule: only src/app includes app/ headers" >&2
  exit 1
fi
if grep -rlnE '#include "(common|admin|members|sms|orders|retail|reports|app)/' src/platform; then
  echo "Layer rule: src/platform includes only platform/ headers" >&2
  exit 1
fi
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
