#!/bin/sh
# Builds and runs every test: the normal build, then the same tests under
# AddressSanitizer with UndefinedBehaviorSanitizer, then the threaded tests
# under ThreadSanitizer.
set -e
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPANOREL_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 600
# The generators' checks need Debian's python3 with the packages of tools/deps.txt
# (mpmath, numpy, scipy, shapely), whatever python3 comes first on PATH.
py=/usr/bin/python3
# The committed conformal tables still match their definitions.
$py tools/gen_conformal_tables.py --check 100
# The stored solid tables pass every check of their definitions.
$py tools/solids/gen_solid_tables.py --check --out build/solid-tables-check

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPANOREL_ASAN=ON -DPANOREL_BENCH=OFF -DPANOREL_WERROR=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 900

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPANOREL_TSAN=ON -DPANOREL_BENCH=OFF -DPANOREL_WERROR=ON
cmake --build build-tsan -j "$jobs"
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan -j "$jobs" -R Threaded --output-on-failure --timeout 900 --no-tests=ignore

# The fuzz targets of the file readers (five of them, 36 s each: three
# minutes in all), under AddressSanitizer; a crash fails the run. Long runs
# by hand: sh tools/fuzz.sh SECONDS JOBS.
sh tools/fuzz.sh 36
