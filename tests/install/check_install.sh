#!/bin/sh
# Installs the build into a temporary prefix and checks the files, the
# manual page (groff, when it is installed) and the Debian package.
# Usage: check_install.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/kerdal share/man/man1/kerdal.1 share/doc/kerdal/README.md; do
    [ -f "$prefix/$file" ] || { echo "missing after install: $file"; exit 1; }
done
[ -x "$prefix/bin/kerdal" ] || { echo "bin/kerdal is not executable"; exit 1; }
"$prefix/bin/kerdal" --version </dev/null | grep -q '^kerdal [0-9]' || { echo "the installed kerdal has no version"; exit 1; }
if command -v groff >/dev/null; then
    warnings=$(groff -man -ww -z "$prefix/share/man/man1/kerdal.1" 2>&1)
    [ -z "$warnings" ] || { echo "groff warns: $warnings"; exit 1; }
else
    echo "groff is not installed: the manual page check is skipped"
fi
if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
    packages=$(mktemp -d)
    (cd "$build" && cpack -G DEB -B "$packages" >/dev/null)
    deb=$(ls "$packages"/*.deb)
    contents=$(dpkg-deb -c "$deb")
    for file in usr/bin/kerdal usr/share/man/man1/kerdal.1 usr/share/doc/kerdal/README.md; do
        echo "$contents" | grep -q "\./$file\$" || { echo "the package lacks $file"; rm -rf "$packages"; exit 1; }
    done
    dpkg-deb -f "$deb" Depends | grep -q libncursesw6 || { echo "the package does not depend on ncurses"; rm -rf "$packages"; exit 1; }
    rm -rf "$packages"
fi
echo "install checked"
