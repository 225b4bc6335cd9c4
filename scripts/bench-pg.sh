#!/usr/bin/env bash
# The data-layer and posting benchmarks on both engines, side by side: the SQLite file first, then
# PostgreSQL over its local socket.
#   bench-pg.sh [BUILD_DIR]   (default build-release, made by `make bench`)
# With HELVANT_BENCH_PG naming the socket folder of a running cluster (pg-test-cluster.sh start),
# that one is used and left running, with the large database generated there earlier; else a new
# cluster is made, filled (a few minutes) and removed at the end.
# The server and the benchmark run on one CPU: on a virtual machine a wake-up sent to another,
# idle CPU can cost several times the round trip itself, and the figures would measure that
# rather than the program. Set HELVANT_BENCH_PIN=no to leave them free.
set -euo pipefail

build=${1:-build-release}
here=$(cd "$(dirname "$0")" && pwd)
cluster=${HELVANT_BENCH_PG:-}
if [ -z "$cluster" ]; then
    dir=$(mktemp -d "${TMPDIR:-/tmp}/helvant-bench-pg.XXXXXX")
    # mktemp makes the folder 0700; run as root, the server's own user must still reach the
    # cluster inside it (the cluster's folder itself stays closed to everyone else).
    chmod 0711 "$dir"
    trap '"$here/pg-test-cluster.sh" stop "$dir/cluster"; rm -rf "$dir"' EXIT
    cluster=$dir/cluster
    "$here/pg-test-cluster.sh" start "$cluster" >/dev/null
fi

pin=()
if [ "${HELVANT_BENCH_PIN:-yes}" != no ] && command -v taskset >/dev/null; then
    pin=(taskset -c 0)
fi

if [ ${#pin[@]} -gt 0 ]; then
    # Backends started from now on inherit the server's CPU; a cluster given is freed again.
    postmaster=$(head -n 1 "$cluster/data/postmaster.pid")
    taskset -p -c 0 "$postmaster" >/dev/null
    [ -n "${dir:-}" ] || trap 'taskset -p -c "0-$(($(nproc) - 1))" "$postmaster" >/dev/null' EXIT
fi

for bench in bench_datastore bench_posting; do
    echo "== $bench on the SQLite file"
    env -u HELVANT_BENCH_PG "${pin[@]}" "$build/bench/$bench"
    echo "== $bench on PostgreSQL"
    HELVANT_BENCH_PG="$cluster" "${pin[@]}" "$build/bench/$bench"
done
