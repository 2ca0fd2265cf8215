#!/usr/bin/env bash
# Fails when a C++ source of the tree differs from what the root .clang-format
# asks for (clang-format 14, as Debian ships it). Fix with:
#   scripts/check_format.sh --fix
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
format="${CLANG_FORMAT:-clang-format-14}"
mode=(--dry-run --Werror)
[ "${1:-}" = "--fix" ] && mode=(-i)
find bench common corvalux fuzz orvane_usb stagescope tests \
    \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z | xargs -0 "$format" "${mode[@]}"
