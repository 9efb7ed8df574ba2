#!/usr/bin/env bash
# Starts the scripted test ERP server in demo mode and opens the program
# against it. The server also publishes the next build at the build's update
# endpoint, and the program runs from a scratch copy, so that "Aktualisierung"
# can update it without touching the build tree. Without a display the
# program runs under Xvfb; once the page has painted, a screenshot of the
# window is written and its path printed. KEEP=1 keeps the headless program
# running until Ctrl-C.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/shell}
dev=$build_dir/dev
# The test server listens where the build's default server address points.
api=$(sed -n 's/.*api_origin = "\(.*\)";/\1/p' "$build_dir/generated/settings/build_settings.h")
if [[ ! $api =~ ^https://(localhost|127\.0\.0\.1)(:([0-9]+))?$ ]]; then
  echo "run: this build talks to $api, not to a local test server" >&2
  exit 1
fi
port=${BASH_REMATCH[3]:-443}
shots=build/screenshots
mkdir -p "$shots"

export NO_AT_BRIDGE=1 GTK_A11Y=none DBUS_SESSION_BUS_ADDRESS=disabled:

# The program the person updates: a scratch copy, never the build tree's.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/hallwerk-run.XXXXXX")
app=$scratch/hallwerk
cp "$build_dir/hallwerk" "$app"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT INT TERM

log=build/test-server.log
# A local build signs its next build with its throwaway key; other builds publish nothing.
releases=(--publish none)
if [[ -f $dev/update.key && -x $build_dir/hallwerk-next ]]; then
  releases=(--publish next --release-build "$build_dir" --release-program "$build_dir/hallwerk"
    --release-next-program "$build_dir/hallwerk-next")
fi
node --import tsx e2e/server/main.ts --demo --port "$port" --cert "$dev/tls.crt" --key "$dev/tls.key" \
  "${releases[@]}" >"$log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  grep -q '^listening on' "$log" && break
  kill -0 "${pids[0]}" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
grep -v '^listening on' "$log" || true
echo "Test ERP server: https://localhost:$port"
echo "Program: $app (a scratch copy; \"Aktualisierung\" updates it to the published next build)"

if [[ -n ${DISPLAY:-} ]]; then
  "$app"
  exit 0
fi

# Headless: a virtual screen the size of the main window.
shot=$shots/run-$(date +%Y%m%d-%H%M%S).png
xvfb-run -a -s '-screen 0 1280x800x24' bash -c '
  app=$1 shot=$2 keep=$3
  "$app" &
  pid=$!
  # The page has painted once the screen shows more than a handful of colours
  # and two shots half a second apart agree.
  previous=""
  for _ in $(seq 1 120); do
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || { echo "the program ended early" >&2; exit 1; }
    import -window root "$shot" 2>/dev/null || continue
    colours=$(convert "$shot" -format %k info:)
    digest=$(md5sum <"$shot")
    if ((colours > 16)) && [[ $digest == "$previous" ]]; then break; fi
    previous=$digest
  done
  echo "Screenshot: $shot"
  if [[ $keep == 1 ]]; then echo "Running headless; Ctrl-C ends it."; wait "$pid"; fi
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
' _ "$app" "$shot" "${KEEP:-0}"
