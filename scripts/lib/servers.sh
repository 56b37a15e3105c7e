# Shared by scripts/test.sh, scripts/bench.sh and scripts/run.sh: installs the
# packages, builds, and starts/stops the real servers the tests talk to. Every
# server listens on loopback only, on a random free port, with its files in one
# temporary folder per run, so several runs can go on at once on one machine.
#
# Source it, then call vx_* functions. Needs bash and `set -euo pipefail`.

VX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

VX_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev qcoro-qt6-dev qtkeychain-qt6-dev libmariadb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  mariadb-server mariadb-client
  openssh-server openssh-client expect
  dbus dbus-bin dbus-daemon gnome-keyring libsecret-tools libsecret-1-0
  xvfb xauth fonts-dejavu-core
  openssl ca-certificates procps psmisc iproute2 util-linux passwd
)

VX_TEST_SSH_USER=sqlvexeltest
# The test user's password lives here, made once per machine, so concurrent
# runs agree on it and no password is written into the repository.
VX_SSH_PASSWORD_FILE=/var/lib/sqlvexel-test/ssh-password
VX_DB_USER=vexel

vx_log() { printf '==> %s\n' "$*" >&2; }
vx_die() { printf 'ERROR: %s\n' "$*" >&2; exit 1; }

# --- packages and build -------------------------------------------------------

vx_missing_packages() {
  local pkg status
  for pkg in "${VX_PACKAGES[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)"
    [[ "$status" == installed ]] || printf '%s\n' "$pkg"
  done
}

vx_install_packages() {
  local missing
  missing="$(vx_missing_packages)"
  [[ -z "$missing" ]] && return 0
  if [[ $EUID -ne 0 ]]; then
    vx_die "missing packages (run as root to install them): $(echo $missing)"
  fi
  vx_log "installing: $(echo $missing)"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  # shellcheck disable=SC2086
  apt-get install -y --no-install-recommends $missing
}

# vx_build DIR BUILD_TYPE [TARGET...]
vx_build() {
  local dir="$1" type="$2"
  shift 2
  vx_log "building into $dir ($type)"
  cmake -S "$VX_ROOT" -B "$VX_ROOT/$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
  cmake --build "$VX_ROOT/$dir" -j "${SQLVEXEL_BUILD_JOBS:-$(nproc)}" ${1:+--target "$@"}
}

# --- run folder and cleanup ---------------------------------------------------

VX_PIDS=()

# Creates the run folder. It is traversable (0711) so the sshd can read the
# authorized keys as the test user; everything secret sits in 0700 subfolders.
vx_make_run_dir() {
  VX_RUN="$(mktemp -d "${TMPDIR:-/tmp}/sqlvexel-run.XXXXXX")"
  chmod 0711 "$VX_RUN"
  mkdir -m 0700 "$VX_RUN/logs"
  export VX_RUN
}

vx_track_pid() { VX_PIDS+=("$1"); }

# Stops every process this shell started (TERM, then KILL after a grace
# period). Safe to call more than once.
vx_stop_pids() {
  local pid deadline
  for pid in "${VX_PIDS[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  deadline=$((SECONDS + 20))
  for pid in "${VX_PIDS[@]}"; do
    while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  VX_PIDS=()
}

# Stops everything and removes the run folder.
vx_stop_all() {
  vx_stop_pids
  if [[ -n "${VX_RUN:-}" && -d "$VX_RUN" ]]; then
    rm -rf "$VX_RUN"
  fi
}

# Prints the logs of a part that did not come up, then fails.
vx_fail_start() {
  local what="$1" log="$2"
  printf 'ERROR: %s did not start; log: %s\n' "$what" "$log" >&2
  [[ -f "$log" ]] && tail -n 30 "$log" >&2
  exit 1
}

# A random port below Linux's ephemeral range that nothing listens on now. A
# server that still loses the race fails to bind, and its caller retries.
vx_free_port() {
  local port
  while true; do
    port=$((20000 + SRANDOM % 12000))
    if [[ -z "$(ss -Htan "( sport = :$port )" 2>/dev/null)" ]]; then
      echo "$port"
      return
    fi
  done
}

# --- MariaDB --------------------------------------------------------------------

