#!/usr/bin/env bash
# Checks the test scripts in a root like a fresh debootstrap: no /etc/hosts,
# and / no mount point (a chroot) on a shared mount (so a mount made in a
# namespace copied from it would show up there too). The tests must still
# get a `localhost`, and nothing the run does to give it may be seen outside
# the run: the root's /etc stays without a hosts file and nothing is mounted
# in the root. Runs as root in a mount namespace of its own and removes its
# folder again; the machine is left as it was.
#   scripts/check-chroot-hosts.sh
set -euo pipefail
[[ $EUID -eq 0 ]] || { echo "ERROR: run as root" >&2; exit 1; }
checkout="$(cd "$(dirname "$0")/.." && pwd)"
if [[ "${1:-}" != --inside ]]; then
  exec unshare --mount --propagation private -- bash "$0" --inside
fi

base="$(mktemp -d)"
trap 'umount -R "$base" 2>/dev/null || true; rmdir "$base"' EXIT
mount -t tmpfs tmpfs "$base"
mount --make-shared "$base"
root="$base/root"
mkdir -p "$root"/{usr,dev,proc,tmp,checkout}
chmod 1777 "$root/tmp"
for dir in usr dev proc; do mount --rbind "/$dir" "$root/$dir"; done
for link in bin sbin lib lib64; do [[ -L "/$link" ]] && cp -P "/$link" "$root/$link"; done
mount --bind "$checkout" "$root/checkout"
cp -a /etc "$root/etc"
rm -f "$root/etc/hosts"
mounts_before="$(findmnt -rn -o TARGET | sort)"

status=0
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin bash -c '
  set -euo pipefail
  source /checkout/scripts/lib/servers.sh
  VX_RUN="$(mktemp -d)"
  trap vx_stop_all EXIT
  vx_localhost_prepare
  vx_with_localhost getent hosts localhost
  # Meanwhile the root itself still has no localhost.
  ! getent hosts localhost
' || status=$?

fail() { echo "FAIL: $*" >&2; status=1; }
((status == 0)) || fail "the tests got no localhost in a chroot without /etc/hosts, or the root got one"
[[ ! -e "$root/etc/hosts" ]] || fail "a hosts file stayed in the root's /etc"
[[ "$(findmnt -rn -o TARGET | sort)" == "$mounts_before" ]] || fail "the run left a mount behind"
((status == 0)) && echo "OK: localhost resolved in the chroot, and its /etc is as it was"
exit "$status"
