#!/bin/sh
# make test's summary, from the logs and exit statuses its parts left in DIR
# (NAME.log, NAME.status; the CTest parts also NAME.xml, CTest's JUnit
# file, which holds the output of every test, so the reason of each skip):
# ctest and asan (CTest), tsan (GoogleTest binaries), package (its checks).
#   tests/test_summary.sh DIR
# Above the last line, each reason for a skip once, with the tests skipped
# for it (a test skipped in two parts named once), then what failed, by
# name. The last line, at most 200 characters, is each part's passed and
# total, then "all passed" or what failed. Exits 1 when a part failed or
# left no figures.
dir=$1
events=$(mktemp)
trap 'rm -f "$events"' EXIT
failed_parts=""
figures=""

add_figures() { figures="${figures:+$figures, }$1"; }

# Marks a part failed, with its exit status, or "no-result" when it left no
# figures: title:status.
part_failed() { failed_parts="${failed_parts:+$failed_parts }$1:$2"; }

# The part's exit status, or 1 when it left none.
status_of() { cat "$dir/$1.status" 2>/dev/null || echo 1; }

# A test's name as both CTest and GoogleTest print it, without the
# parameter's value that either may add.
strip_name='sub(/  # GetParam\(\) = .*/, "", name); sub(/, where GetParam\(\) = .*/, "", name)'

# The skipped tests of CTest's JUnit file and why each was skipped: in a
# GoogleTest test's output the line after "FILE:LINE: Skipped" (what
# GTEST_SKIP() said), in another's (skipped by exit status 77) the last line
# it printed. Prints "skip<TAB>PART<TAB>NAME<TAB>REASON".
ctest_skips() { # part xml
    awk -v part="$1" '
        function attr(line, key) {
            if (!match(line, key "=\"[^\"]*\"")) return ""
            return text(substr(line, RSTART + length(key) + 2, RLENGTH - length(key) - 3))
        }
        function text(v) {
            gsub(/&lt;/, "<", v); gsub(/&gt;/, ">", v); gsub(/&quot;/, "\"", v); gsub(/&apos;/, "'\''", v)
            gsub(/&amp;/, "\\&", v)
            return v
        }
        /<testcase / { name = attr($0, "name"); '"$strip_name"'; skipped = out = 0; reason = last = prev = "" }
        /<skipped/ { skipped = 1 }
        /<system-out>/ { out = 1; sub(/.*<system-out>/, "") }
        out {
            line = $0
            ends = sub(/<\/system-out>.*/, "", line)
            line = text(line)
            if (prev ~ /: Skipped$/ && reason == "") reason = line
            if (line != "") last = line
            prev = line
            if (ends) out = 0
            next
        }
        /<\/testcase>/ && skipped {
            printf "skip\t%s\t%s\t%s\n", part, name, reason != "" ? reason : last != "" ? last : "no reason given"
        }' "$2"
}

# CTest: "N% tests passed, F tests failed out of T"; the skipped ones among
# the passed, listed as "(Skipped)" under "The following tests did not run",
# their reasons from NAME.xml; the failed ones under "The following tests
# FAILED".
ctest_part() { # name title
    totals=$(sed -n 's/.* tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\1 \2/p' "$dir/$1.log" 2>/dev/null | tail -n 1)
    if [ -z "$totals" ]; then
        add_figures "$2: no result"
        part_failed "$2" no-result
        return
    fi
    set -- "$1" "$2" $totals
    [ -f "$dir/$1.xml" ] && ctest_skips "$2" "$dir/$1.xml" >>"$events"
    awk -v part="$2" -v reasons="$events" '
        BEGIN { FS = "\t"; while ((getline line < reasons) > 0) { split(line, f, "\t"); if (f[2] == part) known[f[3]] = 1 } FS = " " }
        /^The following tests did not run:/ { list = "skip"; next }
        /^The following tests FAILED:/ { list = "fail"; next }
        list && /^[[:space:]]*[0-9]+ - / {
            name = $0; sub(/^[[:space:]]*[0-9]+ - /, "", name); sub(/ \([^()]*\)$/, "", name); '"$strip_name"'
            if (list == "fail") printf "fail\t%s\t%s\n", part, name
            else if ($0 ~ /\(Skipped\)$/ && !(name in known)) printf "skip\t%s\t%s\twhy is not known (no JUnit file from CTest)\n", part, name
            next
        }
        { list = "" }' "$dir/$1.log" >>"$events"
    skipped=$(grep -c "^skip	$2	" "$events")
    passed=$(($4 - $3 - skipped))
    text="$2 $passed of $4 passed"
    [ "$skipped" -gt 0 ] && text="$text ($skipped skipped)"
    add_figures "$text"
    [ "$3" = 0 ] && [ "$(status_of "$1")" = 0 ] || part_failed "$2" "$(status_of "$1")"
}

