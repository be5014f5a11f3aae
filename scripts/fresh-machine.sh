#!/usr/bin/env bash
# A new user's first steps on a fresh Debian 12, checked: builds a minimal root with mmdebstrap
# holding apt, git, make, ca-certificates and sudo and nothing else, clones the last commit into
# the home of an ordinary user who has sudo rights there, and runs the README's commands as that
# user: `make run`, until its window shows and Ctrl+X closes it; `make install` and
# `make package`, which need nothing more; then `make test`. Fails when one of them fails, and
# prints how long each took.
#
# The window shows on an X server of this script's own, outside the root, so that the root holds
# only what the user's commands install. The packages come through this machine's apt cache,
# linked into the root, so that only what it lacks is downloaded; everything is built in the root.
# Needs root (mmdebstrap's root mode, chroot, mounts) and the packages of packages.txt.
# Usage: scripts/fresh-machine.sh   (JOBS=n is handed to the make commands in the root)
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/x11/lib.sh

[ "$(id -u)" -eq 0 ] || fail "the fresh-machine check needs root (mmdebstrap, chroot and mounts)"
need_tools mmdebstrap unshare chroot git xdotool
# The whole of `make run`: installing the packages, building, and the window.
RUN_TIMEOUT_S=${RUN_TIMEOUT_S:-3600}

started=$SECONDS
start_x_server
work=$(mktemp -d)
# cleanup ends the X server; the root's mounts live in the namespace of each command and end with
# it, so that removing the root never reaches into a mounted folder.
trap 'cleanup; rm -rf "$work"' EXIT
root=$work/root
logs=$PWD/build/fresh-machine
mkdir -p "$logs"

# step NAME SECONDS: prints that NAME took SECONDS.
step() { printf '%-34s %4d s\n' "$1" "$2"; }

# show_log FILE: the end of a step's log, for a failure.
show_log() {
    echo "--- the last lines of $1 (in full: $logs/$(basename "$1")) ---" >&2
    tail -n 60 "$1" >&2
    echo "---" >&2
}

t=$SECONDS
# shellcheck disable=SC2016 # the hook's $1, the root, is mmdebstrap's to give
mmdebstrap --variant=apt --include=apt,git,make,ca-certificates,sudo \
    --setup-hook='mkdir -p "$1/var/cache/apt/archives" &&
        { cp -al /var/cache/apt/archives/*.deb "$1/var/cache/apt/archives/" 2>/dev/null ||
          cp -a /var/cache/apt/archives/*.deb "$1/var/cache/apt/archives/" 2>/dev/null || true; }' \
    --skip=download/empty --skip=cleanup/apt/cache \
    bookworm "$root" </dev/null >"$logs/mmdebstrap.log" 2>&1 ||
    { show_log "$logs/mmdebstrap.log"; fail "mmdebstrap could not build the Debian 12 root"; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
# sudo looks the machine's name up.
printf '127.0.0.1 localhost\n127.0.1.1 %s\n' "$(cat /proc/sys/kernel/hostname)" >"$root/etc/hosts"
chroot "$root" useradd --create-home --shell /bin/bash user
echo 'user ALL=(ALL) NOPASSWD: ALL' >"$root/etc/sudoers.d/user"
chmod 440 "$root/etc/sudoers.d/user"
git bundle create -q "$root/tmp/orvik.bundle" HEAD
chmod 644 "$root/tmp/orvik.bundle"
cp "$XAUTHORITY" "$root/tmp/Xauthority"
chroot "$root" chown user: /tmp/Xauthority
step "a Debian 12 root" $((SECONDS - t))

# in_root COMMAND: runs the shell command as the user in their home, in a mount and process
# namespace of its own that holds the root's /proc, /sys, /dev/pts and /dev/shm, with the
# environment of a login on the X server; ends every process it started when it ends.
in_root() {
    # shellcheck disable=SC2016 # the inner shell's own variables
    unshare --mount --pid --fork --kill-child -- bash -euc '
        root=$1 command=$2
        mount --make-rprivate /
        mount -t proc proc "$root/proc"
        mount -t sysfs -o ro sysfs "$root/sys"
        mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
        mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
        mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
        exec chroot --userspec=user:user "$root" env -i HOME=/home/user USER=user LOGNAME=user \
            SHELL=/bin/bash PATH=/usr/local/bin:/usr/bin:/bin DISPLAY="$DISPLAY" \
            XAUTHORITY=/tmp/Xauthority bash -c "cd && $command"
    ' in_root "$root" "$1" </dev/null
}

jobs=${JOBS:+ JOBS=$JOBS}
t=$SECONDS
in_root "git clone -q /tmp/orvik.bundle orvik" >"$logs/clone.log" 2>&1 ||
    { show_log "$logs/clone.log"; fail "git clone failed in the root"; }

in_root "cd orvik && make run$jobs" >"$logs/make-run.log" 2>&1 &
run_pid=$!
deadline=$((SECONDS + RUN_TIMEOUT_S))
window=""
until window=$(xdotool search --onlyvisible --name '^Calculator$' 2>/dev/null | head -n 1) &&
    [ -n "$window" ]; do
    if ! kill -0 "$run_pid" 2>/dev/null; then
        status=0
        wait "$run_pid" || status=$?
        show_log "$logs/make-run.log"
        fail "make run ended with status $status before its window showed"
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
        kill "$run_pid" 2>/dev/null || true
        wait "$run_pid" 2>/dev/null || true
        show_log "$logs/make-run.log"
        fail "make run showed no window within $RUN_TIMEOUT_S s"
    fi
    sleep 0.5
done
step "make run, until the window shows" $((SECONDS - t))
press_keys "$window" ctrl+x
status=0
for _ in $(seq 100); do
    kill -0 "$run_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$run_pid" 2>/dev/null; then
    kill "$run_pid"
    wait "$run_pid" 2>/dev/null || true
    fail "the window still runs 10 s after Ctrl+X"
fi
wait "$run_pid" || status=$?
[ "$status" -eq 0 ] || { show_log "$logs/make-run.log"; fail "make run ended with status $status"; }

t=$SECONDS
in_root "cd orvik && make install$jobs && test -x ~/.local/bin/orvik &&
    make package$jobs && test -f build/orvik_*.deb" >"$logs/make-install.log" 2>&1 ||
    { show_log "$logs/make-install.log"; fail "make install or make package failed after make run"; }
step "make install, make package" $((SECONDS - t))

t=$SECONDS
in_root "cd orvik && make test$jobs" >"$logs/make-test.log" 2>&1 ||
    { show_log "$logs/make-test.log"; fail "make test failed on a fresh Debian 12"; }
grep -E '^[0-9]+% tests passed' "$logs/make-test.log" || true
step "make test" $((SECONDS - t))
step "the fresh-machine check in all" $((SECONDS - started))
echo "PASS: on a fresh Debian 12 root, make run shows the window and make test passes"
