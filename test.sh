#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a plain build and
# once under AddressSanitizer + UndefinedBehaviorSanitizer. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# A private PostgreSQL cluster on a Unix socket for the suites that also run on
# the server (ctest label "postgres"); stopped and removed on every way out.
pg_dir=$(mktemp -d "${TMPDIR:-/tmp}/zampo-pg.XXXXXX")
trap 'bash tests/support/pg-cluster.sh stop "$pg_dir"; rm -rf "$pg_dir"' EXIT
ZAMPO_TEST_PG=$(bash tests/support/pg-cluster.sh start "$pg_dir")
export ZAMPO_TEST_PG

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZAMPO_SANITIZE=ON
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"
