#!/usr/bin/env bash
# Runs one part of a test program, so that a long program runs as several
# CTest entries side by side.
# Usage: run_part.sh [--rows] [--together <Case>]... [--only <function>]...
#                    <part> <parts> <program> [options]
# The program's test functions, as it lists them itself (-functions, with the
# same options: "-input <file>" for a markup test file), are dealt out in
# turn: part 1 runs the 1st, the (parts+1)th and so on. With --rows a QtTest program's rows are dealt out instead, as it
# lists them itself (-datatags): "function:row". Every part lists them the
# same way, so the parts together run every function and every row of the
# program, one added later included, each in exactly one part. QtTest lists
# "function()", Qt Quick Test "Case::function()"; both take the names back as
# arguments. --together keeps the functions of a Qt Quick Test case in one
# part, for a case whose set-up is shared by its functions (initTestCase).
# --only deals out the given functions alone (their rows, with --rows).
set -u
rows=no
together=()
only=()
while true; do
    case "${1:-}" in
    --only)
        only+=("$2")
        shift 2
        ;;
    --rows)
        rows=yes
        shift
        ;;
    --together)
        together+=("$2")
        shift 2
        ;;
    *) break ;;
    esac
done
part=${1:-}
parts=${2:-}
shift 2
if ! [[ "$part" =~ ^[0-9]+$ && "$parts" =~ ^[0-9]+$ ]] || [ "$part" -lt 1 ] \
    || [ "$part" -gt "$parts" ]; then
    echo "run_part.sh: part $part of $parts is not a part" >&2
    exit 2
fi

# The program's list: QtTest writes it on the standard output, Qt Quick Test
# through its log, which run_test.sh and this script send to the standard
# error. The two are read apart, so that nothing else the program says, a
# warning of another thread say, is taken for a name or lands inside one: the
# names come from the standard output, or from the log when the standard
# output lists none. A name listed twice is dealt once.
list() {
    local out err status
    out=$(mktemp "${TMPDIR:-/tmp}/run_part.XXXXXX") || exit 1
    err=$(mktemp "${TMPDIR:-/tmp}/run_part.XXXXXX") || exit 1
    QT_FORCE_STDERR_LOGGING=1 "$@" >"$out" 2>"$err"
    status=$?
    output=$(cat "$out")
    log=$(cat "$err")
    rm -f "$out" "$err"
    return $status
}
names=()
declare -A listed=()
add() {
    if [ -z "${listed[$1]+set}" ]; then
        listed[$1]=1
        names+=("$1")
    fi
}
if [ $rows = yes ]; then
    list "$@" -datatags || {
        printf '%s\n%s\n' "$output" "$log" >&2
        echo "run_part.sh: the program could not list its rows" >&2
        exit 1
    }
    # "Class function" or "Class function row name".
    while IFS= read -r line; do
        [[ "$line" =~ ^[A-Za-z_][A-Za-z0-9_:]*\ ([A-Za-z_][A-Za-z0-9_]*)(\ (.*))?$ ]] || continue
        if [ -n "${BASH_REMATCH[3]}" ]; then
            add "${BASH_REMATCH[1]}:${BASH_REMATCH[3]}"
        else
            add "${BASH_REMATCH[1]}"
        fi
    done <<<"$output"
else
    list "$@" -functions || {
        printf '%s\n%s\n' "$output" "$log" >&2
        echo "run_part.sh: the program could not list its test functions" >&2
        exit 1
    }
    # QtTest lists "function()" on the standard output. Qt Quick Test lists
    # "Case::test_function()" (or benchmark_) in its log, "qml: " before each
    # line when it goes through the markup's log; the program's own messages
    # share that log, and one of the same look as a QtTest name
    # ("App::dmxTimerThread()", a debug line of the controller's DMX thread)
    # would be dealt as a function that no part can run, and shift the deal
    # of the parts that listed it against those that did not. So a name from
    # the log must have the form only Qt Quick Test gives its functions.
    while IFS= read -r line; do
        [[ "$line" =~ ^([A-Za-z_][A-Za-z0-9_]*)\(\)$ ]] && add "${BASH_REMATCH[1]}"
    done <<<"$output"
    if [ ${#names[@]} -eq 0 ]; then
        while IFS= read -r line; do
            [[ "$line" =~ ^(qml:\ )?([A-Za-z_][A-Za-z0-9_]*::(test|benchmark)_[A-Za-z0-9_]*)\(\)$ ]] \
                && add "${BASH_REMATCH[2]}"
        done <<<"$log"
    fi
fi
if [ ${#only[@]} -gt 0 ]; then
    kept=()
    for name in "${names[@]}"; do
        for function in "${only[@]}"; do
            if [ "$name" = "$function" ] || [[ "$name" == "$function:"* ]]; then
                kept+=("$name")
                break
            fi
        done
    done
    names=("${kept[@]}")
fi
if [ ${#names[@]} -lt "$parts" ]; then
    printf '%s\n%s\n' "$output" "$log" >&2
    echo "run_part.sh: ${#names[@]} listed, fewer than the $parts parts" >&2
    exit 2
fi

# The units dealt out: a name each, but a case kept together is one unit,
# at the place of its first function.
units=()
declare -A unitOf=()
for name in "${names[@]}"; do
    key=$name
    for case in "${together[@]}"; do
        [[ "$name" == "$case::"* ]] && key="$case::"
    done
    if [ -z "${unitOf[$key]+set}" ]; then
        unitOf[$key]=${#units[@]}
        units+=("$key")
    fi
done
if [ ${#units[@]} -lt "$parts" ]; then
    echo "run_part.sh: ${#units[@]} units, fewer than the $parts parts" >&2
    exit 2
fi
mine=()
for name in "${names[@]}"; do
    key=$name
    for case in "${together[@]}"; do
        [[ "$name" == "$case::"* ]] && key="$case::"
    done
    [ $((unitOf[$key] % parts)) -eq $((part - 1)) ] && mine+=("$name")
done
echo "Part $part of $parts (${#mine[@]} of ${#names[@]}):" "${mine[@]}"
exec "$@" "${mine[@]}"
