#!/usr/bin/env bash
# Builds in Release into build-release/, starts a MariaDB server on loopback
# and runs benchmark NAME (bench/NAME_bench.cpp; "fetch" and "fetch_bench"
# both work), or all of them. Each prints its figures as `NAME.figure: value`.
#   scripts/bench.sh [NAME] [benchmark arguments...]
set -euo pipefail
source "$(dirname "$0")/lib/servers.sh"

vx_traps
vx_fixed_locale
name="${1:-}"
[[ $# -gt 0 ]] && shift
vx_install_packages

mapfile -t all < <(find "$VX_ROOT/bench" -maxdepth 1 -name '*_bench.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)
if [[ -n "$name" ]]; then
  name="${name%_bench}_bench"
  [[ " ${all[*]} " == *" $name "* ]] || vx_die "no benchmark $name (have: ${all[*]:-none})"
  all=("$name")
fi
((${#all[@]} > 0)) || vx_die "no benchmarks under bench/"
# Only the benchmark programs to run, not the tests; one file at a time, so a
# file that compiles only inside its batch fails here.
VX_CMAKE_ARGS=(-DSQLVEXEL_BENCHMARKS=ON -DCMAKE_UNITY_BUILD=OFF)
vx_build build-release Release "${all[@]}"

vx_make_run_dir
# Room for the large tables the benchmarks fill.
VX_MARIADB_BUFFER_POOL=512M vx_start_plain_mariadb
vx_export_mariadb_env
vx_private_home
export QT_QPA_PLATFORM=offscreen

status=0
for bench in "${all[@]}"; do
  vx_log "$bench"
  "$VX_ROOT/build-release/bench/$bench" "$@" || status=$?
done
exit "$status"
