#!/usr/bin/env bash
# Builds a static libpng for one MinGW-w64 target from Debian's libpng1.6
# source package: Debian ships no MinGW libpng. zlib is Debian's
# libz-mingw-w64-dev.
#   cmake/mingw-libpng.sh TRIPLET PREFIX
# Leaves PREFIX/include/png*.h and PREFIX/lib/libpng.a; does nothing when
# they are already there. apt verifies the source's checksums against the
# archive's signed index as for any package.
set -euo pipefail
triplet=$1
prefix=$2
[ -f "$prefix/lib/libpng.a" ] && exit 0

say() { printf 'mingw-libpng: %s\n' "$*" >&2; }
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)

# apt-get source needs deb-src entries. They are derived from the machine's
# own binary entries, so the archive they name is whatever apt already uses.
ensure_deb_src() {
  local listed
  listed=$(apt-cache showsrc libpng1.6 2>/dev/null || true)
  case "$listed" in *Version:*) return 0 ;; esac
  local dir=/etc/apt/sources.list.d
  local derived
  derived=$(for f in "$dir"/*.sources; do
      [ -f "$f" ] || continue
      awk 'BEGIN { RS = ""; ORS = "\n\n" }
           /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|$|\n)/ && !/(^|\n)Enabled:[ \t]*no/ {
             sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
    done)
  if [ -n "$derived" ]; then
    printf '%s' "$derived" | "${sudo[@]}" tee "$dir/fendle-deb-src.sources" >/dev/null
  fi
  local lines
  lines=$(cat /etc/apt/sources.list "$dir"/*.list 2>/dev/null | sed -n 's/^[ \t]*deb[ \t]/deb-src /p' || true)
  if [ -n "$lines" ]; then
    printf '%s\n' "$lines" | "${sudo[@]}" tee "$dir/fendle-deb-src.list" >/dev/null
  fi
  say "deb-src entries derived from the binary ones; updating apt's lists"
  "${sudo[@]}" apt-get update -qq
}

# Every version apt lists, newest first: the newest one's files can be gone
# from the archive while its index entry remains.
versions() {
  apt-cache showsrc libpng1.6 | awk '/^Version:/ { print $2 }' | sort -u -r -V
}

fetch() {
  local work=$1 v
  for v in $(versions); do
    rm -rf "$work" && mkdir -p "$work"
    if (cd "$work" && apt-get source -qq "libpng1.6=$v" >/dev/null 2>&1); then
      say "libpng1.6 $v"
      find "$work" -mindepth 1 -maxdepth 1 -type d -name 'libpng1.6-*' | head -1
      return 0
    fi
    say "libpng1.6 $v could not be fetched; trying the next version"
  done
  say "no libpng1.6 source could be fetched"
  return 1
}

ensure_deb_src
work=$prefix/src
src=$(fetch "$work")
cc=$triplet-gcc-posix
flags=(-O2 -DNDEBUG -I"$src" -I"/usr/$triplet/include")
case "$triplet" in
  i686-*) flags+=(-msse2 -mfpmath=sse -mstackrealign) ;;
esac
cp "$src/scripts/pnglibconf.h.prebuilt" "$src/pnglibconf.h"
objs=()
mkdir -p "$work/obj"
for c in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans \
         pngwio pngwrite pngwtran pngwutil; do
  "$cc" "${flags[@]}" -c "$src/$c.c" -o "$work/obj/$c.o"
  objs+=("$work/obj/$c.o")
done
mkdir -p "$prefix/include" "$prefix/lib"
cp "$src/png.h" "$src/pngconf.h" "$src/pnglibconf.h" "$prefix/include/"
rm -f "$prefix/lib/libpng.a"
"$triplet-ar" rcs "$prefix/lib/libpng.a" "${objs[@]}"
say "static libpng in $prefix/lib"
