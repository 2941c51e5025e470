#!/usr/bin/env bash
# Installs the Debian package with apt into a clean Debian 12 chroot (debootstrap,
# minbase) and starts the game there: headless, and in a window on DISPLAY when one is
# given (the command the desktop entry runs, its Exec line). Needs root and the network.
#   packaging/test_deb_chroot.sh build/starhive_0.1.0_amd64.deb [CHROOT_DIR]
set -euo pipefail
deb=$(realpath "$1")
root=${2:-$(mktemp -d /tmp/starhive-chroot.XXXXXX)}
command -v debootstrap >/dev/null || { echo "debootstrap is not installed (apt-get install debootstrap)" >&2; exit 1; }
[ -x "$root/usr/bin/apt-get" ] || debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
cp "$deb" "$root/tmp/starhive.deb"
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
cleanup() {
  mountpoint -q "$root/tmp/.X11-unix" && umount "$root/tmp/.X11-unix"
  mountpoint -q "$root/proc" && umount "$root/proc"
  return 0
}
trap cleanup EXIT
chroot "$root" /bin/bash -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall /tmp/starhive.deb"
printf 'frames 3\nexpect-scene Splash\nscreenshot /tmp/splash.png\nquit\n' > "$root/tmp/first.qa"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/net.starhive.Starhive.desktop")
chroot "$root" /bin/bash -c "cd / && HOME=/root $exec_line --headless --script /tmp/first.qa"
echo "headless start in the chroot: ok"
if [ -n "${DISPLAY:-}" ]; then
  mkdir -p "$root/tmp/.X11-unix"
  mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
  chroot "$root" /bin/bash -c "cd / && HOME=/root DISPLAY=$DISPLAY $exec_line --script /tmp/first.qa"
  echo "window start in the chroot: ok ($root/tmp/splash.png)"
fi
