#!/usr/bin/env bash
# The .deb as Debian's tools see it: CPack makes it from the build, lintian reports no error on it,
# and the AppStream and desktop entries it installs validate.
# usage: deb.sh BUILD_DIR CPACK
set -euo pipefail
build="$1" cpack="$2"
out="$build/package-check"
rm -rf "$out"
mkdir -p "$out"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/*.deb)
echo "package: $(basename "$deb")"
dpkg-deb --field "$deb" Depends

fail=0
mkdir "$out/root"
dpkg-deb -x "$deb" "$out/root"
for f in usr/games/lumetto usr/share/lumetto/lumetto.pak usr/share/doc/lumetto/copyright \
  usr/share/doc/lumetto/changelog.gz usr/share/man/man6/lumetto.6.gz \
  usr/share/applications/com.zorvan.lumetto.desktop usr/share/metainfo/com.zorvan.lumetto.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/com.zorvan.lumetto.svg \
  usr/share/icons/hicolor/256x256/apps/com.zorvan.lumetto.png; do
  [ -f "$out/root/$f" ] || { echo "package: /$f is missing" >&2; fail=1; }
done
# The libraries the player opens by name are in no ELF header: they must be declared.
for p in libsdl2-mixer-2.0-0 libcurl4 libespeak-ng1 espeak-ng-data libc6 libsdl2-2.0-0; do
  dpkg-deb --field "$deb" Depends | grep -qE "(^|, )$p( |,|$)" || { echo "package: Depends lacks $p" >&2; fail=1; }
done

appstreamcli validate --no-net "$out/root/usr/share/metainfo/com.zorvan.lumetto.metainfo.xml" || fail=1
desktop-file-validate "$out/root/usr/share/applications/com.zorvan.lumetto.desktop" || fail=1

# Errors fail; warnings and notes are printed for whoever reads the log.
lintian --fail-on error --info "$deb" || fail=1
[ $fail -eq 0 ] && echo "package: lintian and appstreamcli report no error"
exit $fail
