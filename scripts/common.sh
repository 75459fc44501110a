# Shared by the scripts: where things are, and installing what the build needs.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages the build, the tests and the program need.
packages=(
    cmake ninja-build g++ pkg-config ccache clang-format
    qtbase5-dev libqt5serialport5-dev qt5-image-formats-plugins libqt5sql5-sqlite
    umockdev libumockdev-dev libglib2.0-dev libudev-dev
    poppler-utils python3-xlrd python3-xlwt tzdata python3-openpyxl
    libquazip5-dev libfontconfig-dev
    clang libclang-rt-14-dev
    fonts-dejavu-core
    libbenchmark-dev python3
    dpkg-dev file lintian desktop-file-utils appstream shared-mime-info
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

# The CMake options that give a build Debian's default hardening flags, one a line.
debian_build_flags() {
    local cxxflags ldflags
    cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
    ldflags="$(dpkg-buildflags --get LDFLAGS)"
    printf '%s\n' "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" \
        "-DCMAKE_MODULE_LINKER_FLAGS=$ldflags" "-DCMAKE_SHARED_LINKER_FLAGS=$ldflags"
}

# make_package <build dir>: the Debian package of a built tree, written to <build dir>/package;
# prints its path.
make_package() {
    local dir=$1
    rm -rf "$dir/package"
    say "packaging $dir" >&2
    cpack -G DEB --config "$dir/CPackConfig.cmake" -B "$dir/package" >&2
    compgen -G "$dir/package/*.deb"
}

# check_package <.deb>: the desktop entry, the AppStream data with the files it names, the MIME
# type and lintian.
check_package() {
    local deb=$1 scratch
    scratch=$(mktemp -d)
    say "checking the desktop entry, the AppStream data and the MIME type"
    desktop-file-validate "$root/packaging/t3861.desktop"
    dpkg-deb -x "$deb" "$scratch/root"
    appstreamcli validate-tree --no-net "$scratch/root"
    mkdir -p "$scratch/mime/packages"
    cp "$root/packaging/t3861-mime.xml" "$scratch/mime/packages/t3861.xml"
    update-mime-database "$scratch/mime" 2>/dev/null
    grep -qx '50:application/x-t3861job:\*\.t3861job' "$scratch/mime/globs2"
    rm -rf "$scratch"
    say "lintian $(basename "$deb")"
    local report status=0
    report=$(lintian --fail-on error,warning --display-info "$deb" 2>&1) || status=$?
    # Root is not recommended but changes nothing for a check of a finished package.
    grep -v 'running with root privileges' <<<"$report" || true
    return "$status"
}

# build_sanitized <build dir>: the program and its tests under AddressSanitizer and
# UndefinedBehaviorSanitizer.
build_sanitized() {
    local flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
    configure_and_build "$1" -DCMAKE_BUILD_TYPE=Debug -DT3861_WERROR=ON \
        "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=$flags" \
        "-DCMAKE_MODULE_LINKER_FLAGS=$flags" "-DCMAKE_SHARED_LINKER_FLAGS=$flags"
}

# with_sanitizer_options <command>...: runs the command with the sanitizers' options. The fast
# unwinder on malloc: the frame that calls malloc, all a suppression of a system library needs,
# is always in its stacks, and the slow one made the tests ten to twenty times slower.
with_sanitizer_options() {
    ASAN_OPTIONS=detect_leaks=1:strict_init_order=1 \
        LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:fast_unwind_on_malloc=1:print_suppressions=0" \
        UBSAN_OPTIONS=print_stacktrace=1 \
        "$@"
}

# build_fuzzers <build dir>: the libFuzzer targets, built with clang.
build_fuzzers() {
    # Undefined behaviour stops the target, so that it counts as a finding.
    local flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
    flags+=" -fno-omit-frame-pointer"
    CC=clang CXX=clang++ configure_and_build "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DT3861_BUILD_TESTS=OFF -DT3861_BUILD_FUZZERS=ON \
        "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
        "-DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=address,undefined"
}

# run_fuzzers <build dir> <seconds each>: every target on a scratch copy of its seed corpus
# (tests/fuzz/corpus/<name>, with the dictionary <name>.dict and more libFuzzer options in
# <name>.options beside it when there are), to which the build's seeds_<name> adds the seeds it
# makes; anything found is written to build/fuzz-findings and fails the run.
run_fuzzers() {
    local dir=$1 seconds=$2 target name corpus scratch options more
    local findings=$root/build/fuzz-findings
    mkdir -p "$findings"
    for target in "$dir"/fuzz/fuzz_*; do
        name=$(basename "$target" | sed 's/^fuzz_//')
        corpus=$root/tests/fuzz/corpus/$name
        scratch=$(mktemp -d)
        options=()
        [ -f "$corpus.dict" ] && options+=(-dict="$corpus.dict")
        if [ -f "$corpus.options" ]; then
            read -ra more <"$corpus.options"
            options+=("${more[@]}")
        fi
        [ -x "$dir/fuzz/seeds_$name" ] && "$dir/fuzz/seeds_$name" "$scratch"
        say "fuzzing $(basename "$target") for ${seconds}s"
        # A time zone given by its rules reads no zone files on every local-time conversion,
        # which doubles the executions, and still has summer time gaps to trip over.
        QT_QPA_PLATFORM=offscreen TZ="CET-1CEST,M3.5.0,M10.5.0/3" \
            ASAN_OPTIONS=detect_leaks=1 \
            LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
            "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
            -artifact_prefix="$findings/" -print_final_stats=1 "${options[@]}" \
            "$scratch" "$corpus" 2>&1 |
            grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)' ||
            true
        rm -rf "$scratch"
    done
    if compgen -G "$findings/*" >/dev/null; then
        say "the fuzzers found inputs that fail: $findings"
        return 1
    fi
}
