#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test Cuttlebox.
# Idempotent and quiet when everything is present; refreshes the package
# lists only when something is missing.
set -euo pipefail

PKGS=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config make
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev qt6-webengine-dev
  libqt6svg6 libqt6svgwidgets6 libqt6webenginewidgets6 libqt6test6 qt6-l10n-tools
  # libraries
  libsqlite3-dev libsodium-dev libdeflate-dev libhunspell-dev hunspell-en-us
  libcurl4-openssl-dev libemf2svg-dev libcanberra-dev libpcre2-dev
  libx11-dev libxext-dev libxtst-dev libxfixes-dev libxcb1-dev libx11-xcb-dev libatspi2.0-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # headless desktop for tests and for `make run` without a display
  xvfb openbox trayer xclip xdotool x11-utils x11-apps x11-xserver-utils
  dbus-daemon dbus-bin at-spi2-core
  # Wayland: client library, keymaps, protocol code generator; Qt's Wayland
  # platform; headless sway and the other clients the Wayland tests play
  libwayland-dev libwayland-bin libxkbcommon-dev qt6-wayland
  sway wl-clipboard wtype grim
  fonts-dejavu-core sqlite3 python3
  # output tests: PDF read-back, a loopback SMTP server, a self-signed certificate,
  # metric-compatible Arial and Times New Roman for printed pages
  poppler-utils python3-aiosmtpd openssl fonts-liberation
  # packaging: the .deb (dpkg-shlibdeps) and its checks; screenshots for AppStream
  dpkg-dev file desktop-file-utils appstream lintian netpbm
)

missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
