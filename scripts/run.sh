#!/usr/bin/env bash
# Installs what is needed, builds the app, starts a local MariaDB demo server
# (data under ~/.local/share/sqlvexel-demo, kept across runs) with a sample
# database, launches the app, and stops the demo server when the app exits.
# Without a display the app runs under a virtual one (Xvfb).
set -euo pipefail
source "$(dirname "$0")/lib/servers.sh"

vx_traps
vx_install_packages
launcher=()
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  launcher=(xvfb-run -a -s '-screen 0 1600x1000x24')
fi
vx_build build RelWithDebInfo sqlvexel

demo="${XDG_DATA_HOME:-$HOME/.local/share}/sqlvexel-demo"
mkdir -p "$demo"
chmod 0700 "$demo"
if [[ ! -d "$demo/data/mysql" ]]; then
  vx_log "creating the demo server in $demo"
  rm -rf "$demo/data"
  vx_mariadb_install "$demo/data" "$demo/install.log"
fi

if mariadb-admin --no-defaults --socket="$demo/sock" -uroot ping >/dev/null 2>&1; then
  vx_die "the demo server in $demo is already running (another scripts/run.sh?)"
fi
# Keeps the port of the last run while it is free, so a saved connection stays good.
preferred="$(cat "$demo/port" 2>/dev/null || echo 3307)"
vx_start_mariadb_in "$demo" "the demo MariaDB server" "$preferred" --innodb-buffer-pool-size=128M
echo "$VX_PORT" >"$demo/port"

if [[ ! -s "$demo/demo-password" ]]; then
  (umask 077 && vx_random_secret >"$demo/demo-password")
fi
password="$(cat "$demo/demo-password")"
if [[ -z "$(vx_mariadb_root "$demo/sock" -e "SHOW DATABASES LIKE 'vexel_demo'")" ]]; then
  vx_log "creating the sample database vexel_demo"
  vx_mariadb_lock_root "$demo/sock"
  vx_mariadb_root "$demo/sock" -e "CREATE USER IF NOT EXISTS 'demo'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO 'demo'@'127.0.0.1';"
  vx_mariadb_root "$demo/sock" <"$VX_ROOT/scripts/lib/demo.sql"
fi

cat <<INFO

  Demo server   host 127.0.0.1  port $VX_PORT
  User          demo
  Password      $password   (kept in $demo/demo-password)
  Database      vexel_demo

INFO
if [[ ${#launcher[@]} -gt 0 ]]; then
  vx_log "no display (DISPLAY and WAYLAND_DISPLAY are not set): starting the app under a virtual display" \
    "(Xvfb); its window is not shown anywhere. Run this in a desktop session to see it."
fi
# Bash runs a trap only once its foreground child has ended, so the app runs
# in the background and TERM or INT reach it from here; the wrapper notes the
# app's own pid, which xvfb-run does not give, and says which display
# xvfb-run chose. A background job starts with
# INT ignored, so both arrive as TERM. The app ends, xvfb-run stops its X
# server, and the EXIT trap stops the demo server.
app_pid_file="$demo/app.pid"
rm -f "$app_pid_file"
"${launcher[@]}" bash -c 'echo $$ >"$1" && { [[ -z "$3" ]] || printf "==> the app runs on the virtual display %s\n" "$DISPLAY" >&2; } &&
  exec "$2"' sqlvexel "$app_pid_file" "$VX_ROOT/build/sqlvexel" "${launcher[*]:+virtual}" &
launched=$!
stop_app() { kill -TERM "$(cat "$app_pid_file" 2>/dev/null)" 2>/dev/null || kill -TERM "$launched" 2>/dev/null || true; }
trap stop_app INT TERM
status=0
while :; do
  wait "$launched" && status=0 || status=$?
  kill -0 "$launched" 2>/dev/null || break
done
rm -f "$app_pid_file"
vx_log "the app exited; stopping the demo server"
exit "$status"
