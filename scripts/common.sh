# Shared by the scripts: where things are, and installing what the build needs.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages the build, the tests and the program need.
packages=(
    cmake ninja-build g++ pkg-config ccache clang-format
    qtbase5-dev libqt5serialport5-dev qt5-image-formats-plugins
    libfreexl-dev
    umockdev libumockdev-dev libglib2.0-dev
    poppler-utils python3-xlrd
    fonts-dejavu-core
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
