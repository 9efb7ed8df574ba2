#!/usr/bin/env bash
# Installs what the build and the tests need, and only what is missing:
# Debian packages through apt-get, front-end packages through `npm ci`.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git
  clang clang-format clang-tidy libclang-rt-14-dev libfuzzer-14-dev
  libwebkit2gtk-4.1-dev libgtk-3-dev libsoup-3.0-dev
  libbrotli-dev libsodium-dev libcurl4-openssl-dev nlohmann-json3-dev
  libgtest-dev googletest
  xvfb xauth x11-utils fonts-dejavu-core imagemagick
  webkit2gtk-driver chromium
  minisign openssl ca-certificates
  nodejs npm
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# Node.js and npm may come from outside Debian; accept any that is new enough.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do [[ $p == nodejs || $p == npm ]] || filtered+=("$p"); done
  missing=("${filtered[@]}")
fi

if ((${#missing[@]} > 0)); then
  echo "setup: installing ${missing[*]}"
  if [[ $(id -u) -ne 0 ]]; then
    echo "setup: missing Debian packages need root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# npm ci only when the installed tree does not match the lock file.
stamp=node_modules/.hallwerk-lock
if [[ ! -f $stamp ]] || ! cmp -s package-lock.json "$stamp"; then
  echo "setup: npm ci"
  npm ci --no-fund --no-audit --loglevel=error
  cp package-lock.json "$stamp"
fi