# GoogleTest binaries run one after another: their "[==========] N tests"
# and "[  PASSED  ] N tests" lines summed; a skip's reason is the line after
# "FILE:LINE: Skipped", a failure the "[  FAILED  ] NAME (N ms)" line.
gtest_part() { # name title
    if ! grep -q '^\[==========\] [0-9]* tests\{0,1\} from .* ran\.' "$dir/$1.log" 2>/dev/null; then
        add_figures "$2: no result"
        part_failed "$2" no-result
        return
    fi
    ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' "$dir/$1.log" | awk '{s += $1} END {print s + 0}')
    passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$dir/$1.log" | awk '{s += $1} END {print s + 0}')
    awk -v part="$2" '
        /: Skipped$/ { reason = ""; waiting = 1; next }
        waiting && !/^\[  SKIPPED \]/ { if (reason == "") reason = $0; next }
        /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ {
            name = substr($0, 14); sub(/ \([0-9]+ ms\)$/, "", name); '"$strip_name"'
            printf "skip\t%s\t%s\t%s\n", part, name, reason != "" ? reason : "no reason given"
            waiting = 0
        }
        /^\[  FAILED  \] .* \([0-9]+ ms\)$/ {
            name = substr($0, 14); sub(/ \([0-9]+ ms\)$/, "", name); '"$strip_name"'
            printf "fail\t%s\t%s\n", part, name
        }' "$dir/$1.log" >>"$events"
    skipped=$(grep -c "^skip	$2	" "$events")
    text="$2 $passed of $ran passed"
    [ "$skipped" -gt 0 ] && text="$text ($skipped skipped)"
    add_figures "$text"
    [ $((passed + skipped)) = "$ran" ] && [ "$(status_of "$1")" = 0 ] || part_failed "$2" "$(status_of "$1")"
}

# The package's checks: "package: N checks, P passed", a failed one "FAIL  NAME".
package_part() { # name title
    totals=$(sed -n 's/^package: \([0-9]*\) checks, \([0-9]*\) passed$/\2 \1/p' "$dir/$1.log" 2>/dev/null)
    if [ -z "$totals" ]; then
        add_figures "$2: no result"
        part_failed "$2" no-result
        return
    fi
    set -- "$1" "$2" $totals
    sed -n "s/^FAIL  \(.*\)/fail	$2	\1/p" "$dir/$1.log" >>"$events"
    add_figures "$2 $3 of $4 checks passed"
    [ "$3" = "$4" ] && [ "$(status_of "$1")" = 0 ] || part_failed "$2" "$(status_of "$1")"
}

ctest_part ctest "CTest"
gtest_part tsan "ThreadSanitizer"
ctest_part asan "AddressSanitizer"
package_part package "package"

# The skips grouped by reason, each test once (with the parts it was skipped
# in where those are not all of its group's), then the failures by part.
awk -F '\t' '
    function and_list(list,    n, i, parts, out) {
        n = split(list, parts, ",")
        out = parts[1]
        for (i = 2; i <= n; ++i) out = out (i == n ? " and " : ", ") parts[i]
        return out
    }
    function add_part(list, part) { return index("," list ",", "," part ",") ? list : list (list == "" ? "" : ",") part }
    $1 == "skip" {
        if (!($4 in group_parts)) reasons[++n_reasons] = $4
        group_parts[$4] = add_part(group_parts[$4], $2)
        key = $4 SUBSEP $3
        if (!(key in test_parts)) { tests[$4, ++count[$4]] = $3 }
        test_parts[key] = add_part(test_parts[key], $2)
    }
    $1 == "fail" {
        if (!($2 in failures)) failing[++n_failing] = $2
        failures[$2] = failures[$2] "\n    " $3
    }
    END {
        for (r = 1; r <= n_reasons; ++r) {
            reason = reasons[r]
            printf "Skipped, %d test%s (%s): %s\n", count[reason], count[reason] == 1 ? "" : "s",
                   and_list(group_parts[reason]), reason
            for (t = 1; t <= count[reason]; ++t) {
                name = tests[reason, t]
                parts = test_parts[reason SUBSEP name]
                printf "    %s%s\n", name, parts == group_parts[reason] ? "" : " (" and_list(parts) " only)"
            }
        }
        for (p = 1; p <= n_failing; ++p) printf "Failed in %s:%s\n", failing[p], failures[failing[p]]
    }' "$events"

# The last line: the figures, then what failed: the tests by name where the
# names fit in the line, else how many in each part (they are named just
# above); a part that failed with no test failing, by its exit status. A
# part that left no figures says so among them.
limit=200
if [ -z "$failed_parts" ]; then
    echo "make test: $figures: all passed"
    exit 0
fi
named="" counted=""
for part in $failed_parts; do
    name=${part%%:*}
    case $part in *:no-result) continue ;; esac
    count=$(grep -c "^fail	$name	" "$events")
    if [ "$count" -gt 0 ]; then
        names=$(awk -F '\t' -v part="$name" '$1 == "fail" && $2 == part { printf "%s%s", n++ ? ", " : "", $3 }' "$events")
        named="${named:+$named; }$names ($name)"
        counted="${counted:+$counted, }$count in $name"
    else
        named="${named:+$named; }$name (exit status ${part#*:})"
        counted="${counted:+$counted, }$name (exit status ${part#*:})"
    fi
done
line="make test: $figures; FAILED${named:+: $named}"
[ ${#line} -le $limit ] || line="make test: $figures; FAILED: $counted"
[ ${#line} -le $limit ] || line="make test: FAILED: $counted"
echo "$line"
exit 1
