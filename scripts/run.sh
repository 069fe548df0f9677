#!/usr/bin/env bash
# Builds the client and its server and starts the client (which starts its local server).
# Without the client (built with -DKELVADRO_CLIENT=OFF) it starts the server alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVADRO_TESTS=OFF -DKELVADRO_BENCH=OFF
cmake --build build -j"$(nproc)" --target all
if [ -x build/bin/Kelvadro ]; then
  exec build/bin/Kelvadro "$@"
else
  exec build/bin/ServerKelvadro1 "$@"
fi
