#!/usr/bin/env bash
# Fails when a markup file of the programs differs from what qmlformat (Qt
# 6.4, Debian package qt6-declarative-dev-tools) makes of it, with its default
# settings. The tests' own markup is left as it is. Fix with:
#   scripts/check_qml_format.sh --fix
# qmlformat takes one file a run and starts slowly, so the files are checked
# side by side, one run per core.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
export QMLFORMAT="${QMLFORMAT:-/usr/lib/qt6/bin/qmlformat}"
export FIX=no
[ "${1:-}" = "--fix" ] && FIX=yes

# Files qmlformat 6.4 would break, each with the reason. None today: every
# file it formats keeps its tokens (only "signal name()" loses its empty
# brackets) and still loads and passes its tests.
excluded=()

check_one() {
    local file="$1" tmp status=0
    tmp="$(mktemp)"
    if ! "$QMLFORMAT" --ignore-settings "$file" >"$tmp"; then
        echo "$file: qmlformat cannot read it" >&2
        status=1
    elif ! cmp -s "$tmp" "$file"; then
        if [ "$FIX" = yes ]; then
            cat "$tmp" >"$file"
        else
            echo "$file: differs from qmlformat" >&2
            status=1
        fi
    fi
    rm -f "$tmp"
    return $status
}
export -f check_one

files=()
while IFS= read -r -d '' file; do
    skip=no
    for name in "${excluded[@]}"; do
        [ "$file" = "$name" ] && skip=yes
    done
    [ "$skip" = yes ] || files+=("$file")
done < <(find corvalux/resources stagescope/resources -name '*.qml' -print0 | sort -z)
# xargs exits non-zero when any run failed.
printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" bash -c 'check_one "$1"' _
