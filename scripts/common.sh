# Shared by the scripts beside it. Sourcing it changes to the project's root.

set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Prints the packages needed to "play" or to "develop".
needed_packages() {
    local end='$'
    if [ "$1" = play ]; then
        end='/^# Only for tests/'
    fi
    sed -n "1,${end}p" scripts/packages.txt | grep -Ev '^(#|$)'
}

# install_packages play|develop
install_packages() {
    if ! command -v apt-get >/dev/null; then
        if [ ! -f build/release/build.ninja ]; then
            echo "This is not a Debian system. Install its equivalents of these packages, if you have not yet:" >&2
            needed_packages "$1" | xargs | fold -s >&2
        fi
        return
    fi

    local installed missing
    installed=$(dpkg-query -W -f '${db:Status-Status} ${Package}\n' | sed -n 's/^installed //p')
    mapfile -t missing < <(needed_packages "$1" | grep -vxFf <(echo "$installed"))
    if [ ${#missing[@]} -eq 0 ]; then
        return
    fi

    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        as_root=(sudo)
    fi
    echo "Installing: ${missing[*]}" >&2
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build preset [target...]
build() {
    local preset=$1
    shift
    if [ ! -f "build/$preset/build.ninja" ]; then
        cmake --preset "$preset" --log-level=WARNING
    fi
    cmake --build --preset "$preset" ${1:+--target "$@"}
}

# run_tests preset [ctest argument...]
run_tests() {
    ctest --preset "$1" --parallel "$(nproc)" "${@:2}"
}

services_folder=${XDG_DATA_HOME:-$HOME/.local/share}/brickvale-services
local_certificate=$services_folder/localhost.crt
local_key=$services_folder/localhost.key

# Makes the certificate of the web service on this machine, unless it has one. It can vouch for no other name.
make_local_certificate() (
    umask 077
    mkdir -p "$services_folder"
    exec 9<"$services_folder"
    flock 9
    [ -s "$local_certificate" ] ||
        openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -noenc -days 3650 -subj /CN=localhost \
            -addext subjectAltName=DNS:localhost,IP:127.0.0.1 -addext basicConstraints=critical,CA:FALSE \
            -keyout "$local_key" -out "$local_certificate" 2>/dev/null
)
