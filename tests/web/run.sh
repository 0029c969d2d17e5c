#!/usr/bin/env bash
# The browser test: builds the web site (scripts/build-web, incremental),
# installs its npm packages if missing, and compares the browser's canvas
# with the headless dumps of the native binary.
# Usage: tests/web/run.sh [NATIVE_VELDAMOR]   (default: one built in build-web/host)
# Exits 77 (skipped) when chromium, emscripten or Node.js are missing; under
# CI=true that is a failure (1).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"

# Under CI=true a missing tool is a failure: a suite that cannot run must
# not pass as green.
skip() {
  if [[ ${CI:-} == true ]]; then
    echo "FAIL: browser test cannot run: $1"
    exit 1
  fi
  echo "SKIPPED: browser test: $1"
  exit 77
}
command -v chromium >/dev/null || skip "chromium is not installed (apt-get install chromium)"
command -v emcc >/dev/null || skip "emscripten is not installed (apt-get install emscripten)"
command -v node >/dev/null && command -v npm >/dev/null || skip "Node.js is not installed (apt-get install nodejs npm)"

if [[ ! -f "$here/node_modules/playwright-core/package.json" || ! -f "$here/node_modules/pngjs/package.json" ]]; then
  (cd "$here" && npm ci --no-audit --no-fund)
fi

"$root/scripts/build-web" >/dev/null

native="${1:-}"
if [[ -z "$native" ]]; then
  cmake -S "$root" -B "$root/build-web/host" -DCMAKE_BUILD_TYPE=Release -DVELDAMOR_WINDOW=OFF -DVELDAMOR_TESTS=OFF >/dev/null
  cmake --build "$root/build-web/host" -j"$(nproc)" --target veldamor >/dev/null
  native="$root/build-web/host/veldamor"
fi

export VELDAMOR_NATIVE="$native"
export VELDAMOR_WEB_SITE="$root/build-web/site"
# The native dumps and any canvas that differed.
export VELDAMOR_WEB_OUT="$root/build-web/test-out"
rm -rf "$VELDAMOR_WEB_OUT"
exec node --test "$here/web_test.mjs" "$here/lesson_test.mjs" "$here/review_test.mjs"
