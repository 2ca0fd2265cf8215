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

# qmlformat formats copies of the files, all in one run (a run per file
# costs a start of the program each, minutes on a loaded machine); a file
# it cannot read is then looked for one by one.
copies="$(mktemp -d)"
trap 'rm -rf "$copies"' EXIT
files=()
while IFS= read -r -d '' file; do
    skip=no
    for name in "${excluded[@]}"; do
        [ "$file" = "$name" ] && skip=yes
    done
    [ "$skip" = yes ] && continue
    files+=("$file")
done < <(find corvalux/resources stagescope/resources -name '*.qml' -print0 | sort -z)
cp --parents -t "$copies" "${files[@]}"

status=0
if ! (cd "$copies" && "$format" --ignore-settings -i "${files[@]}"); then
    for file in "${files[@]}"; do
        if ! "$format" --ignore-settings "$file" >/dev/null; then
            echo "$file: qmlformat cannot read it" >&2
        fi
    done
    exit 1
fi
for file in "${files[@]}"; do
    if ! cmp -s "$copies/$file" "$file"; then
        if [ "$fix" = yes ]; then
            cat "$copies/$file" >"$file"
        else
            echo "$file: differs from qmlformat" >&2
            status=1
        fi
    fi
done
exit $status
