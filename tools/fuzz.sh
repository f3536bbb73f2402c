#!/bin/sh
# Builds the libFuzzer targets (clang, AddressSanitizer + UBSan) in
# build-fuzz/ and runs each for a bounded time, failing on the first crash.
#   sh tools/fuzz.sh [seconds per target, default 60] [jobs per target, default 1] [target...]
# Targets: fuzz/<name>_fuzzer.cpp, linked with every pr_* library; the
# fuzz/host_*_fuzzer.cpp targets also with the host's library (panorel_host)
# and OpenImageIO. With more than one job a target runs as that many libFuzzer
# workers on one shared corpus; the executions reported are their sum.
# libjpeg is an instrumented static build of Debian's libjpeg-turbo source
# package (fetched with apt-get source through a private list of deb-src
# lines, built once in build-fuzz/libjpeg-turbo), so that the decoder targets
# see its branches; without network or source it falls back to the system's
# libjpeg and says so.
set -e
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${2:-1}
if [ $# -ge 2 ]; then shift 2; else shift $#; fi
targets="$*" # names such as jpeg_decoder_fuzzer; all of fuzz/ when none
top=$PWD
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined \
  -fsanitize-coverage-ignorelist=$top/tools/fuzz-ignore.txt"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPANOREL_BENCH=OFF "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" >/dev/null
libs=$(ninja -C build-fuzz -t targets all | sed -n 's/^\(libpr_[a-z_]*\.a\): .*/\1/p' | sort -u)
ninja -C build-fuzz $libs host/libpanorel_host.a host/panorel_images.so >/dev/null
mkdir -p build-fuzz/fuzz

# An instrumented libjpeg-turbo, the same version as the system's headers.
jpeg="$top/build-fuzz/libjpeg-turbo"
if [ ! -f "$jpeg/build/libjpeg.a" ]; then
  rm -rf "$jpeg" && mkdir -p "$jpeg/lists/partial" "$jpeg/source"
  echo "deb-src http://deb.debian.org/debian $(. /etc/os-release && echo "$VERSION_CODENAME") main" \
    >"$jpeg/sources.list"
  apt="-o Dir::Etc::SourceList=$jpeg/sources.list -o Dir::Etc::SourceParts=/nonexistent \
       -o Dir::State::Lists=$jpeg/lists"
  version=$(dpkg-query -W -f '${source:Version}' libjpeg62-turbo-dev 2>/dev/null || true)
  if (cd "$jpeg/source" && apt-get $apt update >/dev/null 2>&1 &&
      apt-get $apt source --download-only "libjpeg-turbo=$version" >/dev/null 2>&1 &&
      dpkg-source -x --no-check ./*.dsc src >/dev/null 2>&1) &&
     CC=clang cmake -S "$jpeg/source/src" -B "$jpeg/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
       -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF "-DCMAKE_C_FLAGS=$flags" >/dev/null &&
     ninja -C "$jpeg/build" jpeg-static >/dev/null; then
    echo "libjpeg-turbo $version: instrumented build in build-fuzz/libjpeg-turbo"
  else
    echo "libjpeg-turbo source not available: the targets use the system's libjpeg"
    rm -rf "$jpeg/build"
  fi
fi
jpeglib=-ljpeg
[ -f "$jpeg/build/libjpeg.a" ] && jpeglib="$jpeg/build/libjpeg.a"

# Seed corpora: small valid files of each format.
python3 tools/make_fuzz_seeds.py build-fuzz/fuzz/seeds
status=0
for src in fuzz/*_fuzzer.cpp; do
  name=$(basename "$src" .cpp)
  case " ${targets:-$name} " in *" $name "*) ;; *) continue ;; esac
  host=""
  case "$name" in host_*)
    host="build-fuzz/host/libpanorel_host.a $(pkg-config --libs OpenImageIO libtiff-4 libpng) -ldl" ;;
  esac
  clang++ -std=c++20 -g -O1 -I. -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined "$src" -o "build-fuzz/fuzz/$name" \
    -Wl,--start-group $host $(for l in $libs; do echo "build-fuzz/$l"; done) -Wl,--end-group \
    $jpeglib $(pkg-config --libs freetype2) -lpthread -lm
  dir="$top/build-fuzz/fuzz/run-$name"
  rm -rf "$dir" && mkdir -p "$dir" "build-fuzz/fuzz/corpus-$name" "build-fuzz/fuzz/seeds/$name"
  export PANOREL_TEMP="$dir/temp"
  mkdir -p "$PANOREL_TEMP" && chmod 700 "$PANOREL_TEMP"
  # OpenImageIO's PNG reader leaks a few bytes when libpng gives up on a file (its
  # error handler jumps over destructors): leaks are not checked in that target.
  leaks=1
  [ "$name" = host_image_fuzzer ] && leaks=0
  parallel=""
  [ "$jobs" -gt 1 ] && parallel="-jobs=$jobs -workers=$jobs"
  if (cd "$dir" && ASAN_OPTIONS=detect_leaks=$leaks:allocator_may_return_null=1 \
      "$top/build-fuzz/fuzz/$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$top/build-fuzz/fuzz/$name-" $parallel \
        "$top/build-fuzz/fuzz/corpus-$name" "$top/build-fuzz/fuzz/seeds/$name" >"$dir/main.log" 2>&1) &&
     ! grep -qs "ERROR: \|runtime error\|deadly signal\|Timeout in\|out-of-memory" "$dir"/*.log; then
    runs=$(cat "$dir"/*.log | sed -n 's/^stat::number_of_executed_units: *//p' |
      awk '{ s += $1 } END { print s + 0 }')
    echo "$name: $runs executions in $seconds s with $jobs job(s), no crash"
  else
    echo "$name: FAILED (see $dir/*.log)"
    tail -n 40 "$dir"/*.log
    status=1
  fi
done
exit $status
