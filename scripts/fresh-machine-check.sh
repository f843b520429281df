#!/usr/bin/env bash
# Runs ./test.sh as a new user would, on a freshly installed minimal Debian 12:
# builds a bookworm root with `debootstrap --variant=minbase` from the mirror
# the host's apt already uses, clones this repository's committed HEAD into
# it and runs ./test.sh there (which installs its own packages). Prints the
# last lines of the run, the result and how long it took.
#
#   sudo scripts/fresh-machine-check.sh [--keep] [--root DIR]
#
# Needs root and a network path to the mirror; takes many minutes. Run it
# after changing scripts/deps.sh or anything the build reads from the machine.
#   --keep      leave the root in place afterwards (it is removed otherwise)
#   --root DIR  build the root in DIR (default: a new folder under /var/tmp)
# The full log is kept beside the root as fresh-machine.log.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

keep=0
root=""
while [ $# -gt 0 ]; do
  case "$1" in
    --keep) keep=1 ;;
    --root) root=${2:?--root needs a folder}; shift ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "fresh-machine-check: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-machine-check: needs root (debootstrap, chroot, mounts)" >&2
  exit 2
fi
if ! command -v debootstrap >/dev/null; then
  echo "Installing debootstrap"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap
fi

# The Debian mirror the host's apt uses for bookworm itself.
mirror=$(apt-get indextargets --format '$(SITE) $(RELEASE) $(IDENTIFIER)' 2>/dev/null |
         awk '$2 == "bookworm" && $3 == "Packages" { print $1; exit }')
if [ -z "$mirror" ]; then
  echo "fresh-machine-check: the host's apt has no bookworm source to take the mirror from" >&2
  exit 2
fi

if [ -z "$root" ]; then
  root=$(mktemp -d /var/tmp/vv-fresh-XXXXXX)
else
  mkdir -p "$root"
fi
root=$(cd "$root" && pwd)
log="$root.log"
mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[$i]}" 2>/dev/null || true; done
  if [ "$keep" -eq 0 ]; then rm -rf --one-file-system "$root"; fi
}
trap cleanup EXIT

start=$(date +%s)
echo "Root $root from $mirror (log: $log)"
{
  echo "== debootstrap --variant=minbase bookworm $root $mirror"
  debootstrap --variant=minbase bookworm "$root" "$mirror"
} >"$log" 2>&1 || { tail -n 20 "$log"; echo "fresh-machine-check: debootstrap failed"; exit 1; }

# What a freshly installed machine has besides the files: name resolution,
# the kernel's file systems, and no services started by package scripts.
cp /etc/resolv.conf "$root/etc/resolv.conf"
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount -t sysfs sysfs "$root/sys" && mounted+=("$root/sys")
mount --bind /dev "$root/dev" && mounted+=("$root/dev")
# Nothing mounted below the root's /dev may reach the host's.
mount --make-rslave "$root/dev"
mount --bind /dev/pts "$root/dev/pts" && mounted+=("$root/dev/pts")
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm" && mounted+=("$root/dev/shm")

# The committed state of this repository, as a clone would give it.
git clone -q --no-hardlinks "$repo" "$root/root/vaskveltrix"
echo "Testing $(git -C "$repo" log -1 --format='%h %s')"

set +e
chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  LANG=C.UTF-8 TERM=dumb /bin/bash -c 'cd /root/vaskveltrix && ./test.sh' >>"$log" 2>&1
status=$?
set -e
elapsed=$(($(date +%s) - start))

tail -n 15 "$log"
printf 'fresh-machine-check: %s after %dm%02ds (log: %s)\n' \
  "$([ $status -eq 0 ] && echo PASSED || echo "FAILED with exit code $status")" $((elapsed / 60)) $((elapsed % 60)) "$log"
exit $status
