#!/usr/bin/env bash
# Runs a command as if the simulated electronics were wired in, without
# changing anything on this machine:
#   sandbox.sh <pty slave path> <command> [args...]
# The command gets a private network namespace (loopback up, default route on
# loopback, so its broadcasts never leave it) and a private mount namespace
# whose /dev is a fresh tmpfs holding the usual devices and /dev/ttyAMA0 as a
# link to the given pseudo-terminal. The command replaces this script's
# process, so its process id, signals and exit code are the caller's.
set -euo pipefail

if [[ "${1:-}" != "--inside" ]]; then
  if (($# < 2)); then
    echo "usage: $0 <pty slave path> <command> [args...]" >&2
    exit 2
  fi
  [[ -c "$1" ]] || { echo "sandbox: $1 is no character device" >&2; exit 2; }
  exec unshare --mount --propagation private --net -- bash "$0" --inside "$@"
fi
shift
slave="$1"
shift

ip link set lo up
ip route add default dev lo

# Build the new /dev on a tmpfs beside the real one, then move it over /dev;
# only this namespace ever sees it.
stage="$(mktemp -d /tmp/kx-dev.XXXXXX)"
mount -t tmpfs -o mode=0755,size=1m kx-dev "$stage"
for node in null zero full random urandom tty; do
  if [[ -c /dev/$node ]]; then
    : >"$stage/$node"
    mount --bind "/dev/$node" "$stage/$node"
  fi
done
for dir in pts shm mqueue; do
  if [[ -d /dev/$dir ]]; then
    mkdir "$stage/$dir"
    mount --rbind "/dev/$dir" "$stage/$dir"
  fi
done
ln -s pts/ptmx "$stage/ptmx"
ln -s /proc/self/fd "$stage/fd"
ln -s /proc/self/fd/0 "$stage/stdin"
ln -s /proc/self/fd/1 "$stage/stdout"
ln -s /proc/self/fd/2 "$stage/stderr"
ln -s "$slave" "$stage/ttyAMA0"
mount --move "$stage" /dev
rmdir "$stage"

exec "$@"