vx_random_secret() { openssl rand -hex 16; }

# Creates the system tables once per run; every server starts from a copy.
vx_mariadb_seed() {
  VX_SEED="$VX_RUN/mariadb-seed"
  mariadb-install-db --no-defaults --datadir="$VX_SEED" --user=root \
    --auth-root-authentication-method=normal --skip-test-db --skip-name-resolve \
    --innodb-log-file-size=16M --innodb-buffer-pool-size=32M \
    >"$VX_RUN/logs/mariadb-install.log" 2>&1 ||
    vx_fail_start "mariadb-install-db" "$VX_RUN/logs/mariadb-install.log"
}

# vx_start_mariadb NAME [mariadbd options...]
# Starts a server from the seed in $VX_RUN/NAME, sets VX_MARIADB_PORT and
# VX_MARIADB_SOCKET, and creates the test user. Root stays reachable over the
# server's socket only (inside a 0700 folder).
vx_start_mariadb() {
  local name="$1"
  shift
  local dir="$VX_RUN/$name" log="$VX_RUN/logs/$name.log" attempt port pid
  mkdir -m 0700 "$dir"
  cp -a "$VX_SEED" "$dir/data"
  mkdir -m 0700 "$dir/tmp"
  for attempt in 1 2 3 4 5; do
    port="$(vx_free_port)"
    mariadbd --no-defaults --datadir="$dir/data" --socket="$dir/sock" \
      --port="$port" --bind-address=127.0.0.1 --user=root \
      --pid-file="$dir/mariadbd.pid" --tmpdir="$dir/tmp" --log-error="$log" \
      --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
      --skip-name-resolve --performance-schema=OFF \
      --innodb-buffer-pool-size="${VX_MARIADB_BUFFER_POOL:-64M}" \
      --innodb-log-file-size=16M --innodb-flush-log-at-trx-commit=2 \
      --max-connections=500 "$@" </dev/null 2>>"$log" &
    pid=$!
    if vx_wait_mariadb "$pid" "$dir/sock"; then
      vx_track_pid "$pid"
      VX_MARIADB_PORT="$port"
      VX_MARIADB_SOCKET="$dir/sock"
      vx_mariadb_users "$dir/sock"
      return 0
    fi
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    grep -q 'Address already in use' "$log" 2>/dev/null || break
    vx_log "port $port was taken, retrying $name"
  done
  vx_fail_start "MariaDB server '$name'" "$log"
}

