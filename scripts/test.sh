#!/usr/bin/env bash
# Runs every check in a fixed order and ends with one line "N passed, N failed".
# Each step writes JUnit XML into build/test-results; a step that cannot
# produce a report (a crash, a lint failure) counts as one failed check.
set -uo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/shell}
results=build/test-results
rm -rf "$results" && mkdir -p "$results"

export NO_AT_BRIDGE=1 GTK_A11Y=none DBUS_SESSION_BUS_ADDRESS=disabled:
export HALLWERK_BUILD_DIR=$build_dir

# step NAME COMMAND...: runs the command; lint-like steps without their own
# report get a one-case report of their outcome.
step() {
  local name=$1
  shift
  echo "== $name"
  local start=$SECONDS
  "$@"
  local rc=$?
  if [[ ! -f $results/$name.xml ]]; then
    local failure=''
    ((rc != 0)) && failure="<failure message=\"exit status $rc\"/>"
    printf '<testsuites><testsuite name="%s"><testcase name="%s">%s</testcase></testsuite></testsuites>\n' \
      "$name" "$name" "$failure" >"$results/$name.xml"
  elif ((rc != 0)) && ! grep -q '<failure\|<error' "$results/$name.xml"; then
    # The runner failed outside any test case (a crash, a failing hook).
    printf '<testsuites><testsuite name="%s-run"><testcase name="%s runner"><failure message="exit status %s"/></testcase></testsuite></testsuites>\n' \
      "$name" "$name" "$rc" >"$results/$name-runner.xml"
  fi
  echo "== $name: exit $rc after $((SECONDS - start)) s"
}

clang_format_check() {
  git ls-files 'shell/*.cpp' 'shell/*.h' | xargs -r clang-format --dry-run --Werror
}

step prettier npx prettier --check .
step eslint npx eslint --max-warnings 0 .
step tsc npx tsc --noEmit -p tsconfig.json
step clang-format clang_format_check
step native ctest --test-dir "$build_dir" --output-on-failure --output-junit "$PWD/$results/native.xml"
step unit npx vitest run --reporter=default --reporter=junit --outputFile.junit="$results/unit.xml"
step browser npx vitest run --config e2e/browser/vitest.config.ts --reporter=default --reporter=junit \
  --outputFile.junit="$results/browser.xml"
step desktop xvfb-run -a -s '-screen 0 1600x1000x24' npx vitest run --config e2e/desktop/vitest.config.ts \
  --reporter=default --reporter=junit --outputFile.junit="$results/desktop.xml"

npx tsx scripts/tally-results.ts "$results"
