#!/usr/bin/env bash
# k3yz-cli beside its peers doing the same work: whole processes, interleaved in one run (every
# repetition runs each tool once, in turn), all pinned to the same two cores; medians. Beside
# each figure: the entropy bound R * 8 / log2(N + 1) characters a second, R being raw getrandom
# throughput in 64 KiB calls, measured in the same run, interleaved like the tools.
#
# Usage: bench/peers.sh   (after scripts/setup.sh bench && scripts/build.sh release)
# Environment: REPS (default 3) and COLD_REPS (101) repetitions, CORES (two cores, default the
# last two), K3YZ_CLI and DRAW_BENCH (the programs), PEERS_ONLY=cold|many|long (one case),
# K3YZ_CLI_BASE (another build of k3yz-cli, say of an older commit, started beside it cold).
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C  # byte ranges for tr, a full stop in $EPOCHREALTIME

cli=${K3YZ_CLI:-build/release/cli/k3yz-cli}
draw_bench=${DRAW_BENCH:-build/release/bench/draw_bench}
reps=${REPS:-3}
cold_reps=${COLD_REPS:-101}
last=$(($(nproc) - 1))
cores=${CORES:-$((last - 1)),$last}

for program in "$cli" "$draw_bench"; do
  if [[ ! -x $program ]]; then
    echo "peers.sh: $program is missing: scripts/build.sh release" >&2
    exit 2
  fi
done
if [[ -z ${K3YZ_PEERS_PINNED:-} ]]; then
  exec env K3YZ_PEERS_PINNED=1 CORES="$cores" taskset -c "$cores" "$0" "$@"
fi

# ---- The tools. k3yz-cli's command lines are here and nowhere else. --------------------------
# The defaults are a..Z0..9 (sets 6 and 7), 10 characters, one password, the passwords alone,
# one a line: only what differs from them is given.
declare -A k3yz_sets=([digits]="-s 7" [alnum]="")
# shellcheck disable=SC2086
k3yz_many() { "$cli" ${k3yz_sets[$1]} -n "$2"; }
# shellcheck disable=SC2086
k3yz_long() { "$cli" ${k3yz_sets[$1]} -l "$2"; }
k3yz_cold() { "${1:-$cli}" -s 7; }

declare -A tr_set=([digits]='0-9' [alnum]='a-zA-Z0-9')
declare -A python_set=([digits]='0123456789'
                       [alnum]='abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789')

pwgen_many() {
  if [[ $1 == digits ]]; then
    pwgen -s -A -r abcdefghijklmnopqrstuvwxyz 10 "$2"
  else
    pwgen -s 10 "$2"
  fi
}
pwgen_long() { pwgen -s "$2" 1; }
# head closes the pipe: tr and fold end by SIGPIPE, which is how the idiom works.
tr_many() { (set +o pipefail; tr -dc "${tr_set[$1]}" </dev/urandom | fold -w 10 | head -n "$2"); }
tr_long() { (set +o pipefail; tr -dc "${tr_set[$1]}" </dev/urandom | head -c "$2"; echo); }
# openssl has no alphabet of its own choosing: ten hexadecimal digits, or base64 (a..Z0..9+/).
openssl_many() {
  local i
  if [[ $1 == digits ]]; then
    for ((i = 0; i < $2; i++)); do openssl rand -hex 5; done
  else
    for ((i = 0; i < $2; i++)); do openssl rand -base64 8 | cut -c1-10; done
  fi
}
openssl_long() { (set +o pipefail; openssl rand -base64 $(($2 * 3 / 4 + 3)) | tr -d '\n' | head -c "$2"; echo); }
python_many() {
  python3 -c 'import secrets, sys
a, n = sys.argv[1], int(sys.argv[2])
sys.stdout.write("".join("".join(secrets.choice(a) for _ in range(10)) + "\n" for _ in range(n)))' \
    "${python_set[$1]}" "$2"
}
python_long() {
  python3 -c 'import secrets, sys
a, n = sys.argv[1], int(sys.argv[2])
sys.stdout.write("".join(secrets.choice(a) for _ in range(n)) + "\n")' "${python_set[$1]}" "$2"
}

tools=(k3yz pwgen tr openssl)
if command -v python3 >/dev/null && python3 -c 'import secrets' 2>/dev/null; then
  tools+=(python)
fi
for tool in pwgen openssl; do
  if ! command -v "$tool" >/dev/null; then
    echo "peers.sh: $tool is missing: scripts/setup.sh bench" >&2
    exit 2
  fi
done
tool_name() {
  case $1 in
    k3yz) echo "k3yz-cli" ;;
    pwgen) echo "pwgen -s" ;;
    tr) echo "tr -dc </dev/urandom" ;;
    openssl) echo "openssl rand" ;;
    python) echo "python3 secrets" ;;
  esac
}
# How much each tool is given, so that the slow ones take seconds, not minutes: rates compare.
declare -A many_count=([k3yz]=1000000 [pwgen]=1000000 [tr]=1000000 [openssl]=300 [python]=100000)
declare -A long_count=([k3yz]=100000000 [pwgen]=10000000 [tr]=100000000 [openssl]=100000000
                       [python]=10000000)

