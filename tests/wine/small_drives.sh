#!/bin/sh
# Mounts (or, with "unmount", removes) the test bed's two small drives under
# DIR: DIR/full, a tmpfs with 600 KB of room, and DIR/read-only, a read-only
# tmpfs. The Windows side reaches them through Z:. Each holds a file that
# says it is mounted, which the tests look for. Mounting needs root; without
# it nothing is mounted and the tests that need the drives skip.
set -u
action=$1 dir=$2
if [ "$(id -u)" != 0 ]; then
  echo "small drives: not root, so no full or read-only drive is mounted; the tests that need them skip"
  exit 0
fi
for d in full read-only; do
  if mountpoint -q "$dir/$d"; then umount "$dir/$d" || exit 1; fi
done
[ "$action" = unmount ] && exit 0
mkdir -p "$dir/full" "$dir/read-only" || exit 1
mount -t tmpfs -o size=600k quillon-full "$dir/full" || exit 1
: > "$dir/full/mounted-by-the-test-bed"
mount -t tmpfs -o size=64k quillon-read-only "$dir/read-only" || exit 1
: > "$dir/read-only/mounted-by-the-test-bed"
mount -o remount,ro "$dir/read-only" || exit 1
