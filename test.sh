#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a plain build and
# once under AddressSanitizer + UndefinedBehaviorSanitizer. Exits non-zero on any
# failure, and prints the time of each phase at its end.
#
# The two cores are kept busy: the sanitizer build compiles while the plain tests
# run (they spend much of their time waiting on the server, timers and readers),
# and ctest starts the slowest test programs first (tests/test-costs.txt).
# Compilation goes through ccache when it is installed (cmake/CompilerCache.cmake).
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
started=$SECONDS
phases=()

# phase NAME COMMAND...: runs the command and records how long it took.
phase() {
  local name=$1 from=$SECONDS
  shift
  "$@"
  phases+=("$(printf '%-34s %5d s' "$name" $((SECONDS - from)))")
}

report() {
  echo
  echo "Time of each phase:"
  local line
  for line in "${phases[@]}"; do
    echo "  $line"
  done
  printf '  %-34s %5d s\n' "whole run" $((SECONDS - started))
}

pg_dir=""
asan_pid=""
finish() {
  local status=$?
  [[ -n "$asan_pid" ]] && kill "$asan_pid" 2>/dev/null
  if [[ -n "$pg_dir" ]]; then
    bash tests/support/pg-cluster.sh stop "$pg_dir"
    rm -rf "$pg_dir"
  fi
  report
  exit "$status"
}
trap finish EXIT

phase "install" bash scripts/install-deps.sh

# A private PostgreSQL cluster on a Unix socket for the suites that also run on
# the server (ctest label "postgres"); stopped and removed on every way out.
pg_dir=$(mktemp -d "${TMPDIR:-/tmp}/zampo-pg.XXXXXX")
start_cluster() { ZAMPO_TEST_PG=$(bash tests/support/pg-cluster.sh start "$pg_dir"); }
phase "start the test server" start_cluster
export ZAMPO_TEST_PG

phase "configure (plain)" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug
phase "configure (sanitizers)" cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZAMPO_SANITIZE=ON
phase "build (plain)" cmake --build build -j"$jobs"

# The sanitizer build, in the background while the plain tests run; its output
# goes to a log that is shown when it fails.
asan_log=build-asan/build.log
# It runs at a lower priority, so that the tests keep the time they wait for.
build_asan() {
  local from=$SECONDS status=0
  nice -n 10 cmake --build build-asan -j"$jobs" >"$asan_log" 2>&1 || status=$?
  echo $((SECONDS - from)) >build-asan/build.seconds
  return $status
}
build_asan &
asan_pid=$!

phase "tests (plain)" ctest --test-dir build --output-on-failure -j"$jobs"

asan_from=$SECONDS
if ! wait "$asan_pid"; then
  asan_pid=""
  tail -n 100 "$asan_log"
  echo "The sanitizer build failed (whole log: $asan_log)" >&2
  exit 1
fi
asan_pid=""
phases+=("$(printf '%-34s %5d s' "build (sanitizers, beside the tests)" "$(cat build-asan/build.seconds)")")
phases+=("$(printf '%-34s %5d s' "  of which after the plain tests" $((SECONDS - asan_from)))")

run_asan_tests() {
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir build-asan --output-on-failure -j"$jobs"
}
phase "tests (sanitizers)" run_asan_tests