# ---- Timing ----------------------------------------------------------------------------------
declare -A samples
# Runs the command with its output thrown away and adds its wall time in seconds to samples[$1].
timed() {
  local key=$1
  shift
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  samples[$key]+="$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }') "
}
median() {
  tr ' ' '\n' <<<"${samples[$1]}" | grep . | sort -g | awk '{ v[NR] = $1 }
    END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
raw_rate() {  # bytes per second of getrandom in 64 KiB calls
  "$draw_bench" --benchmark_filter='BM_RawGetrandom/65536$' --benchmark_min_time=0.3 \
    --benchmark_format=csv 2>/dev/null | awk -F, '/^"?BM_RawGetrandom\/65536/ { print $6 }'
}
sample_raw() { samples[raw]+="$(raw_rate) "; }

printf 'Pinned to cores %s; %s repetitions (cold start: %s); load before: %s\n' \
  "$cores" "$reps" "$cold_reps" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf 'Peers: %s\n\n' "$(for t in "${tools[@]}"; do printf '%s; ' "$(tool_name "$t")"; done)"

# Prints one case's table: passwords/s, characters/s, share of the bound, k3yz-cli's lead.
report() {  # report TITLE RANGE LENGTH KIND(many|long)
  local title=$1 range=$2 length=$3 kind=$4 raw ours=""
  raw=$(median raw)
  local bound
  bound=$(awk -v r="$raw" -v n="$range" 'BEGIN { printf "%.0f", r * 8 / (log(n) / log(2)) }')
  printf '%s\n' "$title"
  printf '  R = %.1f MB/s (getrandom, 64 KiB calls), bound R*8/log2(%s) = %.1f M chars/s\n' \
    "$(awk -v r="$raw" 'BEGIN { print r / 1e6 }')" "$range" \
    "$(awk -v b="$bound" 'BEGIN { print b / 1e6 }')"
  if [[ $kind == many ]]; then
    # Every password a batch of its own, as the window draws one: a pair of 64-bit words each.
    printf '  one pair of words a password (16 bytes): R/16 = %.2f M passwords/s\n' \
      "$(awk -v r="$raw" 'BEGIN { print r / 16 / 1e6 }')"
  fi
  printf '  %-22s %14s %14s %10s %16s\n' tool passwords/s "chars/s" "of bound" "k3yz-cli / it"
  local tool
  for tool in "${tools[@]}"; do
    local count time rate chars
    if [[ $kind == many ]]; then count=${many_count[$tool]}; else count=${long_count[$tool]}; fi
    time=$(median "$kind.$tool")
    rate=$(awk -v n="$count" -v t="$time" 'BEGIN { printf "%.6g", n / t }')
    if [[ $kind == many ]]; then
      chars=$(awk -v r="$rate" -v l="$length" 'BEGIN { printf "%.6g", r * l }')
    else
      chars=$rate
      rate=$(awk -v r="$rate" -v l="$length" 'BEGIN { printf "%.6g", r / l }')
    fi
    [[ $tool == k3yz ]] && ours=$chars
    awk -v name="$(tool_name "$tool")" -v p="$rate" -v c="$chars" -v b="$bound" -v o="$ours" \
      'BEGIN { printf "  %-22s %14.4g %14.4g %10.3f %16.2f\n", name, p, c, c / b, o / c }'
  done
  printf '\n'
}

# ---- The cases -------------------------------------------------------------------------------
run_many() {
  local alphabet=$1 rep tool
  samples=()
  for ((rep = 0; rep < reps; rep++)); do
    sample_raw
    for tool in "${tools[@]}"; do
      timed "many.$tool" "${tool}_many" "$alphabet" "${many_count[$tool]}"
    done
  done
}
run_long() {
  local rep tool
  samples=()
  for ((rep = 0; rep < reps; rep++)); do
    sample_raw
    for tool in "${tools[@]}"; do
      timed "long.$tool" "${tool}_long" alnum "${long_count[$tool]}"
    done
  done
}
run_cold() {
  local rep
  samples=()
  local base=${K3YZ_CLI_BASE:-}
  for ((rep = 0; rep < cold_reps; rep++)); do
    timed cold.k3yz k3yz_cold
    [[ -n $base ]] && timed cold.base k3yz_cold "$base"
    timed cold.pwgen pwgen -s 10 1
    timed cold.true /bin/true
  done
  local ours pwgen_time true_time base_time=0
  ours=$(median cold.k3yz)
  pwgen_time=$(median cold.pwgen)
  true_time=$(median cold.true)
  [[ -n $base ]] && base_time=$(median cold.base)
  printf 'Cold start: one password of 10 digits, median of %s\n' "$cold_reps"
  awk -v o="$ours" -v p="$pwgen_time" -v t="$true_time" -v b="$base_time" -v bn="$base" 'BEGIN {
    printf "  %-22s %9.3f ms\n", "k3yz-cli", o * 1e3
    if (b > 0) printf "  %-22s %9.3f ms   k3yz-cli / it %.2f  (%s)\n", "K3YZ_CLI_BASE", b * 1e3, o / b, bn
    printf "  %-22s %9.3f ms   k3yz-cli / it %.2f\n", "pwgen -s 10 1", p * 1e3, o / p
    printf "  %-22s %9.3f ms   k3yz-cli / it %.2f\n\n", "/bin/true", t * 1e3, o / t }'
}

case=${PEERS_ONLY:-all}
if [[ $case == all || $case == cold ]]; then
  run_cold
fi
if [[ $case == all || $case == many ]]; then
  run_many digits
  report "10^6 passwords of 10 digits (k3yz-cli: N + 1 = 11)" 11 10 many
  run_many alnum
  report "10^6 passwords of 10 characters a..Z0..9 (k3yz-cli: N + 1 = 63)" 63 10 many
fi
if [[ $case == all || $case == long ]]; then
  run_long
  report "One password of 10^8 characters a..Z0..9 (k3yz-cli: N + 1 = 63)" 63 100000000 long
fi
printf 'Load after: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
