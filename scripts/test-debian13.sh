#!/usr/bin/env bash
# Makes a fresh Debian 13 system with debootstrap (minbase and git), clones the commit being
# tested into it, and there runs what a new user runs: the run command's install and build,
# which must bring in none of the test tools and then open the sample with an X server alone;
# then the test command, end-to-end tests included, and the checks of the run command, the
# installation and the Debian package. Warnings are errors there (CI=true). The packages come
# from the archive this machine's own apt sources name. The bare base system is kept between
# runs, a week at most, in VELTRIK_BASE_CACHE (default /var/cache/veltrik-ci); nothing
# installed into it and no build is kept. Run as root. Another release's code name checks a
# fresh system of that release in the same way (bookworm: Debian 12).
# Usage: scripts/test-debian13.sh [SUITE]   (default trixie)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
suite="${1:-trixie}"
base_cache="${VELTRIK_BASE_CACHE:-/var/cache/veltrik-ci}/debian-$suite-minbase.tar"

fail() { echo "FAIL [test-debian13]: $*" >&2; exit 1; }
step() { echo "[test-debian13] $*" >&2; }
[ "$(id -u)" = 0 ] || fail "run as root: debootstrap and chroot need it"
command -v debootstrap >/dev/null || fail "debootstrap is not installed (bash scripts/install-deps.sh --test)"
started=$SECONDS

# --- This machine's archives -----------------------------------------------------------------------
# The URI of each archive in the apt sources (deb822 .sources files and one-line sources.list),
# printed as "URI SUITE" for every suite it serves.
apt_archives() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'function flush() { if (deb) for (i in suites) for (j in uris) print uris[j], suites[i]
                                deb = 0; delete uris; delete suites }
             /^[ \t]*$/ { flush(); next }
             tolower($1) == "types:" { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
             tolower($1) == "uris:" { for (i = 2; i <= NF; i++) uris[i] = $i }
             tolower($1) == "suites:" { for (i = 2; i <= NF; i++) suites[i] = $i }
             END { flush() }' "$file"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        # deb [options] URI SUITE COMPONENT...
        sed -E -n 's/^[ \t]*deb[ \t]+(\[[^]]*\][ \t]+)?([^ \t]+)[ \t]+([^ \t]+).*/\2 \3/p' "$file"
    done
}
# The archive that serves this machine's own release, and its security archive, if any.
codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
archives="$(apt_archives)"
mirror="$(awk -v suite="$codename" '$2 == suite { print $1; exit }' <<<"$archives")"
security="$(awk -v suite="$codename-security" '$2 == suite { print $1; exit }' <<<"$archives")"
[ -n "$mirror" ] || fail "no apt source of this machine serves $codename"

# --- A fresh system from the kept base ---------------------------------------------------------------
work="$(mktemp -d "/var/tmp/veltrik-$suite.XXXXXX")"
root="$work/root"
# The system's mounts live in a mount namespace of their own (below), so from here they are
# plain folders, and removing them cannot reach the machine's own /dev or /proc.
trap 'rm -rf --one-file-system "$work"' EXIT

