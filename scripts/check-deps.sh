#!/usr/bin/env bash
# Checks that the includes between the folders of src/ point down:
#   - a subsystem includes only subsystems below it in the order README.md gives (the one line
#     of the form "core < board < ... < app" in its Layout section, read from there);
#   - a subsystem's ui/ includes no other subsystem's ui/ (core/ui is shared by all screens);
#   - src/core includes no subsystem.
# Prints each offending include with its file and line and exits 1; exits 0 when all point down.
set -euo pipefail
cd "$(dirname "$0")/.."

order_line="$(grep -E '^core( < [a-z]+)+$' README.md || true)"
if [ -z "$order_line" ] || [ "$(printf '%s\n' "$order_line" | wc -l)" -ne 1 ]; then
    echo "check-deps: README.md must hold exactly one line \"core < ... < app\" with the order of src/" >&2
    exit 2
fi
declare -A rank=()
i=0
for name in ${order_line//</ }; do
    rank[$name]=$i
    i=$((i + 1))
done

faults=0
fault() {
    echo "$1" >&2
    faults=$((faults + 1))
}

for dir in src/*/; do
    name="$(basename "$dir")"
    if [ -z "${rank[$name]+set}" ]; then
        fault "src/$name/: missing from the order of the folders in README.md"
    fi
done

# file:line:#include "folder/rest"
while IFS= read -r hit; do
    file="${hit%%:*}"
    rest="${hit#*:}"
    line="${rest%%:*}"
    included="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]+)[">].*/\1/' <<<"${rest#*:}")"
    to="${included%%/*}"
    [ -d "src/$to" ] || continue # Qt, Boost, the standard library, generated headers
    relative="${file#src/}"
    from="${relative%%/*}"
    [ "$from" = "$to" ] && continue
    where="$file:$line: includes \"$included\""
    if [ -z "${rank[$to]+set}" ] || [ -z "${rank[$from]+set}" ]; then
        continue # reported above as missing from the order
    fi
    if [ "$from" = core ]; then
        fault "$where: src/core includes no subsystem"
    elif [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
        fault "$where: $from may not include $to, which stands above it in README.md's order"
    elif [[ "$relative" == */ui/* && "$included" == */ui/* && "$to" != core ]]; then
        fault "$where: the screens of $from may not include the screens of $to (hooks wired in src/app)"
    fi
done < <(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][a-z_]+/' src)

if [ "$faults" -ne 0 ]; then
    echo "check-deps: $faults fault(s) against the layering; see README.md, Layout" >&2
    exit 1
fi
echo "check-deps: every include between the folders of src/ points down"
