#!/bin/sh
# Usage: check_test_parts.sh <tst_qml> <file.qml> <Case::test_function>...
# Fails unless the test functions the program finds in the file are exactly
# the ones given: those the file's entries share out when it runs as several
# entries, so that no function is left out of every entry.
program=$1
file=$2
shift 2
found=$("$program" -functions -input "$file" 2>&1 | sed -n 's/^\([A-Za-z0-9_]*::test_[A-Za-z0-9_]*\)()$/\1/p' | sort -u)
if [ -z "$found" ]; then
    echo "The program lists no test function in $file" >&2
    exit 1
fi
given=$(printf '%s\n' "$@" | sort -u)
if [ "$found" != "$given" ]; then
    echo "The entries of $file do not run exactly its test functions:" >&2
    echo "$found" >"${TMPDIR:-/tmp}/found.$$"
    echo "$given" >"${TMPDIR:-/tmp}/given.$$"
    diff "${TMPDIR:-/tmp}/given.$$" "${TMPDIR:-/tmp}/found.$$" | sed -n 's/^> /not run: /p; s/^< /not in the file: /p' >&2
    rm -f "${TMPDIR:-/tmp}/found.$$" "${TMPDIR:-/tmp}/given.$$"
    exit 1
fi
echo "$(echo "$found" | wc -l) test functions, each run by one entry"