vx_wait_mariadb() {
  local pid="$1" sock="$2" deadline=$((SECONDS + 60))
  while ((SECONDS < deadline)); do
    kill -0 "$pid" 2>/dev/null || return 1
    mariadb-admin --no-defaults --socket="$sock" -uroot ping >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

vx_mariadb_root() { mariadb --no-defaults --socket="$1" -uroot --batch --skip-column-names "${@:2}"; }

# The test user gets every privilege over TCP; root loses its TCP logins (they
# have no password) and the anonymous users go.
vx_mariadb_users() {
  local sock="$1"
  vx_mariadb_root "$sock" <<SQL
DELETE FROM mysql.global_priv WHERE User = '' OR (User = 'root' AND Host <> 'localhost');
FLUSH PRIVILEGES;
CREATE USER '$VX_DB_USER'@'%' IDENTIFIED BY '$VX_DB_PASSWORD';
GRANT ALL PRIVILEGES ON *.* TO '$VX_DB_USER'@'%' WITH GRANT OPTION;
SQL
}

# --- TLS --------------------------------------------------------------------------

# vx_make_ca DIR NAME: a CA key and self-signed certificate DIR/NAME.{key,pem}.
vx_make_ca() {
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -days 3 -subj "/CN=SQL Vexel $2" \
    -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -keyout "$1/$2.key" -out "$1/$2.pem" 2>/dev/null
}

# vx_make_cert DIR NAME CA CN SAN: a server certificate DIR/NAME.{key,pem},
# signed by DIR/CA.
vx_make_cert() {
  local dir="$1" name="$2" ca="$3" cn="$4" san="$5"
  openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -subj "/CN=$cn" -keyout "$dir/$name.key" -out "$dir/$name.csr" 2>/dev/null
  printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n' \
    "$san" >"$dir/$name.ext"
  openssl x509 -req -in "$dir/$name.csr" -CA "$dir/$ca.pem" -CAkey "$dir/$ca.key" \
    -CAcreateserial -days 3 -extfile "$dir/$name.ext" -out "$dir/$name.pem" 2>/dev/null
  rm -f "$dir/$name.csr" "$dir/$name.ext"
}

# Makes the test CA (exported), the good and wrong-name certificates from it,
# and a certificate with the right name from a second CA nobody is told of.
vx_make_pki() {
  VX_PKI="$VX_RUN/pki"
  mkdir -m 0700 "$VX_PKI"
  vx_make_ca "$VX_PKI" test-ca
  vx_make_ca "$VX_PKI" unknown-ca
  vx_make_cert "$VX_PKI" good test-ca localhost "DNS:localhost,IP:127.0.0.1"
  vx_make_cert "$VX_PKI" wrongname test-ca wrong.invalid "DNS:wrong.invalid"
  vx_make_cert "$VX_PKI" unknownca unknown-ca localhost "DNS:localhost,IP:127.0.0.1"
  rm -f "$VX_PKI"/unknown-ca.pem "$VX_PKI"/*.srl "$VX_PKI"/*-ca.key
  # Only the test CA's certificate is public; the tests read it.
  mkdir -m 0755 "$VX_RUN/ca"
  mv "$VX_PKI/test-ca.pem" "$VX_RUN/ca/test-ca.pem"
  VX_CA="$VX_RUN/ca/test-ca.pem"
}

vx_tls_options() {
  printf '%s\n' "--ssl-ca=$VX_CA" "--ssl-cert=$VX_PKI/$1.pem" "--ssl-key=$VX_PKI/$1.key"
}

# vx_mariadb_client_check PORT SHOULD_VERIFY: the test user's TLS login with
# full verification succeeds (yes) or is refused (no).
vx_tls_check() {
  local port="$1" expect="$2" out
  if out="$(mariadb --no-defaults --protocol=TCP -h 127.0.0.1 -P "$port" -u "$VX_DB_USER" \
    --password="$VX_DB_PASSWORD" --ssl-ca="$VX_CA" --ssl-verify-server-cert \
    --batch --skip-column-names -e "SHOW STATUS LIKE 'Ssl_cipher'" 2>&1)"; then
    [[ "$expect" == yes && "$out" == Ssl_cipher?* ]] && return 0
    vx_die "TLS server on port $port: verified login should have failed, got: $out"
  fi
  [[ "$expect" == no ]] && return 0
  vx_die "TLS server on port $port: verified login failed: $out"
}

# Starts the plain server and the three TLS servers, then checks them.
vx_start_mariadb_servers() {
  VX_DB_PASSWORD="$(vx_random_secret)"
  vx_mariadb_seed
  vx_make_pki
  vx_start_mariadb plain
  VX_PLAIN_PORT="$VX_MARIADB_PORT"
  VX_PLAIN_SOCKET="$VX_MARIADB_SOCKET"
  mapfile -t opts < <(vx_tls_options good)
  vx_start_mariadb tls "${opts[@]}"
  VX_TLS_PORT="$VX_MARIADB_PORT"
  mapfile -t opts < <(vx_tls_options wrongname)
  vx_start_mariadb tls-wrongname "${opts[@]}"
  VX_TLS_WRONGNAME_PORT="$VX_MARIADB_PORT"
  mapfile -t opts < <(vx_tls_options unknownca)
  vx_start_mariadb tls-unknownca "${opts[@]}"
  VX_TLS_UNKNOWNCA_PORT="$VX_MARIADB_PORT"

  [[ "$(vx_mariadb_root "$VX_PLAIN_SOCKET" -e 'SELECT COUNT(*) FROM mysql.seq_1_to_10')" == 10 ]] ||
    vx_die "the sequence engine is missing on the plain server"
  vx_tls_check "$VX_TLS_PORT" yes
  vx_tls_check "$VX_TLS_WRONGNAME_PORT" no
  vx_tls_check "$VX_TLS_UNKNOWNCA_PORT" no
}

vx_export_mariadb_env() {
  export SQLVEXEL_TEST_MYSQL_HOST=127.0.0.1
  export SQLVEXEL_TEST_MYSQL_PORT="$VX_PLAIN_PORT"
  export SQLVEXEL_TEST_MYSQL_USER="$VX_DB_USER"
  export SQLVEXEL_TEST_MYSQL_PASSWORD="$VX_DB_PASSWORD"
  export SQLVEXEL_TEST_MYSQL_SOCKET="$VX_PLAIN_SOCKET"
}

vx_export_tls_env() {
  export SQLVEXEL_TEST_TLS_PORT="$VX_TLS_PORT"
  export SQLVEXEL_TEST_TLS_CA="$VX_CA"
  export SQLVEXEL_TEST_TLS_WRONGNAME_PORT="$VX_TLS_WRONGNAME_PORT"
  export SQLVEXEL_TEST_TLS_UNKNOWNCA_PORT="$VX_TLS_UNKNOWNCA_PORT"
}

# --- sshd -----------------------------------------------------------------------

# Creates the test user once per machine and sets its password (under a lock,
# since concurrent runs do the same).
vx_ssh_user() {
  mkdir -p "$(dirname "$VX_SSH_PASSWORD_FILE")"
  chmod 0700 "$(dirname "$VX_SSH_PASSWORD_FILE")"
  (
    flock 9
    id "$VX_TEST_SSH_USER" >/dev/null 2>&1 || useradd -m -s /bin/sh "$VX_TEST_SSH_USER"
    if [[ ! -s "$VX_SSH_PASSWORD_FILE" ]]; then
      (umask 077 && vx_random_secret >"$VX_SSH_PASSWORD_FILE")
    fi
    printf '%s:%s\n' "$VX_TEST_SSH_USER" "$(cat "$VX_SSH_PASSWORD_FILE")" | chpasswd
  ) 9>"$(dirname "$VX_SSH_PASSWORD_FILE")/lock"
  VX_SSH_PASSWORD="$(cat "$VX_SSH_PASSWORD_FILE")"
}

vx_start_sshd() {
  local dir="$VX_RUN/sshd" log="$VX_RUN/logs/sshd.log" attempt port pid
  vx_ssh_user
  mkdir -p /run/sshd
  chmod 0755 /run/sshd
  mkdir -m 0711 "$dir"
  mkdir -m 0700 "$dir/private" "$VX_RUN/ssh-client"
  ssh-keygen -q -t ed25519 -N '' -C sqlvexel-test-host -f "$dir/private/host_ed25519" >/dev/null
  ssh-keygen -q -t ed25519 -N '' -C sqlvexel-test-client -f "$VX_RUN/ssh-client/id_ed25519" >/dev/null
  install -m 0644 "$VX_RUN/ssh-client/id_ed25519.pub" "$dir/authorized_keys"
  for attempt in 1 2 3 4 5; do
    port="$(vx_free_port)"
    cat >"$dir/private/sshd_config" <<CONF
ListenAddress 127.0.0.1
Port $port
HostKey $dir/private/host_ed25519
PidFile $dir/private/sshd.pid
AuthorizedKeysFile $dir/authorized_keys
AllowUsers $VX_TEST_SSH_USER
PermitRootLogin no
PubkeyAuthentication yes
PasswordAuthentication yes
KbdInteractiveAuthentication yes
UsePAM yes
StrictModes no
AllowTcpForwarding yes
X11Forwarding no
PrintMotd no
LogLevel VERBOSE
CONF
    : >"$log"
    /usr/sbin/sshd -D -f "$dir/private/sshd_config" -E "$log" </dev/null &
    pid=$!
    if vx_wait_listening "$pid" "$port"; then
      vx_track_pid "$pid"
      VX_SSH_PORT="$port"
      VX_SSH_KEY="$VX_RUN/ssh-client/id_ed25519"
      vx_check_ssh_logins
      return 0
    fi
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    grep -q 'Address already in use' "$log" 2>/dev/null || break
    vx_log "port $port was taken, retrying sshd"
  done
  vx_fail_start "sshd" "$log"
}

vx_wait_listening() {
  local pid="$1" port="$2" deadline=$((SECONDS + 30))
  while ((SECONDS < deadline)); do
    kill -0 "$pid" 2>/dev/null || return 1
    [[ -n "$(ss -Hltn "( sport = :$port )" 2>/dev/null)" ]] && return 0
    sleep 0.1
  done
  return 1
}

# Both ways in must work: the key (batch mode) and the password (typed by
# expect, which gets it through its environment only).
vx_check_ssh_logins() {
  ssh -F /dev/null -o StrictHostKeyChecking=accept-new \
    -o UserKnownHostsFile="$VX_RUN/ssh-client/known_hosts" -o BatchMode=yes \
    -o IdentitiesOnly=yes -o IdentityAgent=none -i "$VX_SSH_KEY" -p "$VX_SSH_PORT" \
    "$VX_TEST_SSH_USER@127.0.0.1" true </dev/null >"$VX_RUN/logs/ssh-key-check.log" 2>&1 ||
    vx_fail_start "sshd (key login)" "$VX_RUN/logs/sshd.log"
  VX_PW="$VX_SSH_PASSWORD" expect -f "$VX_ROOT/scripts/lib/password-login.exp" \
    ssh -F /dev/null -o StrictHostKeyChecking=accept-new \
    -o UserKnownHostsFile="$VX_RUN/ssh-client/known_hosts" -o PubkeyAuthentication=no \
    -o IdentityAgent=none -p "$VX_SSH_PORT" "$VX_TEST_SSH_USER@127.0.0.1" true \
    >"$VX_RUN/logs/ssh-password-check.log" 2>&1 </dev/null ||
    vx_fail_start "sshd (password login)" "$VX_RUN/logs/sshd.log"
}

vx_export_ssh_env() {
  export SQLVEXEL_TEST_SSH_HOST=127.0.0.1
  export SQLVEXEL_TEST_SSH_PORT="$VX_SSH_PORT"
  export SQLVEXEL_TEST_SSH_USER="$VX_TEST_SSH_USER"
  export SQLVEXEL_TEST_SSH_PASSWORD="$VX_SSH_PASSWORD"
  export SQLVEXEL_TEST_SSH_KEY="$VX_SSH_KEY"
}

# --- Secret Service ---------------------------------------------------------------

# A private home for the tests: ~/.ssh, QStandardPaths and the keyring all live
# in the run folder.
vx_private_home() {
  mkdir -m 0700 "$VX_RUN/home" "$VX_RUN/runtime"
  export HOME="$VX_RUN/home"
  export XDG_DATA_HOME="$HOME/.local/share"
  export XDG_CONFIG_HOME="$HOME/.config"
  export XDG_CACHE_HOME="$HOME/.cache"
  export XDG_RUNTIME_DIR="$VX_RUN/runtime"
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
}

# Inside dbus-run-session: starts gnome-keyring-daemon with an unlocked login
# keyring and checks a write and read through the Secret Service.
vx_start_keyring() {
  local log="$VX_RUN/logs/gnome-keyring.log" pid deadline probe
  [[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]] || vx_die "no D-Bus session (run inside dbus-run-session)"
  vx_random_secret | tr -d '\n' >"$VX_RUN/runtime/keyring-password"
  gnome-keyring-daemon --foreground --unlock --components=secrets \
    <"$VX_RUN/runtime/keyring-password" >"$log" 2>&1 &
  pid=$!
  vx_track_pid "$pid"
  # Waiting for the daemon to own the name keeps D-Bus from activating a
  # second, locked one for the first request.
  deadline=$((SECONDS + 30))
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; do
    kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)) || vx_fail_start "gnome-keyring-daemon" "$log"
    sleep 0.1
  done
  probe="probe-$$-$RANDOM"
  printf '%s' "$probe" | secret-tool store --label="SQL Vexel test probe" \
    service com.tallowmere.sqlvexel.probe account "$probe" 2>>"$log" ||
    vx_fail_start "Secret Service (write)" "$log"
  [[ "$(secret-tool lookup service com.tallowmere.sqlvexel.probe account "$probe")" == "$probe" ]] ||
    vx_fail_start "Secret Service (read back)" "$log"
  secret-tool clear service com.tallowmere.sqlvexel.probe account "$probe"
}
