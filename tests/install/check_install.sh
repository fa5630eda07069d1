#!/bin/sh
# Installs the build into a temporary prefix and checks the files and the
# manual page (groff, when it is installed); then builds the Debian package
# from a Release build of the same sources and checks it, with lintian when
# it is installed: no error and no warning.
# Usage: check_install.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in games/kerdal share/man/man6/kerdal.6.gz share/doc/kerdal/README.md share/doc/kerdal/copyright \
    share/doc/kerdal/changelog.gz share/doc/kerdal/doc/screenshot.svg; do
    [ -f "$prefix/$file" ] || { echo "missing after install: $file"; exit 1; }
done
[ -x "$prefix/games/kerdal" ] || { echo "games/kerdal is not executable"; exit 1; }
"$prefix/games/kerdal" --version </dev/null | grep -q '^kerdal [0-9]' || { echo "the installed kerdal has no version"; exit 1; }
if command -v groff >/dev/null; then
    warnings=$(gzip -dc "$prefix/share/man/man6/kerdal.6.gz" | groff -man -ww -z 2>&1)
    [ -z "$warnings" ] || { echo "groff warns: $warnings"; exit 1; }
else
    echo "groff is not installed: the manual page check is skipped"
fi
if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
    cmake -S "$source" -B "$work/release" -DCMAKE_BUILD_TYPE=Release -DKERDAL_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
    cmake --build "$work/release" --target kerdal compressed_docs -j"$(nproc)" >/dev/null
    (cd "$work/release" && cpack -G DEB -B "$work/packages" >/dev/null)
    deb=$(ls "$work/packages"/*.deb)
    contents=$(dpkg-deb -c "$deb")
    for file in usr/games/kerdal usr/share/man/man6/kerdal.6.gz usr/share/doc/kerdal/README.md \
        usr/share/doc/kerdal/copyright usr/share/doc/kerdal/changelog.gz usr/share/doc/kerdal/doc/screenshot.svg; do
        echo "$contents" | grep -q "\./$file\$" || { echo "the package lacks $file"; exit 1; }
    done
    dpkg-deb -f "$deb" Depends | grep -q 'libncursesw6 (>=' || { echo "the package's dependencies carry no versions"; exit 1; }
    dpkg-deb -f "$deb" Section | grep -qx games || { echo "the package is not in section games"; exit 1; }
    # The libraries loaded when first needed are named by the package, as
    # no link of the program tells dpkg-shlibdeps of them.
    for package in libchafa0 libpixman-1-0 libzip4 libsqlite3-0 libpng16-16 zlib1g; do
        dpkg-deb -f "$deb" Depends | grep -q "$package" || { echo "the package does not depend on $package"; exit 1; }
    done
    if command -v readelf >/dev/null; then
        for library in $(readelf -d "$work/release/kerdal" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
            case $library in
            libncursesw.so.*|libtinfo.so.*|libc.so.*|libm.so.*|ld-linux*) ;;
            *) echo "the program loads $library at every start"; exit 1 ;;
            esac
        done
    fi
    if command -v lintian >/dev/null; then
        lintian --fail-on error,warning "$deb" || { echo "lintian finds errors or warnings"; exit 1; }
    else
        echo "lintian is not installed: the package check is skipped"
    fi
fi
echo "install checked"
