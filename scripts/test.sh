#!/usr/bin/env bash
# Installs what the build and tests need, builds into build/, starts the real
# servers on loopback (free ports, one temporary folder), runs ctest with any
# arguments given here, stops everything, and exits with ctest's status.
#   scripts/test.sh              the whole suite
#   scripts/test.sh -R Tunnel    only the matching tests, every server started
set -euo pipefail
source "$(dirname "$0")/lib/servers.sh"

[[ $EUID -eq 0 ]] || vx_die "scripts/test.sh runs as root (it starts an sshd and manages its test user)"
vx_traps
vx_fixed_locale
VX_PACKAGES+=("${VX_FUZZ_PACKAGES[@]}")
vx_install_packages

# What can fail without the build is done before it: the run folder, the
# server's system tables, the certificates and the sshd's test user.
vx_make_run_dir
vx_log "preparing the test servers in $VX_RUN"
vx_mariadb_seed
vx_make_pki
vx_ssh_user
vx_localhost_prepare

# Every fuzz target is built, and ctest runs each once over its seeds.
vx_build_fuzz
VX_CMAKE_ARGS=(-DSQLVEXEL_FUZZ_BUILD="$VX_ROOT/build-fuzz")
vx_build build RelWithDebInfo

vx_log "starting the test servers"
vx_start_plain_mariadb
vx_start_tls_servers
vx_start_sshd
vx_export_mariadb_env
vx_export_tls_env
vx_export_ssh_env
vx_private_home
vx_log "MariaDB :$VX_PLAIN_PORT, TLS :$VX_TLS_PORT, wrong name :$VX_TLS_WRONGNAME_PORT," \
  "unknown CA :$VX_TLS_UNKNOWNCA_PORT, sshd :$VX_SSH_PORT"

status=0
ssh_before="$(vx_user_ssh_state)"
vx_with_localhost dbus-run-session -- bash "$VX_ROOT/scripts/lib/in-session.sh" \
  ctest --test-dir "$VX_ROOT/build" --output-on-failure --no-tests=error -j"$(nproc)" "$@" || status=$?
if [[ "$(vx_user_ssh_state)" != "$ssh_before" ]]; then
  vx_log "FAILED: the tests changed the user's own ~/.ssh; every file of a run belongs in its temporary folder"
  status=1
fi
exit "$status"
