#!/usr/bin/env bash
# Plants each fault of tests/faults/ in a scratch copy of this working tree, one at a time, and
# runs the tests its patch names: "caught" when the test fails, "survived" when it passes.
# Usage: scripts/check_faults.sh [PATCH...]   (default: every tests/faults/*.patch)
#
# A patch begins with "Fault: what it breaks" and one "Test: TARGET CTEST_NAME" line for each
# test expected to catch it, then the diff. The scratch copy and its debug build are kept in
# $K3YZ_FAULTS_DIR (default ${TMPDIR:-/tmp}/k3yz-faults-$USER), so a second run builds little.
# A developer's tool, not part of CI: a run over every patch takes some minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
scratch=${K3YZ_FAULTS_DIR:-${TMPDIR:-/tmp}/k3yz-faults-${USER:-$(id -un)}}
src=$scratch/src
build=$src/build/debug
log=$scratch/log
mkdir -p "$src" "$log"

if (($# > 0)); then
  patches=("$@")
else
  patches=(tests/faults/*.patch)
fi
for patch in "${patches[@]}"; do
  [[ -f $patch ]] || { echo "no such patch: $patch" >&2; exit 2; }
done

# The tracked files as they stand here; a file is copied only when it differs, so that the
# scratch build recompiles only what changed.
git ls-files -z | while IFS= read -r -d '' file; do
  [[ -f $file ]] || continue
  if ! cmp -s "$file" "$src/$file"; then
    mkdir -p "$src/$(dirname "$file")"
    cp "$file" "$src/$file"
  fi
done

scripts/setup.sh test >/dev/null
(cd "$src" && cmake --preset debug -DK3YZ_WERROR=OFF >"$log/configure" 2>&1) ||
  { echo "configure failed: $log/configure" >&2; exit 1; }

# Prints "passed|failed|missing SECONDS" for ctest's test NAME.
run_test() {
  local name=$1 output status seconds
  output=$(ctest --test-dir "$build" --no-tests=error -R "^${name//./\\.}\$" </dev/null 2>&1) &&
    status=0 || status=$?
  seconds=$(sed -nE 's|^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* ([0-9.]+) sec$|\1|p' <<<"$output")
  if [[ -z $seconds ]]; then
    echo "missing -"
  elif ((status == 0)); then
    echo "passed $seconds"
  else
    echo "failed $seconds"
  fi
}

# The header lines of a patch.
field() { sed -nE "s/^$2: (.*)/\1/p" "$1"; }

# Every named test builds and passes before any fault is planted.
mapfile -t targets < <(for patch in "${patches[@]}"; do field "$patch" Test | cut -d' ' -f1; done | sort -u)
cmake --build "$build" --target "${targets[@]}" >"$log/build" 2>&1 ||
  { echo "the scratch build failed: $log/build" >&2; exit 1; }
while read -r name; do
  read -r outcome _ < <(run_test "$name")
  [[ $outcome == passed ]] || { echo "$name does not pass before any fault: $outcome" >&2; exit 1; }
done < <(for patch in "${patches[@]}"; do field "$patch" Test | cut -d' ' -f2; done | sort -u)

caught=0 survived=0 broken=0
printf '%-9s %8s  %-40s %s\n' outcome seconds fault test
for patch in "${patches[@]}"; do
  fault=$(basename "$patch" .patch)
  patch_path=$repo/$patch
  if ! (cd "$src" && git apply "$patch_path" 2>"$log/$fault.apply"); then
    printf '%-9s %8s  %-40s %s\n' stale - "$fault" "(does not apply: $log/$fault.apply)"
    broken=$((broken + 1))
    continue
  fi
  mapfile -t files < <(cd "$src" && git apply --numstat "$patch_path" | cut -f3)
  while read -r target name; do
    if ! cmake --build "$build" --target "$target" </dev/null >"$log/$fault.build" 2>&1; then
      printf '%-9s %8s  %-40s %s\n' "no build" - "$fault" "$name ($log/$fault.build)"
      broken=$((broken + 1))
      continue
    fi
    read -r outcome seconds < <(run_test "$name")
    case $outcome in
      failed) label=caught caught=$((caught + 1)) ;;
      passed) label=SURVIVED survived=$((survived + 1)) ;;
      *) label=missing broken=$((broken + 1)) ;;
    esac
    printf '%-9s %8s  %-40s %s\n' "$label" "$seconds" "$fault" "$name"
  done < <(field "$patch" Test)
  (cd "$src" && git apply -R "$patch_path")
  # Newer than anything built from the fault, so the next build recompiles them clean.
  (cd "$src" && touch "${files[@]}")
done
echo "$caught caught, $survived survived, $broken not run, of ${#patches[@]} faults"
((survived == 0 && broken == 0))
