#!/usr/bin/env bash
# Benchmarks, not part of `make test`: first the desktop shell beside
# Chromium --app (start-up, memory, the sign-in page's script, the shell's
# levers), then every registered feature bench. Each prints its figures
# beside their goals (e2e/bench/figures.ts formats such a table).
# Usage: scripts/bench.sh [build dir]
#
# A feature adds its bench as e2e/bench/<feature>*.ts (run with tsx, under
# Xvfb, with HALLWERK_BUILD_DIR set) and one line below.
feature_benches=(
  # The operations contact list and guard times over loopback HTTPS.
  e2e/bench/operations-contract.bench.ts
  # ERP guard time of a page of 50 orders and the check of an 8 MiB upload.
  e2e/bench/erp-contract.bench.ts
  # The archive in Chromium against the test ERP server with 50,000 articles.
  e2e/bench/archive.bench.ts
  # The operations screens in Chromium with 10,000 contacts: paging and saving a 20-person contact.
  e2e/bench/operations-screens.bench.ts
  # The ERP workspace in Chromium: 1,000 appended rows and a record opened beside them.
  e2e/bench/erp-workspace.bench.ts
  # The ERP command dialog in Chromium: a draft of 200 positions opened and edited.
  e2e/bench/erp-dialog.bench.ts
  # The overview in Chromium: the sidebar press to all six panels drawn, at 0 and 50 ms per answer.
  e2e/bench/overview.bench.ts
  # Updates in the real window against the test ERP server (needs port 8443).
  e2e/bench/updates.bench.ts
)

set -uo pipefail
cd "$(dirname "$0")/.."
export HALLWERK_BUILD_DIR=${1:-build/shell}
export NO_AT_BRIDGE=1 GTK_A11Y=none DBUS_SESSION_BUS_ADDRESS=disabled:

# One X server for all benches.
if [[ -z ${HALLWERK_BENCH_DISPLAY:-} ]]; then
  export HALLWERK_BENCH_DISPLAY=1
  exec xvfb-run -a -s '-screen 0 1600x1000x24' "$0" "$@"
fi

failed=0
run() {
  echo "== $1"
  npx tsx "$1" || failed=1
  echo
}

run e2e/desktop/bench.ts
for bench in "${feature_benches[@]}"; do
  run "$bench"
done
exit $failed
