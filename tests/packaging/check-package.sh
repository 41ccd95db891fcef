#!/bin/sh
# Makes the package of one build folder with CPack and checks it as a user meets it:
#
#   check-package.sh deb BUILD VERSION CPACK
#       the Debian package: its files with modes and owners, its control fields, a dependency
#       for every library the binaries need, its changelog; unpacked into a temporary root,
#       the installed vsthost reads the installed plug-ins (VST 2 and CLAP) as the build's own
#       vsthost reads the build's.
#   check-package.sh zip BUILD VERSION CPACK EMULATOR
#       the Windows ZIP: its files; unpacked, its vsthost.exe reads its Quellomat.dll and
#       Quellomat.clap under EMULATOR (the Wine runner, with the build folder's prefix) as the
#       build's own do.
#
# Everything is made in BUILD/package-test, which is kept for a look after a failure.
set -eu

kind=$1 build=$(cd "$2" && pwd) version=$3 cpack=$4
work=$build/package-test
rm -rf "$work"
mkdir -p "$work"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect_same WHAT EXPECTED ACTUAL: the two files hold the same lines.
expect_same() {
    if ! diff -u "$2" "$3" >"$work/diff.txt"; then
        fail "$1 (- expected, + found):"
        cat "$work/diff.txt" >&2
    fi
}

# expect_field NAME EXPECTED: a control field of the Debian package.
expect_field() {
    found=$(dpkg-deb -f "$deb" "$1")
    [ "$found" = "$2" ] || fail "control field $1 is '$found', expected '$2'"
}

# built_info COMMAND...: what the build's own vsthost prints about the build's own plug-in,
# apart from the file's name, into $work/built-info.txt.
built_info() {
    if ! "$@" >"$work/built.out" 2>"$work/built.err"; then
        cat "$work/built.out" "$work/built.err" >&2
        echo "FAIL: the build's own vsthost cannot read the build's plug-in" >&2
        exit 1
    fi
    grep -iv '^file:' "$work/built.out" >"$work/built-info.txt" || true
}

# same_info WHAT COMMAND...: what an installed vsthost prints about an installed plug-in is
# what built_info found.
same_info() {
    what=$1
    shift
    if ! "$@" >"$work/info.out" 2>"$work/info.err"; then
        fail "$what: vsthost info failed:"
        cat "$work/info.err" >&2
        return
    fi
    grep -iv '^file:' "$work/info.out" >"$work/installed-info.txt" || true
    expect_same "$what: vsthost info" "$work/built-info.txt" "$work/installed-info.txt"
}

pack() {
    if ! "$cpack" -G "$1" --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
        cat "$work/cpack.log" >&2
        echo "FAIL: cpack -G $1 failed" >&2
        exit 1
    fi
}

