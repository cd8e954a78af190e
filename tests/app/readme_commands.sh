#!/usr/bin/env bash
# The README's commands as a new user types them, and the installation:
#   readme_commands.sh <orvalent executable> <source folder> <build folder>
set -euo pipefail
exe=$1 src=$2 bin=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# 1. The batch example, taken from the README and run as written, from a copy of
#    the source folder's layout (build/bin/orvalent and examples/Sample).
example=$(grep -E '^    build/bin/orvalent ' "$src/README.md" | head -1 | sed 's/^    //')
[[ "$example" == "build/bin/orvalent examples/Sample/Sample.dqx -c" ]] || fail "README batch example is '$example'"
mkdir -p "$tmp/tree/build/bin" "$tmp/tree/examples"
ln -s "$exe" "$tmp/tree/build/bin/orvalent"
cp -r "$src/examples/Sample" "$tmp/tree/examples/"
rm -f "$tmp/tree/examples/Sample/Sample.sim"
(cd "$tmp/tree" && bash -c "$example") >"$tmp/example.out" 2>"$tmp/example.err" || fail "batch example exited $? ($(cat "$tmp/example.err"))"
grep -q '^Sample.sim - 0 errors, 0 warnings' "$tmp/example.out" || fail "no summary line: $(tail -3 "$tmp/example.out")"
[[ -s "$tmp/tree/examples/Sample/Sample.sim" ]] || fail "the batch example wrote no Sample.sim"
grep -q "program's folder" "$src/README.md" || fail "README does not say where relative batch file names are taken from"

# 2. scripts/run on a machine without a display: compiles the sample in batch mode
#    and says how to open the editor. It builds the default preset, so only there.
if [[ "$(readlink -f "$exe")" == "$(readlink -f "$src/build/bin/orvalent")" ]]; then
  status=0
  (cd "$src" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM bash scripts/run) >"$tmp/run.out" 2>&1 || status=$?
  [[ $status -eq 0 ]] || fail "scripts/run without a display exited $status: $(tail -5 "$tmp/run.out")"
  grep -q '^Sample.sim - 0 errors, 0 warnings' "$tmp/run.out" || fail "scripts/run printed no Build page"
  grep -q 'xvfb-run' "$tmp/run.out" || fail "scripts/run gave no hint"
fi

# 3. cmake --install: the program beside its data, a command on the PATH, the
#    desktop entry and the project file type.
prefix="$tmp/prefix"
cmake --install "$bin" --prefix "$prefix" >/dev/null
program=$(readlink -f "$prefix/bin/orvalent")
[[ -x "$program" ]] || fail "no installed program behind bin/orvalent"
dir=$(dirname "$program")
for f in base.dat base.tpd tips.txt "Orvalent Help.html"; do
  [[ -f "$dir/$f" ]] || fail "$f is not installed beside the program"
done
[[ -f "$prefix/share/applications/orvalent.desktop" ]] || fail "no desktop entry"
grep -q '^MimeType=application/x-orvalent-project;' "$prefix/share/applications/orvalent.desktop" || fail "desktop entry without the file type"
grep -q 'pattern="\*.dqx"' "$prefix/share/mime/packages/orvalent.xml" || fail "no *.dqx file type"
[[ -f "$prefix/share/icons/hicolor/scalable/apps/orvalent.svg" ]] || fail "no program image"
# The PNG sizes menus that draw no SVG ask the icon theme for.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", ($1*2^24)+($2*2^16)+($3*2^8)+$4, ($5*2^24)+($6*2^16)+($7*2^8)+$8 }'; }
for size in 16 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/orvalent.png"
  [[ -f "$png" ]] || fail "no ${size}x${size} program image"
  [[ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' ')" == "89504e470d0a1a0a" ]] || fail "$png is no PNG file"
  [[ "$(png_size "$png")" == "${size}x${size}" ]] || fail "$png is $(png_size "$png")"
done
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (scripts/install-deps installs desktop-file-utils)"
desktop-file-validate "$prefix/share/applications/orvalent.desktop" || fail "the desktop entry does not validate"
if command -v update-mime-database >/dev/null; then
  [[ -f "$prefix/share/mime/application/x-orvalent-project.xml" ]] || fail "the file type was not registered"
fi
cp -r "$src/examples/Sample" "$tmp/installed"
rm -f "$tmp/installed/Sample.sim"
"$prefix/bin/orvalent" "$tmp/installed/Sample.dqx" -c >"$tmp/installed.out" 2>&1 || fail "installed program: $(tail -3 "$tmp/installed.out")"
[[ -s "$tmp/installed/Sample.sim" ]] || fail "the installed program wrote no Sample.sim"
echo "README commands, batch example and installation work"
