#!/usr/bin/env bash
# Only the window backend (src/platform/sdl/) may see SDL: every other
# source and test file must build without its headers.
#
#   tests/platform/sdl_includes_test.sh [SOURCE_ROOT]   (default: this repository)
set -u

root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
[ -d "$root/src" ] || { echo "FAIL: no src/ under $root"; exit 1; }

pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]SDL'
offenders=$(cd "$root" && grep -rnE "$pattern" \
  --include='*.h' --include='*.hpp' --include='*.c' --include='*.cc' --include='*.cpp' --include='*.inc' \
  src tests 2>/dev/null | grep -v '^src/platform/sdl/')
if [ -n "$offenders" ]; then
  echo "FAIL: SDL headers included outside src/platform/sdl/ (expected none):"
  echo "$offenders"
  exit 1
fi
echo "sdl includes test passed: no SDL header outside src/platform/sdl/"
