#!/usr/bin/env bash
# Makes the Debian package from a tree where quorvin-pos is already built:
# installs it under /usr into a staging folder (stripped), adds the Debian
# files and derives the library dependencies from the binary.
# Usage: scripts/make-deb.sh BUILD_DIR OUT_DIR [VERSION]
#   VERSION defaults to the newest entry of packaging/changelog.
# Prints the path of the package it made.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
out=$(mkdir -p "$2" && realpath "$2")
version=${3:-$(dpkg-parsechangelog -l "$root/packaging/changelog" -S Version)}
arch=$(dpkg --print-architecture)

stage=$(mktemp -d /tmp/quorvin-deb-XXXXXX)
trap 'rm -rf "$stage"' EXIT
pkg=$stage/pkg
# A umask of 022 keeps every file 0644 and every folder 0755 whoever builds.
umask 022
DESTDIR=$pkg cmake --install "$build" --prefix /usr --component client --strip >/dev/null
strip --remove-section=.comment --remove-section=.note "$pkg/usr/bin/quorvin-pos"

doc=$pkg/usr/share/doc/quorvin-pos
mkdir -p "$doc" "$pkg/usr/share/man/man1" "$pkg/DEBIAN"
cp "$root/packaging/copyright" "$doc/copyright"
gzip -9n <"$root/packaging/changelog" >"$doc/changelog.gz"
gzip -9n <"$root/packaging/quorvin-pos.1" >"$pkg/usr/share/man/man1/quorvin-pos.1.gz"

# dpkg-shlibdeps wants a source package around the binary it looks at.
mkdir -p "$stage/src/debian"
printf 'Source: quorvin-pos\n\nPackage: quorvin-pos\nArchitecture: any\n' >"$stage/src/debian/control"
shlibs=$(cd "$stage/src" && dpkg-shlibdeps -O "$pkg/usr/bin/quorvin-pos" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$shlibs" ] || { echo "make-deb: no library dependencies found" >&2; exit 1; }

# Loaded at run time, so no library link shows them: the X11 platform plugin,
# the SVG image plugin for the skins, a font with the Chinese texts, the CAs
# that vouch for the vendor's server.
depends="$shlibs, qt6-qpa-plugins, libqt6svg6, fonts-wqy-microhei | fonts-noto-cjk, ca-certificates"
cat >"$pkg/DEBIAN/control" <<CONTROL
Package: quorvin-pos
Version: $version
Architecture: $arch
Maintainer: Quorvin POS team <pos@quorvin.example>
Installed-Size: $(du -sk --exclude=DEBIAN "$pkg" | cut -f1)
Depends: $depends
Recommends: libcanberra-pulse, sound-theme-freedesktop, avahi-daemon
Section: misc
Priority: optional
Description: cashier client for online takeout orders
 Signs in with a restaurant's account on the takeout vendor, learns of every
 new order within seconds, rings, confirms it and prints a customer receipt on
 the USB thermal printer and dispatch tickets on the kitchen printers of the
 local network. Every print job is kept in a journal, so nothing is lost and
 nothing is printed twice when a printer is off or the computer restarts.
CONTROL
(cd "$pkg" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$pkg/DEBIAN/md5sums"
chmod 0644 "$pkg/DEBIAN/control" "$pkg/DEBIAN/md5sums"

deb=$out/quorvin-pos_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$pkg" "$deb" >/dev/null
echo "$deb"