check_deb() {
    arch=$(dpkg --print-architecture)
    pack DEB
    deb=$work/quellomat_${version}_$arch.deb
    if [ ! -f "$deb" ]; then
        ls "$work" >&2
        echo "FAIL: no $deb" >&2
        exit 1
    fi
    dpkg-deb -I "$deb" >"$work/control.txt"

    # Nothing but the plug-ins, the tool and the documents; the plug-ins readable by all and not
    # executable, as the system's plug-ins are; every folder and file belongs to root.
    dpkg-deb -c "$deb" >"$work/contents.txt"
    awk '$1 !~ /^d/ { print $1, $2, $6 }' "$work/contents.txt" | sort >"$work/files.txt"
    sort >"$work/expected-files.txt" <<EOF
-rw-r--r-- root/root ./usr/lib/vst/Quellomat.so
-rw-r--r-- root/root ./usr/lib/clap/Quellomat.clap
-rw-r--r-- root/root ./usr/lib/lv2/Quellomat.lv2/QuellomatDSP.so
-rw-r--r-- root/root ./usr/lib/lv2/Quellomat.lv2/QuellomatUI.so
-rw-r--r-- root/root ./usr/lib/lv2/Quellomat.lv2/Quellomat.ttl
-rw-r--r-- root/root ./usr/lib/lv2/Quellomat.lv2/QuellomatUI.ttl
-rw-r--r-- root/root ./usr/lib/lv2/Quellomat.lv2/manifest.ttl
-rwxr-xr-x root/root ./usr/bin/vsthost
-rw-r--r-- root/root ./usr/share/doc/quellomat/README.md
-rw-r--r-- root/root ./usr/share/doc/quellomat/changelog.gz
EOF
    expect_same "files of the Debian package" "$work/expected-files.txt" "$work/files.txt"
    awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")' "$work/contents.txt" \
        >"$work/odd-folders.txt"
    if [ -s "$work/odd-folders.txt" ]; then
        fail "folders not drwxr-xr-x root/root:"
        cat "$work/odd-folders.txt" >&2
    fi

    expect_field Package quellomat
    expect_field Version "$version"
    expect_field Architecture "$arch"
    expect_field Section sound
    expect_field Priority optional
    dpkg-deb -f "$deb" Maintainer | grep -Eq '^[^<>]*[^ <>] <[^ <>@]+@[^ <>@]+>$' ||
        fail "Maintainer is not 'Name <address>': $(dpkg-deb -f "$deb" Maintainer)"
    [ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 2 ] ||
        fail "Description has no long text: $(dpkg-deb -f "$deb" Description)"
    dpkg-deb -f "$deb" Recommends | grep -q 'fonts-liberation' ||
        fail "Recommends names no fonts for the panel's texts"

    dpkg -x "$deb" "$work/root"

    # Every library a binary needs comes from a package the package depends on (one look-up
    # in the package database for all of them: each one takes a while).
    dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/:.*//; s/ //g' |
        sort -u >"$work/depends.txt"
    for binary in usr/bin/vsthost usr/lib/vst/Quellomat.so usr/lib/lv2/Quellomat.lv2/QuellomatDSP.so \
        usr/lib/lv2/Quellomat.lv2/QuellomatUI.so usr/lib/clap/Quellomat.clap; do
        readelf -d "$work/root/$binary" | sed -n "s|.*(NEEDED).*\[\(.*\)\]|$binary \1|p"
    done >"$work/needed.txt"
    # shellcheck disable=SC2046
    dpkg -S $(awk '{ print "*/" $2 }' "$work/needed.txt" | sort -u) >"$work/owners.txt" 2>/dev/null || true
    while read -r binary library; do
        owners=$(grep "/$library\$" "$work/owners.txt" | sed 's/: \/.*//' | tr ',' '\n' |
            sed -n "s/^ *\([^: ]*\):$arch\$/\1/p" | sort -u)
        if [ -z "$owners" ]; then
            fail "$binary needs $library, which no installed package holds"
        elif ! echo "$owners" | grep -qxF -f "$work/depends.txt"; then
            fail "$binary needs $library from $(echo $owners) but Depends is: $(dpkg-deb -f "$deb" Depends)"
        fi
    done <"$work/needed.txt"

    # The changelog is a Debian changelog of this package and names this version first.
    doc=$work/root/usr/share/doc/quellomat
    if gzip -dc "$doc/changelog.gz" >"$work/changelog" 2>/dev/null; then
        for field in Source=quellomat Version="$version"; do
            found=$(dpkg-parsechangelog -l "$work/changelog" -S "${field%%=*}" 2>&1) || true
            [ "$found" = "${field#*=}" ] ||
                fail "changelog: ${field%%=*} is '$found', expected '${field#*=}'"
        done
    else
        fail "changelog.gz is no gzip file"
    fi

    built_info "$build/vsthost" info "$build/Quellomat.so"
    same_info "installed package" "$work/root/usr/bin/vsthost" info "$work/root/usr/lib/vst/Quellomat.so"
    built_info "$build/vsthost" info "$build/Quellomat.clap"
    same_info "installed CLAP plug-in" "$work/root/usr/bin/vsthost" info \
        "$work/root/usr/lib/clap/Quellomat.clap"

    # The installed bundle is the build's: lilv finds the plug-in with its UI there.
    LV2_PATH=$build/lv2-bundles lv2info urn:braskeval:quellomat | grep -v 'file://' >"$work/built-lv2.txt"
    LV2_PATH=$work/root/usr/lib/lv2 lv2info urn:braskeval:quellomat | grep -v 'file://' \
        >"$work/installed-lv2.txt"
    grep -q 'urn:braskeval:quellomat#ui' "$work/installed-lv2.txt" ||
        fail "lv2info finds no plug-in with its UI in the installed bundle"
    expect_same "installed bundle: lv2info" "$work/built-lv2.txt" "$work/installed-lv2.txt"
}

check_zip() {
    emulator=$5
    export WINEPREFIX="$build/wineprefix"
    pack ZIP
    name=Quellomat-$version-win64
    zip=$work/$name.zip
    if [ ! -f "$zip" ]; then
        ls "$work" >&2
        echo "FAIL: no $zip" >&2
        exit 1
    fi
    unzip -l "$zip" >"$work/contents.txt"
    unzip -Z1 "$zip" | grep -v '/$' | sort >"$work/files.txt"
    sort >"$work/expected-files.txt" <<EOF
$name/CHANGELOG.txt
$name/Quellomat.clap
$name/Quellomat.dll
$name/README.txt
$name/vsthost.exe
EOF
    expect_same "files of the ZIP" "$work/expected-files.txt" "$work/files.txt"

    unzip -q "$zip" -d "$work/unpacked"
    # Under Wine the programs run in their own folder and are given plain file names.
    in_folder='cd "$1" && "$2" ./vsthost.exe info "$3"'
    for plugin in Quellomat.dll Quellomat.clap; do
        built_info sh -c "$in_folder" sh "$build" "$emulator" "$plugin"
        same_info "unpacked ZIP: $plugin" sh -c "$in_folder" sh "$work/unpacked/$name" "$emulator" \
            "$plugin"
    done
}

case $kind in
deb) check_deb ;;
zip) check_zip "$@" ;;
*)
    echo "usage: check-package.sh deb|zip BUILD VERSION CPACK [EMULATOR]" >&2
    exit 2
    ;;
esac

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) of the $kind package failed; see $work" >&2
    exit 1
fi
echo "The $kind package of $build is complete and works."
