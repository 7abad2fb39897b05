#!/usr/bin/env bash
# A private PostgreSQL cluster for the tests, on a Unix socket inside DIR (no TCP).
#   pg-cluster.sh start DIR   creates and starts it; prints the connection text
#                             (for ZAMPO_TEST_PG) on standard output
#   pg-cluster.sh stop DIR    stops it (DIR itself is left to the caller)
# The cluster is a throw-away one: fsync, synchronous_commit and full_page_writes
# are off, so that a commit does not wait for the disk. ZAMPO_PG_DURABLE=1 at
# start leaves them at the server's defaults (on), as a plant's server runs, for
# the figures where the disk's syncs count (the load benchmark's tail latency).
# The server refuses to run as root: under root it runs as the "postgres" user,
# and the cluster's superuser takes the caller's name, so the caller logs in as
# itself over the socket (trust authentication: only the socket's folder grants access).
set -euo pipefail

action=${1:-}
dir=${2:-}
if [[ -z "$action" || -z "$dir" ]]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi

bindir=${ZAMPO_PG_BINDIR:-}
if [[ -z "$bindir" ]]; then
  for candidate in /usr/lib/postgresql/*/bin; do
    [[ -x "$candidate/initdb" ]] && bindir=$candidate
  done
fi
if [[ -z "$bindir" || ! -x "$bindir/pg_ctl" ]]; then
  echo "PostgreSQL server programs (initdb, pg_ctl) not found" >&2
  exit 1
fi

as_server() {
  if [[ "$(id -u)" -eq 0 ]]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

port=5432
case "$action" in
start)
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  [[ "$(id -u)" -eq 0 ]] && chown postgres: "$dir"
  as_server "$bindir/initdb" -D "$dir/data" -U "$(id -un)" --auth=trust -E UTF8 --locale=C.UTF-8 \
    >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
  # A throw-away cluster: durability settings off (unless asked for), room for
  # parallel test programs.
  durability="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  if [[ "${ZAMPO_PG_DURABLE:-0}" == "1" ]]; then
    durability=""
  fi
  as_server "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start -o \
    "-k $dir -c listen_addresses='' -p $port $durability -c max_connections=300" \
    >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
  echo "host=$dir port=$port user=$(id -un) dbname=postgres"
  ;;
stop)
  if [[ -d "$dir/data" ]]; then
    as_server "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
