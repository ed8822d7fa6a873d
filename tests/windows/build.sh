#!/usr/bin/env bash
# The Windows packages as scripts/windows-build.sh makes them, signed with a certificate made
# here for the run, then looked at as Windows would: the signatures of the installer and of the
# programs in the zip (the station, its console twin, the desk), their version resources and
# manifests, the licence beside them.
# usage: build.sh BUILD_DIR WORK_DIR VERSION
set -euo pipefail
build=$1
work=$2
version=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
package=$build/Tirvane-$version-win64

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

echo "-- a code-signing certificate of the run's own"
signing=$work/signing
rm -rf "$signing"
mkdir -p "$signing"
(
    umask 077
    openssl rand -hex 16 >"$signing/password"
    # openssl reads a second line from a password file given twice: a copy for the output.
    cp "$signing/password" "$signing/password.out"
    openssl req -x509 -newkey rsa:2048 -days 2 -subj "/CN=Tirvane test signing" \
        -addext "extendedKeyUsage=codeSigning" -keyout "$signing/key.pem" \
        -out "$signing/cert.pem" -passout "file:$signing/password" 2>/dev/null
    openssl pkcs12 -export -inkey "$signing/key.pem" -in "$signing/cert.pem" \
        -out "$signing/cert.p12" -passin "file:$signing/password" \
        -passout "file:$signing/password.out"
) || fail "no certificate could be made"

echo "-- the packages, signed"
TIRVANE_SIGN_PKCS12=$signing/cert.p12 TIRVANE_SIGN_PASSWORD_FILE=$signing/password \
    "$root/scripts/windows-build.sh" "$build" >"$work/build.log" 2>&1 ||
    fail "windows-build.sh: $(tail -n 30 "$work/build.log")"
grep -qi password "$work/build.log" && fail "the build's output speaks of the password"

rm -rf "$work/zip"
python3 -m zipfile -e "$package.zip" "$work/zip"
program=$work/zip/Tirvane-$version-win64/tirvane.exe
[ -f "$program" ] || fail "the zip holds no $(basename "$program"): $(find "$work/zip")"
[ -f "$(dirname "$program")/LICENSE.txt" ] || fail "the zip holds no LICENSE.txt"
cmp -s "$(dirname "$program")/LICENSE.txt" "$root/LICENSE" || fail "LICENSE.txt is not the licence"
twin=$(dirname "$program")/tirvane.com
[ -f "$twin" ] || fail "the zip holds no console twin tirvane.com"
desk=$(dirname "$program")/tirvane-desk.exe
[ -f "$desk" ] || fail "the zip holds no desk tirvane-desk.exe"

for file in "$package.exe" "$program" "$twin" "$desk"; do
    osslsigncode verify -CAfile "$signing/cert.pem" -in "$file" >"$work/verify.log" 2>&1 ||
        fail "$(basename "$file") is not signed: $(cat "$work/verify.log")"
    grep -q "Subject: /CN=Tirvane test signing" "$work/verify.log" ||
        fail "$(basename "$file") is signed by another: $(cat "$work/verify.log")"
done

echo "-- the program and the desk windows ones, the program's twin a console one"
# 2: the Windows GUI subsystem, 3: the console.
for pair in "$program 2" "$desk 2" "$twin 3"; do
    headers=$(x86_64-w64-mingw32-objdump -p "${pair% *}")
    grep -qE "^Subsystem\s+0000000${pair##* }" <<<"$headers" ||
        fail "$(basename "${pair% *}") is not of subsystem ${pair##* }"
done

echo "-- the programs' version resources and manifests"
station_description="Tirvane — рабочее место для опросника из 434 утверждений"
for file in "$program" "$desk"; do
    resources=$(x86_64-w64-mingw32-objdump -p "$file" | sed -n '/Resource Directory section/,$p')
    # The types at the top of the resource tree: 16 the version, 24 the manifest, 14 the icon.
    for type in 000010 000018 00000e; do
        grep -qE "^0[0-9a-f]+   Entry: ID: 0x$type," <<<"$resources" ||
            fail "$(basename "$file") has no resource of type 0x$type: $resources"
    done
done
for pair in "$program|$station_description" "$twin|$station_description" \
    "$desk|Tirvane — рабочее место психолога"; do
    file=${pair%%|*}
    wrestool -x --raw -t 16 "$file" >"$work/version.bin"
    python3 - "$work/version.bin" "$version" "$(basename "$file")" "${pair#*|}" <<'EOF' || fail "the version resource is not $(basename "$file")'s"
import re, struct, sys
data = open(sys.argv[1], "rb").read()
fixed = data.index(struct.pack("<I", 0xFEEF04BD))
_, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", data, fixed)
major, minor = (int(n) for n in sys.argv[2].split("."))
assert (file_ms, file_ls) == (product_ms, product_ls) == (major << 16 | minor, 0), hex(file_ms)
# Keys and values are padded to four bytes with nulls.
text = re.sub("\0+", "\0", data.decode("utf-16-le", errors="replace"))
for key, value in [("FileVersion", sys.argv[2]), ("ProductVersion", sys.argv[2]),
                   ("ProductName", "Tirvane"), ("CompanyName", "Tirvane"),
                   ("OriginalFilename", sys.argv[3]),
                   ("LegalCopyright", "© 2026 Tirvane maintainers"),
                   ("InternalName", sys.argv[3].split(".")[0]),
                   ("FileDescription", sys.argv[4])]:
    assert f"{key}\0{value}\0" in text, (key, value)
EOF
done
wrestool -x --raw -t 24 "$program" >"$work/manifest.xml"
wrestool -x --raw -t 24 "$desk" >"$work/manifest-desk.xml"
cmp -s "$work/manifest.xml" "$work/manifest-desk.xml" || fail "the desk's manifest is not the program's"
python3 - "$work/manifest.xml" <<'EOF' || fail "the manifest: $(cat "$work/manifest.xml")"
import sys
import xml.etree.ElementTree as tree
root = tree.parse(sys.argv[1]).getroot()
def values(name, attribute=None):
    return [e.get(attribute) if attribute else e.text
            for e in root.iter() if e.tag.endswith("}" + name)]
assert values("requestedExecutionLevel", "level") == ["asInvoker"]
assert values("dpiAwareness") == ["PerMonitorV2"], values("dpiAwareness")
assert values("supportedOS", "Id") == ["{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"]
controls = [e for e in root.iter() if e.tag.endswith("}assemblyIdentity")
            and e.get("name") == "Microsoft.Windows.Common-Controls"]
assert [e.get("version") for e in controls] == ["6.0.0.0"]
EOF
echo "-- packages ok"
