#!/bin/sh
# make test's last line: what each of its parts ran and passed, from the
# logs and exit statuses the parts left in DIR (NAME.log, NAME.status):
# ctest and asan (CTest's totals), tsan (GoogleTest's), package (its checks).
#   tests/test_summary.sh DIR
# Exits 1 when a part failed or left no figures.
dir=$1
failed=0
line=""

add() { line="${line:+$line; }$1"; }

# The part's exit status, or 1 when it left none.
status_of() { cat "$dir/$1.status" 2>/dev/null || echo 1; }

# CTest: "N% tests passed, F tests failed out of T", skipped tests among the
# passed; names the skipped ones.
ctest_part() { # name title
    totals=$(sed -n 's/.* tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\1 \2/p' "$dir/$1.log" 2>/dev/null | tail -n 1)
    if [ -z "$totals" ]; then
        add "$2: no result"
        failed=1
        return
    fi
    set -- "$1" "$2" $totals
    skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$dir/$1.log" | sed 's/ *# GetParam().*//')
    count=$(printf '%s' "$skipped" | grep -c .)
    skipped=$(printf '%s' "$skipped" | paste -s -d, - | sed 's/,/, /g')
    passed=$(($4 - $3 - count))
    text="$2 $passed of $4 passed"
    [ "$count" -gt 0 ] && text="$text ($count skipped: $skipped)"
    add "$text"
    [ "$3" = 0 ] && [ "$(status_of "$1")" = 0 ] || failed=1
}

# GoogleTest binaries run one after another: their "[==========] N tests" and
# "[  PASSED  ] N tests" lines summed.
gtest_part() { # name title
    ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' "$dir/$1.log" 2>/dev/null | awk '{s += $1} END {print s + 0}')
    passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$dir/$1.log" 2>/dev/null | awk '{s += $1} END {print s + 0}')
    add "$2 $passed of $ran passed"
    [ "$ran" -gt 0 ] && [ "$passed" = "$ran" ] && [ "$(status_of "$1")" = 0 ] || failed=1
}

package_part() { # name title
    totals=$(sed -n 's/^package: \([0-9]*\) checks, \([0-9]*\) passed$/\2 \1/p' "$dir/$1.log" 2>/dev/null)
    if [ -z "$totals" ]; then
        add "$2: no result"
        failed=1
        return
    fi
    set -- "$1" "$2" $totals
    add "$2 $3 of $4 checks passed"
    [ "$3" = "$4" ] && [ "$(status_of "$1")" = 0 ] || failed=1
}

ctest_part ctest "CTest"
gtest_part tsan "ThreadSanitizer"
ctest_part asan "AddressSanitizer"
package_part package "package"
if [ "$failed" = 0 ]; then
    echo "make test: all passed: $line"
else
    echo "make test: FAILED: $line"
fi
exit "$failed"
