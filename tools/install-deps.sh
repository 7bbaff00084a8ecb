#!/usr/bin/env bash
# Installs the Debian packages Corvo needs. "run" installs what the IDE needs to build and start;
# "test" adds the test tools (virtual display, input driver, language servers, go, git, svn, python3;
# fzf for the quick-open benchmark's side-by-side);
# "fuzz" adds clang and its runtime libraries (libFuzzer and the sanitizers) for the fuzz targets;
# "windows" installs the mingw-w64 cross compiler, GoogleTest's sources and Wine (make test-windows).
# Only missing packages are installed, so a second run does nothing.
set -euo pipefail
mode=${1:-run}

run_pkgs=(g++ cmake ninja-build pkg-config
  libsdl2-dev libimgui-dev libfreetype-dev libfontconfig-dev nlohmann-json3-dev libre2-dev
  libpugixml-dev libcurl4-openssl-dev libssl-dev libicu-dev libvterm-dev libmd4c-dev libstb-dev
  librsvg2-dev fonts-dejavu-core fonts-jetbrains-mono fonts-wqy-microhei zenity libsecret-tools)
test_pkgs=(ccache libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick
  libgl1-mesa-dri libglx-mesa0 mesa-utils golang-go gopls git subversion bash procps python3 php-cli fzf)

fuzz_pkgs=(clang libclang-rt-14-dev)
windows_pkgs=(cmake ninja-build ccache nlohmann-json3-dev googletest g++-mingw-w64-x86-64-posix wine wine64)

pkgs=("${run_pkgs[@]}")
[ "$mode" = windows ] && pkgs=("${windows_pkgs[@]}")
[ "$mode" = test ] && pkgs+=("${test_pkgs[@]}")
[ "$mode" = fuzz ] && pkgs+=("${fuzz_pkgs[@]}")

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node.js may come from another repository that bundles npm; only ask Debian when the commands are absent.
if [ "$mode" = test ]; then
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || missing+=(npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "Corvo needs these Debian packages: ${missing[*]}" >&2
  echo "Run this as root or install sudo, then try again." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
