# Installs the Debian packages named after the reason that are not installed yet, after
# one line saying which and why. Sourced by the scripts in this folder.
#   install_missing "REASON" PACKAGE...
install_missing() {
    local reason=$1
    shift
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages for $reason: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null ||
            { echo "Please install as root: apt-get install -y ${missing[*]}" >&2; return 1; }
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

# What building the library, the sliders, the demo, the viewer (which reads and writes its
# images with stb_image) and the manual pages needs.
BUILD_PACKAGES=(cmake g++ make freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri libstb-dev python3)
# What the tests add: GoogleTest, a virtual X server and X input, Python for the demo's
# end-to-end tests and the model generator, pkg-config and groff for the install test, and
# valgrind for the reader's memcheck run.
TEST_PACKAGES=(libgtest-dev libgmock-dev xvfb xdotool x11-utils python3 pkg-config groff-base
    valgrind)
# The peer libraries the benchmarks compare with.
BENCH_PACKAGES=(libtinyobjloader-dev libassimp-dev libmeshoptimizer-dev)
# The formatter the C++ files are checked against (the repository's .clang-format).
FORMAT_PACKAGES=(clang-format)

# The number of jobs for building and for running tests: VARNEL_JOBS when set (a whole
# number from 1), else one per core.
varnel_jobs() {
    local jobs=${VARNEL_JOBS:-$(nproc 2>/dev/null || echo 2)}
    if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
        echo "${0##*/}: VARNEL_JOBS must be a whole number from 1, not '$jobs'" >&2
        return 1
    fi
    echo "$jobs"
}
