#!/usr/bin/env bash
# Sets up what is missing, builds the libFuzzer targets and runs the integer field fuzzer.
# Usage: scripts/fuzz.sh [SECONDS]   (default 60). Exits non-zero on a finding, whose input is
# kept under build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/setup.sh fuzz
scripts/build.sh fuzz

corpus=build/fuzz/corpus/field_integer
artifacts=build/fuzz/artifacts/
mkdir -p "$corpus" "$artifacts"
build/fuzz/fuzz/field_integer_fuzz -max_total_time="$seconds" -max_len=512 \
  -dict=fuzz/field_integer.dict -artifact_prefix="$artifacts" -print_final_stats=1 "$corpus"
