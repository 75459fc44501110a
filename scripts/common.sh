# Shared by the scripts: where things are, and installing what the build needs.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages the build, the tests and the program need.
packages=(
    cmake ninja-build g++ pkg-config ccache clang-format
    qtbase5-dev libqt5serialport5-dev qt5-image-formats-plugins
    umockdev libumockdev-dev libglib2.0-dev
    poppler-utils python3-xlrd
    clang libclang-rt-14-dev
    fonts-dejavu-core
    libbenchmark-dev python3
)

say() { printf '==> %s\n' "$*"; }

# Installs the missing packages through apt-get, as root or with sudo.
ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    say "installing ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_and_build <build dir> <cmake options>...
configure_and_build() {
    local dir=$1
    shift
    say "configuring $dir"
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" >/dev/null
    say "building $dir"
    cmake --build "$dir"
}

# build_fuzzers <build dir>: the libFuzzer targets, built with clang.
build_fuzzers() {
    local flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
    CC=clang CXX=clang++ configure_and_build "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DT3861_BUILD_TESTS=OFF -DT3861_BUILD_FUZZERS=ON \
        "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
        "-DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=address,undefined"
}

# run_fuzzers <build dir> <seconds each>: every target on a scratch copy of its seed corpus;
# anything found is written to build/fuzz-findings and fails the run.
run_fuzzers() {
    local dir=$1 seconds=$2 target corpus scratch
    local findings=$root/build/fuzz-findings
    mkdir -p "$findings"
    for target in "$dir"/fuzz/fuzz_*; do
        corpus=$root/tests/fuzz/corpus/$(basename "$target" | sed 's/^fuzz_//')
        scratch=$(mktemp -d)
        say "fuzzing $(basename "$target") for ${seconds}s"
        QT_QPA_PLATFORM=offscreen \
            ASAN_OPTIONS=detect_leaks=1 \
            LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
            "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
            -artifact_prefix="$findings/" -print_final_stats=1 "$scratch" "$corpus" \
            2>&1 | grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)' || true
        rm -rf "$scratch"
    done
    if compgen -G "$findings/*" >/dev/null; then
        say "the fuzzers found inputs that fail: $findings"
        return 1
    fi
}
