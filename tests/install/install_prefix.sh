#!/bin/sh
# `cmake --install` to a prefix, and to a prefix below DESTDIR, writes only
# there: the udev rule and the desktop entry land below the prefix, and the
# system's /etc/udev/rules.d and /usr/share/applications stay as they were.
# With TOLVANE_INSTALL_SYSTEM_FILES (a small project of the install's system
# part, configured in the temporary folder) they go to the system folders
# below DESTDIR. Each install's manifest names the files as installed,
# without DESTDIR.
#
# Every install runs in a private mount namespace in which the whole file
# system is read-only except this test's temporary folder, and the build tree
# is covered by an overlay whose writes (CMake's install manifest) land in
# that folder too: an install that tries to write anywhere else fails there,
# and nothing outside the temporary folder is ever changed, also when the
# test fails.
#
# Arguments: cmake, its generator, the build tree, the source tree.
set -eu
CMAKE=$1
GENERATOR=$2
BUILD=$(cd "$3" && pwd -P)
SRC=$(cd "$4" && pwd -P)

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-install.XXXXXX")
work=$(cd "$work" && pwd -P)
trap 'rm -rf "$work"' EXIT INT TERM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# What the system folders hold: each guarded path with its kind, size, time
# and content sum, and the folders' listings.
snapshot() {
    for p in /etc/udev/rules.d/70-tolvane.rules /usr/share/applications/tolvane.desktop \
             /etc/udev/rules.d /usr/share/applications; do
        if [ -d "$p" ]; then
            echo "$p dir $(stat -c '%Y %i' "$p")"
            ls -la --time-style=+%s "$p"
        elif [ -e "$p" ] || [ -L "$p" ]; then
            echo "$p file $(stat -c '%s %Y %i' "$p") $(sha256sum < "$p" 2>/dev/null || echo unreadable)"
        else
            echo "$p absent"
        fi
    done
}

