#!/usr/bin/env bash
# Fails when a markup file of the programs differs from what qmlformat (Qt
# 6.4, Debian package qt6-declarative-dev-tools) makes of it, with its default
# settings. The tests' own markup is left as it is. Fix with:
#   scripts/check_qml_format.sh --fix
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
format="${QMLFORMAT:-/usr/lib/qt6/bin/qmlformat}"
fix=no
[ "${1:-}" = "--fix" ] && fix=yes

# Files qmlformat 6.4 would break, each with the reason. None today: every
# file it formats keeps its tokens (only "signal name()" loses its empty
# brackets) and still loads and passes its tests.
excluded=()

tmp="$(mktemp)"
trap 'rm -f "$tmp"' EXIT
status=0
while IFS= read -r -d '' file; do
    skip=no
    for name in "${excluded[@]}"; do
        [ "$file" = "$name" ] && skip=yes
    done
    [ "$skip" = yes ] && continue
    if ! "$format" --ignore-settings "$file" >"$tmp"; then
        echo "$file: qmlformat cannot read it" >&2
        status=1
    elif ! cmp -s "$tmp" "$file"; then
        if [ "$fix" = yes ]; then
            cat "$tmp" >"$file"
        else
            echo "$file: differs from qmlformat" >&2
            status=1
        fi
    fi
done < <(find corvalux/resources stagescope/resources -name '*.qml' -print0 | sort -z)
exit $status
