#!/usr/bin/env bash
# Runs the README's test command and the sanitizer run where nothing is installed beforehand: in a
# minimal Debian 12 root made here (debootstrap --variant=minbase bookworm, from this machine's
# apt sources), holding a clean clone of the committed HEAD, as root with CI=true and no display.
# Whatever the tests need and the project's scripts do not install fails here, even when this
# machine happens to have it.
# Usage: scripts/check_fresh.sh [COMMAND]   (needs root; COMMAND runs in the clone; by default
#        the set-up, then scripts/test.sh and scripts/test.sh asan side by side)
# The minimal root is made once and kept as a tarball in K3YZ_FRESH_CACHE (default build/fresh/),
# then every run starts from it; the run's whole log is build/fresh/run.log.
set -euo pipefail
cd "$(dirname "$0")/.."
# The two runs share the set-up, then build and test side by side, each into its own log; their
# logs follow each other in the run's log.
both='mkdir -p build && scripts/setup.sh test &&
  { scripts/test.sh >build/test.log 2>&1 & debug=$!
    scripts/test.sh asan >build/asan.log 2>&1 & asan=$!
    status=0; wait $debug || status=1; wait $asan || status=1
    cat build/test.log build/asan.log; exit $status; }'
command=${1:-$both}
if [[ $(id -u) -ne 0 ]]; then
  exec scripts/as_root.sh "$PWD/scripts/check_fresh.sh" "$@"  # debootstrap, mount, chroot need root
fi
git rev-parse --verify -q HEAD >/dev/null || { echo "check_fresh: $PWD is no git clone" >&2; exit 2; }
# The root needs mounts of /proc, /sys and /dev: a container whose root may not mount (no
# CAP_SYS_ADMIN) cannot hold one, and the check says so (exit status 77) instead of failing on it.
probe=$(mktemp -d)
if ! mount -t tmpfs k3yz-probe "$probe" 2>/dev/null; then
  rmdir "$probe"
  echo "check_fresh: skipped: root may not mount here (a container without CAP_SYS_ADMIN), so no" \
       "fresh root can be made"
  exit 77
fi
umount "$probe" && rmdir "$probe"
scripts/setup.sh fresh

work=$(pwd -P)/build/fresh  # as /proc shows it, without symbolic links
cache=${K3YZ_FRESH_CACHE:-$work}
root=$work/root
tarball=$cache/bookworm-minbase.tar
log=$work/run.log
mkdir -p "$work" "$cache"
exec 9>"$work/lock"
flock -n 9 || { echo "check_fresh: another check_fresh.sh runs in $work" >&2; exit 2; }

# This machine's apt sources: its mirror for debootstrap, and the files themselves for the root.
sources=(/etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list /etc/apt/sources.list)
mirror=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
[[ -n $mirror ]] || mirror=$(awk '/^deb / { print $2; exit }' /etc/apt/sources.list 2>/dev/null || true)
[[ -n $mirror ]] || mirror=http://deb.debian.org/debian

mounts=(proc sys dev dev/pts)  # in this order, and unmounted in the reverse one
# What the run started and left running in the root (a bus a test started, say) holds its mounts:
# those processes, found by their root, are ended first.
end_left_processes() {
  local entry pids=()
  for entry in /proc/[0-9]*; do
    [[ $(readlink "$entry/root" 2>/dev/null) == "$root" ]] && pids+=("${entry#/proc/}")
  done
  ((${#pids[@]} > 0)) || return 0
  for entry in "${pids[@]}"; do
    echo "check_fresh: ending $entry, left by the run: $(tr '\0' ' ' <"/proc/$entry/cmdline" 2>/dev/null)"
  done
  kill "${pids[@]}" 2>/dev/null || true
  sleep 1
  kill -KILL "${pids[@]}" 2>/dev/null || true
}
unmount() {
  local i
  end_left_processes
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    for _ in 1 2 3 4 5; do
      mountpoint -q "$root/${mounts[i]}" || break
      umount "$root/${mounts[i]}" 2>/dev/null || sleep 1
    done
  done
}
# Never remove the root while one of the machine's own trees is still mounted in it.
remove_root() {
  unmount
  local m
  for m in "${mounts[@]}"; do
    if mountpoint -q "$root/$m"; then
      echo "check_fresh: $root/$m is still mounted; $root is left in place" >&2
      return 1
    fi
  done
  rm -rf --one-file-system "$root"
}
trap remove_root EXIT

remove_root
if [[ ! -f $tarball ]]; then
  echo "check_fresh: debootstrap --variant=minbase bookworm from $mirror"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 5 "$work/debootstrap.log" >&2; exit 2; }
  tar -C "$root" -cf "$tarball.new" . && mv "$tarball.new" "$tarball"
else
  echo "check_fresh: the minimal root from $tarball"
  mkdir -p "$root" && tar -C "$root" -xf "$tarball"
fi
rm -f "$root"/etc/apt/sources.list "$root"/etc/apt/sources.list.d/*
for file in "${sources[@]}"; do
  if [[ -f $file ]]; then
    cp "$file" "$root${file%/*}/"
  fi
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
git clone -q "$PWD" "$root/home/user/project"
git -C "$root/home/user/project" log -1 --format='check_fresh: testing %h %s'
for m in "${mounts[@]}"; do
  mount --bind "/$m" "$root/$m"
done

echo "check_fresh: ${1:-the set-up, then scripts/test.sh and scripts/test.sh asan} (log: $log)"
# Nothing of this machine's environment goes in but CI and the limits of build and test jobs.
environment=(HOME=/root CI=true PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
for name in CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL; do
  if [[ -n ${!name:-} ]]; then
    environment+=("$name=${!name}")
  fi
done
status=0
chroot "$root" /usr/bin/env -i "${environment[@]}" bash -c "cd /home/user/project && $command" \
  >"$log" 2>&1 || status=$?
# ctest's summaries, so that a caller can count the tests run here; and the end of the log.
grep -E 'tests passed, [0-9]+ tests failed out of|^The following tests FAILED|\(Failed\)|\(Timeout\)' "$log" || true
if ((status != 0)); then
  tail -n 40 "$log" | grep -v 'tests failed out of' || true
fi
echo "check_fresh: ${1:-scripts/test.sh and scripts/test.sh asan} exited $status in a fresh Debian 12 root"
exit "$status"
