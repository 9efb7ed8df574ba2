#!/usr/bin/env bash
# Benchmarks: first the contract figures of the feature modules
# (e2e/bench/*.bench.ts), the update steps in the real window, then the
# desktop: start-up time to the load event
# and memory of the shell's real window beside the same UI in a Chromium --app
# window, plus the asset table's stored and served bytes. Not part of
# `make test`.
# Usage: scripts/bench.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
export HALLWERK_BUILD_DIR=${1:-build/shell}
export NO_AT_BRIDGE=1 GTK_A11Y=none DBUS_SESSION_BUS_ADDRESS=disabled:
npx tsx e2e/bench/operations-contract.bench.ts
npx tsx e2e/bench/erp-contract.bench.ts
# The archive in Chromium against the test ERP server with 50,000 articles.
npx tsx e2e/bench/archive.bench.ts
# The operations screens in Chromium with 10,000 contacts: paging and saving a 20-person contact.
npx tsx e2e/bench/operations-screens.bench.ts
# The ERP workspace in Chromium: 1,000 appended rows and a record opened beside them.
npx tsx e2e/bench/erp-workspace.bench.ts
# The ERP command dialog in Chromium: a draft of 200 positions opened and edited.
npx tsx e2e/bench/erp-dialog.bench.ts
# The overview in Chromium: the sidebar press to all six panels drawn, at 0 and 50 ms per answer.
npx tsx e2e/bench/overview.bench.ts
# Updates in the real window against the test ERP server (needs port 8443).
xvfb-run -a -s '-screen 0 1600x1000x24' npx tsx e2e/bench/updates.bench.ts
exec xvfb-run -a -s '-screen 0 1600x1000x24' npx tsx e2e/desktop/bench.ts
