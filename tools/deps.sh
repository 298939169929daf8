#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
case "${1:-}" in
  -h|--help) echo "usage: tools/deps.sh   (installs the missing Debian packages of the build and the tests)"; exit 0 ;;
esac
pkgs=(cmake ninja-build g++ clang lld ccache pkg-config libgtest-dev libgmock-dev libbenchmark-dev libxlsxwriter-dev libpugixml-dev libzip-dev zlib1g-dev libsqlite3-dev libcairo2-dev python3-ezdxf gdal-bin python3-openpyxl)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A comma-decimal locale lets the tests prove that numbers format in the "C" locale
# whatever the process locale is; the tests skip that check when it cannot be made.
if command -v localedef >/dev/null 2>&1 && ! locale -a 2>/dev/null | grep -qi '^ru_RU.utf8$'; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO localedef -i ru_RU -f UTF-8 ru_RU.UTF-8 2>/dev/null || true
fi