# Runs the arguments read-only everywhere but $work (see above).
sandboxed() {
    unshare --mount --propagation private /bin/sh -c '
        set -eu
        work=$1; build=$2; shift 2
        mount --bind "$work" "$work"
        mkdir -p "$work/overlay/upper" "$work/overlay/work"
        mount -t overlay overlay \
            -o "lowerdir=$build,upperdir=$work/overlay/upper,workdir=$work/overlay/work" "$build"
        mount -o remount,bind,ro /
        # Other mounted file systems that hold files (not /proc, /sys, /dev)
        # become read-only too; the two kept writable are the last mounts on
        # their paths and stay as they are.
        awk "{ print \$5 }" /proc/self/mountinfo | while read -r point; do
            case $point in
                /proc|/proc/*|/sys|/sys/*|/dev|/dev/*|/|"$work"|"$build") continue ;;
            esac
            mount -o remount,bind,ro "$point" 2>/dev/null || true
        done
        exec "$@"
    ' sandbox "$work" "$BUILD" "$@"
}

if ! sandboxed /bin/true 2>"$work/sandbox.err"; then
    echo "no private read-only mount namespace here; not running the install unguarded:" >&2
    cat "$work/sandbox.err" >&2
    exit 77
fi
# The guard itself: a write beside the temporary folder fails (were it let
# through, the probe's unique file is removed at once).
probe="$(dirname "$work")/$(basename "$work").probe"
if sandboxed /bin/sh -c ': > "$1"' probe "$probe" 2>/dev/null; then
    rm -f "$probe"
    fail "the sandbox let a write outside its temporary folder through"
fi

before=$(snapshot)

same_file() {
    cmp -s "$1" "$2" || fail "$2 differs from $1"
}

check_entry() { # desktop entry, expected application folder
    [ -f "$1" ] || fail "no desktop entry at $1"
    grep -qx "Exec=$2/Tolvane" "$1" || fail "$1 does not start $2/Tolvane: $(cat "$1")"
    grep -qx "Icon=$2/ico/task.ico" "$1" || fail "$1 has another icon: $(cat "$1")"
}

# CMake's install manifest: every file installed, named as installed (the
# staging folder DESTDIR not part of it), the desktop entry among them, and
# each found below the staging folder.
check_manifest() { # manifest, desktop entry as installed, DESTDIR or ""
    [ -s "$1" ] || fail "no install manifest at $1"
    grep -qx "$2" "$1" || fail "the desktop entry $2 is not in the install manifest: $(cat "$1")"
    while IFS= read -r installed; do
        case $installed in
            /*) ;;
            *) fail "the install manifest names $installed, not an absolute path" ;;
        esac
        if [ -n "$3" ]; then
            case $installed in
                "$3"/*) fail "the install manifest names $installed with the staging folder $3" ;;
            esac
        fi
        case $installed in
            */./*|*//*|*/.|*/../*) fail "the install manifest names $installed, not as the path it is staged at" ;;
        esac
        [ -e "$3$installed" ] || [ -L "$3$installed" ] ||
            fail "the install manifest names $installed, which is not at $3$installed"
    done < "$1"
}

# Every file and link the install put below a folder (DESTDIR, or the prefix
# when there is none) is named in the manifest, as installed.
check_manifest_complete() { # manifest, folder searched, DESTDIR or ""
    find "$2" \( -type f -o -type l \) | sed "s|^$3||" | sort > "$work/staged.txt"
    sort "$1" > "$work/listed.txt"
    unlisted=$(comm -23 "$work/staged.txt" "$work/listed.txt")
    [ -z "$unlisted" ] || fail "installed but not in the install manifest: $unlisted"
}

install_log="$work/install.log"
run_install() { # description, then the command
    what=$1
    shift
    if ! sandboxed "$@" >"$install_log" 2>&1; then
        cat "$install_log" >&2
        fail "$what failed (a write outside its folder is refused here)"
    fi
}

# 1. A prefix of its own: everything below it.
prefix="$work/prefix"
run_install "cmake --install --prefix" "$CMAKE" --install "$BUILD" --prefix "$prefix"
[ -x "$prefix/Tolvane" ] || fail "no Tolvane in the prefix"
same_file "$SRC/data/udev/70-tolvane.rules" "$prefix/lib/udev/rules.d/70-tolvane.rules"
check_entry "$prefix/share/applications/tolvane.desktop" "$prefix"
check_manifest "$work/overlay/upper/install_manifest.txt" "$prefix/share/applications/tolvane.desktop" ""
check_manifest_complete "$work/overlay/upper/install_manifest.txt" "$prefix" ""
[ -L "$prefix/bin/zint" ] || fail "no zint link in the prefix"

# 2. A package's staging folder: the prefix as the package will have it,
#    below DESTDIR, and nothing beside it.
dest="$work/dest"
run_install "DESTDIR=... cmake --install --prefix /opt/tolvane" \
    env DESTDIR="$dest" "$CMAKE" --install "$BUILD" --prefix /opt/tolvane
[ -x "$dest/opt/tolvane/Tolvane" ] || fail "no Tolvane below DESTDIR"
same_file "$SRC/data/udev/70-tolvane.rules" "$dest/opt/tolvane/lib/udev/rules.d/70-tolvane.rules"
check_entry "$dest/opt/tolvane/share/applications/tolvane.desktop" /opt/tolvane
[ "$(ls -A "$dest")" = "opt" ] || fail "DESTDIR holds more than opt/: $(ls -A "$dest")"
check_manifest "$work/overlay/upper/install_manifest.txt" /opt/tolvane/share/applications/tolvane.desktop "$dest"
check_manifest_complete "$work/overlay/upper/install_manifest.txt" "$dest" "$dest"

# 3. The explicit option: the system's folders, below DESTDIR.
project="$work/project"
mkdir -p "$project"
cat > "$project/CMakeLists.txt" <<CMAKELISTS
cmake_minimum_required(VERSION 3.16)
project(system_files NONE)
include("$SRC/data/system_files.cmake")
CMAKELISTS
run_install "configuring with TOLVANE_INSTALL_SYSTEM_FILES" \
    "$CMAKE" -S "$project" -B "$project/build" -G "$GENERATOR" -DTOLVANE_INSTALL_SYSTEM_FILES=ON
sysdest="$work/sysdest"
run_install "DESTDIR=... cmake --install with TOLVANE_INSTALL_SYSTEM_FILES" \
    env DESTDIR="$sysdest" "$CMAKE" --install "$project/build" --prefix /opt/tolvane
same_file "$SRC/data/udev/70-tolvane.rules" "$sysdest/etc/udev/rules.d/70-tolvane.rules"
check_entry "$sysdest/usr/share/applications/tolvane.desktop" /opt/tolvane
check_manifest "$project/build/install_manifest.txt" /usr/share/applications/tolvane.desktop "$sysdest"
grep -qx /etc/udev/rules.d/70-tolvane.rules "$project/build/install_manifest.txt" ||
    fail "the udev rule is not in the install manifest: $(cat "$project/build/install_manifest.txt")"

after=$(snapshot)
[ "$before" = "$after" ] || fail "the system folders changed:
before:
$before
after:
$after"
echo "install to a prefix and below DESTDIR: system folders untouched"
