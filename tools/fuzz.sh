#!/bin/sh
# Builds the libFuzzer targets (clang, AddressSanitizer + UBSan) in
# build-fuzz/ and runs each for a bounded time, failing on the first crash.
#   sh tools/fuzz.sh [seconds per target, default 60]
# Targets: fuzz/<name>_fuzzer.cpp, linked with every pr_* library.
set -e
cd "$(dirname "$0")/.."
seconds=${1:-60}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPANOREL_BENCH=OFF "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" >/dev/null
libs=$(ninja -C build-fuzz -t targets all | sed -n 's/^\(libpr_[a-z_]*\.a\): .*/\1/p' | sort -u)
ninja -C build-fuzz $libs >/dev/null
mkdir -p build-fuzz/fuzz
# Seed corpora: small valid files of each format.
python3 tools/make_fuzz_seeds.py build-fuzz/fuzz/seeds
status=0
for src in fuzz/*_fuzzer.cpp; do
  name=$(basename "$src" .cpp)
  clang++ -std=c++20 -g -O1 -I. -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined "$src" -o "build-fuzz/fuzz/$name" \
    -Wl,--start-group $(for l in $libs; do echo "build-fuzz/$l"; done) -Wl,--end-group \
    -ljpeg -lpthread -lm
  corpus="build-fuzz/fuzz/corpus-$name"
  mkdir -p "$corpus"
  seeds="build-fuzz/fuzz/seeds/$name"
  mkdir -p "$seeds"
  log="build-fuzz/fuzz/$name.log"
  export PANOREL_TEMP="$PWD/build-fuzz/fuzz/temp-$name"
  mkdir -p "$PANOREL_TEMP"
  if ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
     "build-fuzz/fuzz/$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
       -max_len=65536 -print_final_stats=1 -artifact_prefix="build-fuzz/fuzz/$name-" \
       "$corpus" "$seeds" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "$name: $runs executions, no crash"
  else
    echo "$name: FAILED (see $log)"
    tail -40 "$log"
    status=1
  fi
done
exit $status
