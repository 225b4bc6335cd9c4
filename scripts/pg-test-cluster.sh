#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests: data and socket in one folder, no TCP, no fsync.
#   pg-test-cluster.sh start [DIR]   make and start it (DIR defaults to $TMPDIR/helvant-pg-test)
#   pg-test-cluster.sh stop [DIR]    stop it and delete DIR
# The socket is DIR/.s.PGSQL.5432; the database "helvant_template" (UTF-8, Russian ICU order) is the
# template the tests copy for each fresh database. Run as root, the server runs as "postgres".
set -euo pipefail

action=${1:-}
dir=${2:-${TMPDIR:-/tmp}/helvant-pg-test}
port=5432

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ]; then
    echo "PostgreSQL is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

as_server() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

stop() {
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_server "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
}

case "$action" in
start)
    stop
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres: "$dir"
    fi
    chmod 0700 "$dir"
    # Trust over the socket only: the folder is closed to everyone but the server's user (and root).
    as_server "$bindir/initdb" -D "$dir/data" -U postgres --auth=trust --encoding=UTF8 \
        --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 || {
        cat "$dir/initdb.log" >&2
        exit 1
    }
    as_server "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir' -p $port -c fsync=off \
            -c synchronous_commit=off -c full_page_writes=off" start >/dev/null || {
        cat "$dir/server.log" >&2
        exit 1
    }
    as_server "$bindir/psql" -h "$dir" -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 -q -c \
        "CREATE DATABASE helvant_template TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu
         ICU_LOCALE 'ru-RU' LOCALE 'C.UTF-8'" >/dev/null
    echo "$dir"
    ;;
stop)
    stop
    ;;
*)
    echo "usage: $0 start|stop [DIR]" >&2
    exit 2
    ;;
esac
