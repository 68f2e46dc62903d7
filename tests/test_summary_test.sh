#!/bin/sh
# make test's summary (test_summary.sh) on hand-written logs of its parts,
# as make test leaves them: each case puts together a summary folder from
# the fixtures in summary_fixtures/ (PART-VARIANT.log and .xml) and exit
# statuses, and checks the whole output, the exit status, and that the last
# line is at most 200 characters.
#   tests/test_summary_test.sh
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$here/summary_fixtures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# case NAME STATUS PART=VARIANT:STATUS... (VARIANT "none": the part left
# nothing; "log": its log only, without CTest's JUnit file), then the
# expected output on standard input.
case_() {
    name=$1 expected_status=$2
    shift 2
    dir=$work/$name
    mkdir -p "$dir"
    for part in "$@"; do
        part_name=${part%%=*} variant=${part#*=}
        status=${variant#*:} variant=${variant%%:*}
        [ "$variant" = none ] && continue
        if [ "$variant" = log ]; then
            cp "$fixtures/$part_name-passed.log" "$dir/$part_name.log"
        else
            cp "$fixtures/$part_name-$variant.log" "$dir/$part_name.log"
            [ -f "$fixtures/$part_name-$variant.xml" ] && cp "$fixtures/$part_name-$variant.xml" "$dir/$part_name.xml"
        fi
        echo "$status" >"$dir/$part_name.status"
    done
    cat >"$work/$name.expected"
    sh "$here/test_summary.sh" "$dir" >"$work/$name.out" 2>&1
    status=$?
    last=$(tail -n 1 "$work/$name.out")
    if ! cmp -s "$work/$name.expected" "$work/$name.out"; then
        echo "FAIL  $name: the output differs from the expected (- expected, + given):"
        diff -u "$work/$name.expected" "$work/$name.out" | tail -n +3
        failures=$((failures + 1))
    elif [ "$status" != "$expected_status" ]; then
        echo "FAIL  $name: exit status $status, not $expected_status"
        failures=$((failures + 1))
    elif [ ${#last} -gt 200 ]; then
        echo "FAIL  $name: the last line has ${#last} characters, more than 200"
        failures=$((failures + 1))
    else
        echo "ok    $name (last line ${#last} characters)"
    fi
}

# The same two skipped tests in CTest and AddressSanitizer, for one reason,
# named once; Page.InChromium for its own, in its own words.
case_ all_passed 0 ctest=passed:0 tsan=passed:0 asan=passed:0 package=passed:0 <<'EOF'
Skipped, 2 tests (CTest and AddressSanitizer): simd128 is the page's path: it runs in the page build, under node
    EveryPath/RotateScalePathVsPlain.EdgeClassesDrawThePlainBytes/simd128
    EveryPath/FilterPathVsPlain.RandomWindowsGiveThePlainBytes/simd128
Skipped, 1 test (CTest): no page in /home/user/quilven/build/web <make web> builds it
    Page.InChromium
make test: CTest 3 of 6 passed (3 skipped), ThreadSanitizer 5 of 5 passed, AddressSanitizer 2 of 4 passed (2 skipped), package 5 of 5 checks passed: all passed
EOF

# Failures in two parts whose names do not fit in the last line, a skip in
# one part only, a part that left nothing.
case_ failures_and_skips 1 ctest=failed:8 tsan=failed:2 asan=passed:0 package=none <<'EOF'
Skipped, 2 tests (CTest and AddressSanitizer): simd128 is the page's path: it runs in the page build, under node
    EveryPath/RotateScalePathVsPlain.EdgeClassesDrawThePlainBytes/simd128
    EveryPath/FilterPathVsPlain.RandomWindowsGiveThePlainBytes/simd128 (AddressSanitizer only)
Skipped, 1 test (ThreadSanitizer): one CPU only: no second one to race the timer's thread
    FrameTimer.RacesAnotherCPU
Failed in CTest:
    Window.FirstSizeAndEveryWayToEnd
    Rates/TmuxFarEndLink.AKeyShowsWithinTwoPicturesTime/250kBps
Failed in ThreadSanitizer:
    Scanout.KeysArriveInOrder
make test: CTest 3 of 6 passed (1 skipped), ThreadSanitizer 3 of 5 passed (1 skipped), AddressSanitizer 2 of 4 passed (2 skipped), package: no result; FAILED: 2 in CTest, 1 in ThreadSanitizer
EOF

# One failed check, named in the last line; CTest's skips without its JUnit
# file, whose reasons are then not known.
case_ one_failure 1 ctest=log:0 tsan=passed:0 asan=passed:0 package=failed:1 <<'EOF'
Skipped, 3 tests (CTest): why is not known (no JUnit file from CTest)
    EveryPath/RotateScalePathVsPlain.EdgeClassesDrawThePlainBytes/simd128
    EveryPath/FilterPathVsPlain.RandomWindowsGiveThePlainBytes/simd128
    Page.InChromium
Skipped, 2 tests (AddressSanitizer): simd128 is the page's path: it runs in the page build, under node
    EveryPath/RotateScalePathVsPlain.EdgeClassesDrawThePlainBytes/simd128
    EveryPath/FilterPathVsPlain.RandomWindowsGiveThePlainBytes/simd128
Failed in package:
    man quilven
make test: CTest 3 of 6 passed (3 skipped), ThreadSanitizer 5 of 5 passed, AddressSanitizer 2 of 4 passed (2 skipped), package 4 of 5 checks passed; FAILED: man quilven (package)
EOF

[ "$failures" = 0 ]
