#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang 14 into build-fuzz/ and runs
# target NAME for SECONDS seconds. Seeds come from fuzz/corpus/NAME, words to
# try from fuzz/NAME.dict when there is one; what the
# run learns goes to build-fuzz/corpus/NAME. Exits non-zero when the target
# finds anything, keeping the input under build-fuzz/findings/NAME/.
#   scripts/fuzz.sh NAME SECONDS
# scripts/test.sh builds every target and runs each once over its seeds;
# fuzzing itself takes minutes and is left to this script.
set -euo pipefail
source "$(dirname "$0")/lib/servers.sh"

[[ $# -eq 2 && "$2" =~ ^[0-9]+$ ]] || vx_die "usage: scripts/fuzz.sh NAME SECONDS"
name="$1"
seconds="$2"
mapfile -t all < <(find "$VX_ROOT/fuzz" -maxdepth 1 -name '*.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)
[[ " ${all[*]} " == *" $name "* ]] || vx_die "no fuzz target $name (have: ${all[*]:-none})"

VX_PACKAGES=(cmake ninja-build qt6-base-dev ccache "${VX_FUZZ_PACKAGES[@]}")
vx_install_packages

build="$VX_ROOT/build-fuzz"
SQLVEXEL_BUILD_JOBS="${SQLVEXEL_BUILD_JOBS:-3}" vx_build_fuzz "$name"

corpus="$build/corpus/$name"
findings="$build/findings/$name"
mkdir -p "$corpus" "$findings"
vx_log "fuzzing $name for ${seconds}s"
# A target's dictionary of words worth trying, when it has one.
dictionary=()
[[ -f "$VX_ROOT/fuzz/$name.dict" ]] && dictionary=(-dict="$VX_ROOT/fuzz/$name.dict")
status=0
"$build/$name" -timeout=2 -max_len=65536 -rss_limit_mb=2048 -max_total_time="$seconds" "${dictionary[@]}" \
  -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$VX_ROOT/fuzz/corpus/$name" || status=$?
if ((status != 0)); then
  vx_log "$name found a fault; the input is kept in $findings"
  exit "$status"
fi
vx_log "$name: no finding in ${seconds}s"
