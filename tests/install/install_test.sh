#!/usr/bin/env bash
# Installs the build into a temporary folder and checks what a desktop needs:
# the three programs and their version, the desktop entry, the icon, the
# AppStream metadata and the file types, with the freedesktop validators.
# usage: install_test.sh BUILD_DIR VERSION
set -uo pipefail
BUILD="$1"
VERSION="$2"
ID=com.lumivex.SessionEditor

DEST="$(mktemp -d)"
trap 'rm -rf "$DEST"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$BUILD" --prefix "$DEST/usr" >"$DEST/install.log" 2>&1 ||
  { cat "$DEST/install.log"; echo "FAIL: cmake --install"; exit 1; }
SHARE="$DEST/usr/share"

# ---- the programs answer with the one version ---------------------------------
for program in lumivex lumivex-cli lumivex-sim; do
  bin="$DEST/usr/bin/$program"
  [ -x "$bin" ] || { fail "$program is not installed in bin"; continue; }
  got="$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --version 2>&1)"
  [ "$got" = "$program $VERSION" ] || fail "$program --version said '$got', not '$program $VERSION'"
done

# ---- desktop entry --------------------------------------------------------------
desktop="$SHARE/applications/$ID.desktop"
if [ -f "$desktop" ]; then
  out="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate failed"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  grep -qx 'Exec=lumivex %f' "$desktop" || fail "the desktop entry does not start lumivex with the file"
  grep -qx "Icon=$ID" "$desktop" || fail "the desktop entry does not name the icon"
  for type in application/x-lumivex-session application/x-lumivex-album; do
    grep -q "^MimeType=.*$type;" "$desktop" || fail "the desktop entry does not claim $type"
  done
else
  fail "no desktop entry in share/applications"
fi

# ---- icon -------------------------------------------------------------------------
svg="$SHARE/icons/hicolor/scalable/apps/$ID.svg"
[ -f "$svg" ] && xmllint --noout "$svg" || fail "no well-formed scalable icon"
png_size() {  # width x height from the PNG header
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}
for size in 48 256; do
  png="$SHARE/icons/hicolor/${size}x${size}/apps/$ID.png"
  [ -f "$png" ] || { fail "no ${size}px icon"; continue; }
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$png is no PNG"
  [ "$(png_size "$png")" = "${size}x${size}" ] || fail "$png is $(png_size "$png"), not ${size}x${size}"
done

# ---- AppStream ----------------------------------------------------------------------
metainfo="$SHARE/metainfo/$ID.metainfo.xml"
if [ -f "$metainfo" ]; then
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
  grep -q "<release version=\"$VERSION\"" "$metainfo" || fail "the metadata does not name release $VERSION"
  grep -q "<caption>" "$metainfo" || fail "the screenshot has no caption"
  grep -q "<launchable type=\"desktop-id\">$ID.desktop<" "$metainfo" || fail "the metadata does not launch the desktop entry"
else
  fail "no AppStream metadata in share/metainfo"
fi

# ---- file types, in any letter case -----------------------------------------------------
mime="$SHARE/mime"
if [ -f "$mime/packages/$ID.xml" ]; then
  xmllint --noout "$mime/packages/$ID.xml" || fail "the file types are no well-formed XML"
  update-mime-database "$mime" >"$DEST/mime.log" 2>&1 || { cat "$DEST/mime.log"; fail "update-mime-database"; }
  files="$DEST/files"
  mkdir -p "$files"
  check_type() {  # file name, content, expected type
    printf '%s' "$2" >"$files/$1"
    got="$(XDG_DATA_HOME="$DEST/none" XDG_DATA_DIRS="$SHARE:/usr/share" \
      gio info -a standard::content-type "$files/$1" 2>&1 | sed -n 's/^ *standard::content-type: //p')"
    [ "$got" = "$3" ] || fail "$1 is '$got', not $3"
  }
  session="$(head -c 90 /dev/zero | tr '\0' 'A')"
  check_type SESSION.LX2 "$session" application/x-lumivex-session
  check_type session.lx2 "$session" application/x-lumivex-session
  check_type Album.La2 "/home/me/SESSION.LX2" application/x-lumivex-album
  check_type album.LA2 "/home/me/SESSION.LX2" application/x-lumivex-album
  check_type TABLES.snd "$session" application/x-lumivex-sound-table
  check_type sun.snd ".sndAAAA" audio/basic  # the audio files of that name stay theirs
  check_type code.LTS "S0030000FC" application/x-lumivex-device-code
else
  fail "no file types in share/mime/packages"
fi

# ---- manual pages and completion of the command-line programs ----------------------
for program in lumivex-cli lumivex-sim; do
  page="$SHARE/man/man1/$program.1.gz"
  [ -f "$page" ] || { fail "no manual page for $program"; continue; }
  warnings="$(gzip -dc "$page" | groff -man -ww -z 2>&1)" || fail "groff could not read $page"
  [ -z "$warnings" ] || fail "$program.1: $warnings"
  text="$(gzip -dc "$page" | groff -man -Tutf8 2>/dev/null)"
  grep -q -- "--version" <<<"$text" || fail "$program.1 does not show the help"
done
gzip -dc "$SHARE/man/man1/lumivex-cli.1.gz" 2>/dev/null | grep -q '^\.SS upload\\-sessions$' ||
  fail "lumivex-cli.1 does not describe each command"
# The installed tool finds its helpers (under libexec) for printing and the device.
cli="$DEST/usr/bin/lumivex-cli --app-dir $DEST/app"
$cli new "$DEST/s.LX2" -n 1 >/dev/null && $cli sound "$DEST/t.snd" >/dev/null || fail "lumivex-cli new, sound"
QT_QPA_PLATFORM=offscreen $cli print "$DEST/s.LX2" --pdf "$DEST/s.pdf" >/dev/null 2>&1 ||
  fail "the installed lumivex-cli cannot print into a PDF"
$cli upload-sound "$DEST/t.snd" --wire "$DEST/w.bin" >/dev/null 2>&1 ||
  fail "the installed lumivex-cli cannot reach its device helper"
completion="$SHARE/bash-completion/completions/lumivex-cli"
[ -f "$completion" ] && bash -n "$completion" || fail "no bash completion for lumivex-cli"

# ---- the package's documents ----------------------------------------------------------
doc="$SHARE/doc/lumivex"
[ -f "$doc/copyright" ] || fail "no copyright file"
gzip -t "$doc/changelog.gz" 2>/dev/null || fail "no compressed changelog"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "installed files checked"
