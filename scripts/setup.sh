#!/usr/bin/env bash
# Installs everything Orvane needs to build, run and test on a Debian 12 machine (as root), fetches the
# sources of the MinGW runtime that the Windows programs link in, then builds the media library and the
# Windows encoder (not with --no-library).
# Safe to run again: each step checks first and is quick when already done.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

need_root() { [ "$(id -u)" = 0 ] || { echo "setup.sh must run as root" >&2; exit 1; }; }
need_root

packages=(
  g++-mingw-w64-i686 cmake make googletest
  wine wine32:i386 wine64 wine32-preloader:i386 wine64-preloader
  xvfb xauth x11-apps imagemagick xdotool
  ffmpeg mediainfo libopencore-amrnb-dev libvo-amrwbenc-dev
  libpng-dev zlib1g-dev clang libclang-rt-14-dev
  build-essential dpkg-dev pkg-config procps
  # scripts/build-mediainfo.sh applies the media library's patches with it.
  patch
  # The build makes LAME's build system again from Debian's patched files, as Debian's build does.
  autoconf automake libtool
  # The Windows folder's list of parts and its source archive are made by tools/parts/parts_list.py.
  python3
  # scripts/build-encoder.sh: the assembler of ffmpeg's and x264's optimised code, and the unpackers
  # of the upstream tarballs.
  nasm xz-utils bzip2
  # The fonts the windows are drawn with beside Wine's own, so screenshots do not depend on what else
  # a machine happens to have.
  fonts-dejavu-core
  # Wine's own fonts; the Wine prefixes take Marlett from it (scripts/wine-session.sh).
  fonts-wine
  # chmcmd and chmls: the help file is compiled and checked with them.
  fp-utils
  # The definitions of the locales whose ANSI code pages some tests run under (the build compiles
  # them with localedef).
  locales
)

# Runs an apt command up to three times: a mirror that stumbles once must not end the setup.
with_retries() {
  local try
  for try in 1 2 3; do
    "$@" && return 0
    echo "setup: '$*' failed (try $try of 3)" >&2
    sleep $((try * 5))
  done
  return 1
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The i386 emulator (scripts/enable-i386.sh) comes from bookworm-backports: Debian 12's own (QEMU 7.2)
# kills a Wine process as soon as three of its threads run at once, and the program reads media files
# on several threads. Backports stay at apt's low priority: nothing else is taken from them.
backports_list=/etc/apt/sources.list.d/orvane-backports.sources
qemu_state=$(dpkg-query -W -f='${Status} ${Version}' qemu-user 2>/dev/null || true)
if [[ "$qemu_state" != "install ok installed "* ]] ||
  dpkg --compare-versions "${qemu_state##* }" lt 1:9.1; then
  cat > "$backports_list" <<'EOF'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  missing+=(qemu-user/bookworm-backports)
fi
if [ ${#missing[@]} -gt 0 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then dpkg --add-architecture i386; fi
  # Fetching the lists again before each try also mends lists that name versions the mirror has dropped.
  with_retries sh -c 'apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$@"' \
    install "${missing[@]}"
fi

# 32-bit Linux programs (Wine's 32-bit side) must be able to run. Some virtual machines have no
# 32-bit compatibility mode; there the i386 side runs under qemu's user-mode emulator instead.
"$here/scripts/enable-i386.sh"

# The sources of the MinGW runtime that the Windows programs link in, for the folder's source archive.
"$here/scripts/runtime-sources.sh"

# Debian's source packages that the build compiles for Windows (scripts/test.sh builds them as stages
# of their own).
if [ "${1:-}" != --no-library ]; then
  "$here/scripts/build-mediainfo.sh"
  "$here/scripts/build-encoder.sh"
fi
exit 0
