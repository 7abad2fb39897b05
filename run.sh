#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo plant when missing and opens
# the control point on it. Extra arguments go to zampo-host (see --help).
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build build -j"$(nproc)"

demo_db=${ZAMPO_DEMO_DB:-"$PWD/demo/planta"}
mkdir -p "$(dirname "$demo_db")"
exec ./build/zampo-host --db "$demo_db" --create-demo --company 1 "$@"
