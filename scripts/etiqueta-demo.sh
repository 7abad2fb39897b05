#!/usr/bin/env bash
# Draws the demo plant's identification label (sequence 21 of 15/12/2026, 203 dpi)
# with zampo-host --label-preview into the tests' reference image and the README's
# picture. Run it after a deliberate change to how labels are drawn, look at the
# picture, and commit both files.
#   scripts/etiqueta-demo.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
"$build/zampo-host" --db "$scratch/planta" --create-demo --date 15/12/2026 --station ESTACAO-TESTE --company 1 \
  --label-preview 21 --out tests/labels/referencia/etiqueta-demo.png
cp tests/labels/referencia/etiqueta-demo.png docs/etiqueta-demo.png