if [ -z "$(find "$base_cache" -mtime -7 2>/dev/null)" ]; then
    step "making the base system with debootstrap from $mirror"
    mkdir "$work/base"
    debootstrap --variant=minbase --include=git "$suite" "$work/base" "$mirror" \
        >"$work/debootstrap.log" 2>&1 || fail "debootstrap failed: $(tail -n 20 "$work/debootstrap.log")"
    rm -f "$work/base"/var/cache/apt/archives/*.deb
    mkdir -p "$(dirname "$base_cache")"
    tar -C "$work/base" -cf "$base_cache.new.$$" . && mv "$base_cache.new.$$" "$base_cache"
    rm -rf "$work/base"
fi
mkdir "$root"
tar -C "$root" -xf "$base_cache"
{
    echo "Types: deb"
    echo "URIs: $mirror"
    echo "Suites: $suite $suite-updates"
    echo "Components: main"
    echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
    if [ -n "$security" ]; then
        echo
        echo "Types: deb"
        echo "URIs: $security"
        echo "Suites: $suite-security"
        echo "Components: main"
        echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
    fi
} >"$root/etc/apt/sources.list.d/debian.sources"
rm -f "$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
git -C "$VELTRIK_SOURCE_DIR" bundle create "$root/veltrik.bundle" HEAD 2>/dev/null ||
    fail "could not bundle the commit being tested"
step "$(. "$root/etc/os-release" && echo "$PRETTY_NAME") ready in $((SECONDS - started)) s"

# --- Inside it --------------------------------------------------------------------------------------
# In a mount and process namespace of their own: when the run ends, in whatever way, every process
# in it ends and every mount goes with it.
inside="$(cat <<'INSIDE'
set -euo pipefail
root="$1"
# The system's root a mount of its own, as on a machine, so that the tests that make a mount
# namespace of their own can make it private; its /tmp stays on disk, where chattr works.
mount --bind "$root" "$root"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
trap 'umount -R -l "$root" 2>/dev/null' EXIT
exec </dev/null
in_system() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 CI=true bash -c "$1"; }

in_system 'git clone -q /veltrik.bundle /veltrik'
echo "[test-debian13] the run command's install and build" >&2
in_system 'dpkg-query -W -f="\${Package}\n" | sort >/tmp/base-packages'
in_system 'cd /veltrik && bash scripts/install-deps.sh && bash scripts/build.sh --programs'
in_system 'dpkg-query -W -f="\${Package}\n" | sort >/tmp/run-packages'
run_count="$(in_system 'comm -13 /tmp/base-packages /tmp/run-packages | wc -l')"
test_tools="$(in_system 'comm -13 /tmp/base-packages /tmp/run-packages' |
    grep -E '^(clang(-[0-9]+)?|lintian|imagemagick.*|libbenchmark.*|openbox|xvfb)$' || true)"
[ -z "$test_tools" ] || { echo "FAIL [test-debian13]: the run command installed $test_tools" >&2; exit 1; }
echo "[test-debian13] the run command installed $run_count packages, none of the test tools" >&2

# With those packages and an X server alone, the run command opens the sample.
in_system 'apt-get install -y -q --no-install-recommends xvfb xdotool >/tmp/xvfb-install.log 2>&1'
in_system '
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>/tmp/display 2>/tmp/xvfb.log &
    xvfb=$!
    for i in $(seq 100); do [ -s /tmp/display ] && break; sleep 0.1; done
    export DISPLAY=":$(cat /tmp/display)"
    bash /veltrik/scripts/run.sh >/tmp/run.log 2>&1 &
    editor=$!
    shown=no
    for i in $(seq 300); do
        if xdotool search --name "^VELTRIK - /veltrik/build/sample/SAMPLE.R8\$" >/dev/null 2>&1; then
            shown=yes; break
        fi
        kill -0 $editor 2>/dev/null || break
        sleep 0.1
    done
    kill $editor $xvfb 2>/dev/null; wait
    [ $shown = yes ] || { echo "FAIL [test-debian13]: the run command did not show the sample: $(cat /tmp/run.log)" >&2; exit 1; }'
echo "[test-debian13] the run command opened the sample" >&2

in_system 'cd /veltrik && bash scripts/test.sh' | tee "$root/tmp/test-output"
test_count="$(in_system 'comm -13 /tmp/run-packages <(dpkg-query -W -f="\${Package}\n" | sort) | wc -l')"
skipped="$(grep -cE '^\s+[0-9]+ - .* \(Skipped\)$' "$root/tmp/test-output" || true)"
echo "[test-debian13] the test command installed $test_count packages more, $((run_count + test_count)) in all;" \
    "ctest: $(grep -E '^[0-9]+% tests passed' "$root/tmp/test-output"), $skipped of them skipped" >&2
in_system 'cd /veltrik && bash scripts/test-run.sh && bash scripts/test-install.sh && bash scripts/test-deb.sh'
INSIDE
)"
unshare --mount --pid --fork --propagation private bash -c "$inside" inside "$root" ||
    fail "the run in $suite failed"
step "passed in $((SECONDS - started)) s"
