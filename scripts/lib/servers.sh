# Shared by scripts/test.sh, scripts/bench.sh and scripts/run.sh: installs the
# packages, builds, and starts/stops the real servers. Every server listens on
# loopback only, on a free port, with its files in one temporary folder per
# run, so several runs can go on at once on one machine.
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
  xvfb xauth fonts-dejavu-core ccache
  openssl ca-certificates procps psmisc iproute2 util-linux passwd libnss-wrapper
  python3 tzdata
)

VX_TEST_SSH_USER=sqlvexeltest
# The test user's password lives here, made once per machine, so concurrent
# runs agree on it and no password is written into the repository.
VX_SSH_PASSWORD_FILE=/var/lib/sqlvexel-test/ssh-password
VX_DB_USER=vexel

vx_log() { printf '==> %s\n' "$*" >&2; }
vx_die() {
  printf 'ERROR: %s\n' "$*" >&2
  exit 1
}

vx_random_secret() { openssl rand -hex 16; }

# The same locale whatever the caller's (or none): UTF-8, with the C rules
# for everything else. Debian always has it.
vx_fixed_locale() {
  export LC_ALL=C.UTF-8
  unset LANGUAGE
}

# --- packages and build -------------------------------------------------------

vx_missing_packages() {
  local pkg status
  for pkg in "${VX_PACKAGES[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)"
    [[ "$status" == installed ]] || printf '%s\n' "$pkg"
  done
}

# Installs what is missing; skips apt entirely when nothing is. Services the
# packages bring (a system MariaDB, sshd) are kept from starting: every script
# here starts its own servers. The policy that keeps them goes again with the
# step, or with the script (vx_stop_all) when it is stopped meanwhile: the
# script's traps must be set before this runs. A TERM lets apt-get finish
# first (bash runs the trap once its foreground child ended): a dpkg stopped
# halfway would leave the package database to be mended by hand.
VX_POLICY_RC=/usr/sbin/policy-rc.d
VX_OWN_POLICY=""
vx_install_packages() {
  local missing policy="$VX_POLICY_RC"
  missing="$(vx_missing_packages | tr '\n' ' ')"
  [[ -z "${missing// /}" ]] && return 0
  [[ $EUID -eq 0 ]] || vx_die "missing packages (run as root to install them): $missing"
  vx_log "installing: $missing"
  if [[ ! -e "$policy" ]]; then
    VX_OWN_POLICY="$policy"
    printf '#!/bin/sh\nexit 101\n' >"$policy"
    chmod 0755 "$policy"
  fi
  export DEBIAN_FRONTEND=noninteractive
  local status=0
  { apt-get update && apt-get install -y --no-install-recommends $missing; } || status=$?
  vx_remove_own_policy
  ((status == 0)) || vx_die "package installation failed"
}

vx_remove_own_policy() {
  [[ -n "$VX_OWN_POLICY" ]] && rm -f "$VX_OWN_POLICY"
  VX_OWN_POLICY=""
}

# vx_traps: what every script sets first: on exit everything it started so
# far is stopped and undone (vx_stop_all), and INT and TERM exit through it.
vx_traps() {
  trap vx_stop_all EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# vx_build DIR BUILD_TYPE [TARGET...]; VX_CMAKE_ARGS adds configure options.
VX_CMAKE_ARGS=()
vx_build() {
  local dir="$1" type="$2"
  shift 2
  vx_log "building into $dir ($type)"
  # ccache with paths taken relative to the checkout, so a second checkout of
  # the same code reuses the files compiled one by one (the unity batches
  # name their folder in their sources, so those are compiled anew).
  export CCACHE_BASEDIR="$VX_ROOT" CCACHE_NOHASHDIR=1
  # Lets ccache keep files compiled with a precompiled header (CMake
  # includes it with -include, as ccache needs for GCC).
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  cmake -S "$VX_ROOT" -B "$VX_ROOT/$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "${VX_CMAKE_ARGS[@]}" >/dev/null
  vx_run_stoppable cmake --build "$VX_ROOT/$dir" -j "${SQLVEXEL_BUILD_JOBS:-$(nproc)}" ${1:+--target "$@"}
}

# What the fuzz targets need besides the packages above.
VX_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)

# vx_build_fuzz [TARGET...]: the libFuzzer targets of fuzz/, built with clang
# 14 into build-fuzz/. Several runs at once (the six targets fuzzed side by
# side) take turns at the build.
vx_build_fuzz() {
  local build="$VX_ROOT/build-fuzz" status=0
  vx_log "building the fuzz targets into $build"
  mkdir -p "$build"
  exec {lock}>"$build/.build-lock"
  flock "$lock"
  export CCACHE_BASEDIR="$VX_ROOT" CCACHE_NOHASHDIR=1
  cmake -S "$VX_ROOT/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null || status=$?
  ((status != 0)) ||
    vx_run_stoppable cmake --build "$build" -j "${SQLVEXEL_BUILD_JOBS:-$(nproc)}" ${1:+--target "$@"} || status=$?
  exec {lock}>&-
  return "$status"
}

# vx_run_stoppable COMMAND...: runs COMMAND in a process group of its own and
# returns its status. Bash runs a trap only once its foreground child has
# ended, so the command runs in the background, and TERM or INT end its whole
# group (a build's compilers, ctest's tests) at once.
VX_GROUP=""
vx_run_stoppable() {
  local status=0
  setsid "$@" &
  VX_GROUP=$!
  trap 'vx_stop_group; exit 143' TERM
  trap 'vx_stop_group; exit 130' INT
  wait "$VX_GROUP" || status=$?
  VX_GROUP=""
  trap 'exit 143' TERM
  trap 'exit 130' INT
  return "$status"
}

# Ends the group vx_run_stoppable runs, if any, and waits for its leader.
vx_stop_group() {
  [[ -n "$VX_GROUP" ]] || return 0
  kill -TERM -- "-$VX_GROUP" 2>/dev/null || true
  wait "$VX_GROUP" 2>/dev/null || true
  VX_GROUP=""
}

# --- processes ------------------------------------------------------------------

VX_PIDS=()

vx_track_pid() { VX_PIDS+=("$1"); }

# Stops every process this shell started (TERM, then KILL after a grace
# period). Safe to call more than once.
vx_stop_pids() {
  local pid deadline
  for pid in "${VX_PIDS[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  deadline=$((SECONDS + 30))
  for pid in "${VX_PIDS[@]}"; do
    while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  VX_PIDS=()
}

# Prints the end of the log of a part that did not come up, then fails.
vx_fail_start() {
  local what="$1" log="$2"
  printf 'ERROR: %s did not start; log: %s\n' "$what" "$log" >&2
  [[ -f "$log" ]] && tail -n 30 "$log" >&2
  exit 1
}

# vx_free_port [PREFERRED]: PREFERRED if nothing uses it, else a random port
# below Linux's ephemeral range that nothing uses now. A server that still loses
# the race fails to bind, and vx_start_on_free_port retries.
vx_free_port() {
  local port="${1:-}"
  while [[ -z "$port" || -n "$(ss -Htan "( sport = :$port )" 2>/dev/null)" ]]; do
    port=$((20000 + SRANDOM % 12000))
  done
  echo "$port"
}

# vx_start_on_free_port WHAT LOG PREFERRED READY COMMAND...
# Runs COMMAND in the background with VX_PORT set to a free port (COMMAND
# execs the server, so the pid is the server's) and waits for `READY PID`.
# Tries another port when the server could not bind. Sets VX_PORT and tracks
# the server's pid.
vx_start_on_free_port() {
  local what="$1" log="$2" preferred="$3" ready="$4" attempt pid
  shift 4
  for attempt in 1 2 3 4 5; do
    VX_PORT="$(vx_free_port "$preferred")"
    preferred=""
    "$@" </dev/null >>"$log" 2>&1 &
    pid=$!
    # Tracked at once: a TERM while it comes up stops it too.
    vx_track_pid "$pid"
    "$ready" "$pid" && return 0
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    VX_PIDS=("${VX_PIDS[@]:0:${#VX_PIDS[@]}-1}")
    grep -qi 'address already in use' "$log" 2>/dev/null || break
    vx_log "port $VX_PORT was taken, trying another for $what"
  done
  vx_fail_start "$what" "$log"
}

# --- run folder -----------------------------------------------------------------

# Creates the run folder. It is traversable (0711) so the sshd can read the
# authorized keys as the test user; everything secret sits in 0700 subfolders.
vx_make_run_dir() {
  VX_RUN="$(mktemp -d "${TMPDIR:-/tmp}/sqlvexel-run.XXXXXX")"
  export VX_RUN
  chmod 0711 "$VX_RUN"
  mkdir -m 0700 "$VX_RUN/logs"
}

# Stops everything and removes the run folder.
vx_stop_all() {
  vx_stop_group
  vx_stop_pids
  vx_remove_own_policy
  if [[ -n "${VX_RUN:-}" && -d "$VX_RUN" ]]; then
    rm -rf "$VX_RUN"
  fi
}

# A private home and temporary folder: ~/.ssh, QStandardPaths, the keyring
# and every temporary file live in the run folder and go with it.
vx_private_home() {
  mkdir -m 0700 "$VX_RUN/home" "$VX_RUN/runtime" "$VX_RUN/tmp"
  export TMPDIR="$VX_RUN/tmp"
  export HOME="$VX_RUN/home"
  export XDG_DATA_HOME="$HOME/.local/share"
  export XDG_CONFIG_HOME="$HOME/.config"
  export XDG_CACHE_HOME="$HOME/.cache"
  export XDG_RUNTIME_DIR="$VX_RUN/runtime"
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
}

# The real user's ~/.ssh (ssh takes the home folder from the password
# database, not from $HOME) as names and checksums, or "none": a test run
# must leave it as it found it.
vx_user_ssh_state() {
  local home
  home="$(getent passwd "$(id -u)" | cut -d: -f6)"
  if [[ -d "$home/.ssh" ]]; then
    (cd "$home/.ssh" && find . -type f -exec sha256sum {} + | sort)
  else
    echo none
  fi
}

# vx_localhost_prepare: where the name `localhost` does not resolve (a fresh
# debootstrap root has no /etc/hosts), gives the tests a hosts file of their
# own through nss_wrapper, preloaded into what vx_with_localhost runs: nothing
# on the machine is written or mounted, so no other process, and no other
# run, sees it. Tried once, so a root where it cannot work fails before the
# build. Sets VX_LOCALHOST_ENV to the variables that do it (none where
# localhost resolves).
VX_LOCALHOST_ENV=()
vx_localhost_prepare() {
  getent hosts localhost >/dev/null && return 0
  vx_log "localhost does not resolve here: the tests get a hosts file of their own"
  local wrapper
  wrapper="$(find /usr/lib -maxdepth 2 -name libnss_wrapper.so -print -quit)"
  [[ -n "$wrapper" ]] || vx_die "libnss-wrapper is not installed"
  printf '127.0.0.1 localhost\n::1 localhost\n' >"$VX_RUN/hosts"
  VX_LOCALHOST_ENV=(LD_PRELOAD="$wrapper${LD_PRELOAD:+:$LD_PRELOAD}" NSS_WRAPPER_HOSTS="$VX_RUN/hosts")
  env "${VX_LOCALHOST_ENV[@]}" getent hosts localhost >/dev/null ||
    vx_die "cannot give the tests a hosts file: localhost does not resolve through nss_wrapper"
}

# vx_with_localhost COMMAND...: runs COMMAND as vx_run_stoppable does, where
# `localhost` resolves (see vx_localhost_prepare).
vx_with_localhost() {
  vx_run_stoppable env "${VX_LOCALHOST_ENV[@]}" "$@"
}

# --- MariaDB --------------------------------------------------------------------

# vx_mariadb_install DATADIR LOG: creates the system tables. Root gets no
# password; callers keep it on the socket only (vx_mariadb_lock_root).
# --force: without it the installer refuses to run where `localhost` does not
# resolve (no /etc/hosts), even with --skip-name-resolve.
vx_mariadb_install() {
  local user=()
  [[ $EUID -eq 0 ]] && user=(--user=root)
  mariadb-install-db --no-defaults --force --datadir="$1" "${user[@]}" \
    --auth-root-authentication-method=normal --skip-test-db --skip-name-resolve \
    --innodb-log-file-size=16M --innodb-buffer-pool-size=32M >"$2" 2>&1 ||
    vx_fail_start "mariadb-install-db" "$2"
}

# vx_mariadbd DIR [options...]: execs a loopback MariaDB server on VX_PORT with
# its data in DIR/data and its socket, pid file and log in DIR.
vx_mariadbd() {
  local dir="$1" user=()
  shift
  # mariadbd refuses to run as root unless told to.
  [[ $EUID -eq 0 ]] && user=(--user=root)
  exec mariadbd --no-defaults --datadir="$dir/data" --socket="$dir/sock" \
    --port="$VX_PORT" --bind-address=127.0.0.1 "${user[@]}" \
    --pid-file="$dir/mariadbd.pid" --log-error="$dir/mariadbd.log" \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
    --skip-name-resolve --performance-schema=OFF \
    --innodb-log-file-size=16M --innodb-flush-log-at-trx-commit=2 "$@"
}

vx_mariadb_ready() {
  local pid="$1" deadline=$((SECONDS + 60))
  while ((SECONDS < deadline)); do
    kill -0 "$pid" 2>/dev/null || return 1
    mariadb-admin --no-defaults --socket="$VX_STARTING_SOCKET" -uroot ping >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# vx_start_mariadb_in DIR WHAT PREFERRED_PORT [mariadbd options...]
# Starts a server on DIR/data; sets VX_PORT.
vx_start_mariadb_in() {
  local dir="$1" what="$2" preferred="$3"
  shift 3
  VX_STARTING_SOCKET="$dir/sock"
  vx_start_on_free_port "$what" "$dir/mariadbd.log" "$preferred" vx_mariadb_ready \
    vx_mariadbd "$dir" "$@"
}

# The client takes its character set from the locale unless told; the
# scripts' SQL is UTF-8 whatever the caller's locale.
vx_mariadb_root() {
  mariadb --no-defaults --default-character-set=utf8mb4 --socket="$1" -uroot --batch --skip-column-names "${@:2}"
}

# Root keeps its password-less login on the socket only (inside a 0700
# folder); its TCP logins and the anonymous users go.
vx_mariadb_lock_root() {
  vx_mariadb_root "$1" -e "DELETE FROM mysql.global_priv WHERE User = '' OR (User = 'root' AND Host <> 'localhost');
FLUSH PRIVILEGES;"
}

# vx_start_mariadb NAME [mariadbd options...]
# Starts a test server from the seed in $VX_RUN/NAME with the test user, who
# has every privilege over TCP. Sets VX_MARIADB_PORT and VX_MARIADB_SOCKET.
vx_start_mariadb() {
  local name="$1"
  shift
  local dir="$VX_RUN/$name"
  mkdir -m 0700 "$dir" "$dir/tmp"
  cp -a "$VX_SEED" "$dir/data"
  vx_start_mariadb_in "$dir" "MariaDB server '$name'" "" --tmpdir="$dir/tmp" \
    --max-connections=500 --innodb-buffer-pool-size="${VX_MARIADB_BUFFER_POOL:-64M}" "$@"
  ln -s "$dir/mariadbd.log" "$VX_RUN/logs/$name.log"
  VX_MARIADB_PORT="$VX_PORT"
  VX_MARIADB_SOCKET="$dir/sock"
  vx_mariadb_lock_root "$dir/sock"
  vx_mariadb_root "$dir/sock" -e "CREATE USER '$VX_DB_USER'@'%' IDENTIFIED BY '$VX_DB_PASSWORD';
GRANT ALL PRIVILEGES ON *.* TO '$VX_DB_USER'@'%' WITH GRANT OPTION;"
}

# The system tables are made once per run; every server starts from a copy.
vx_mariadb_seed() {
  VX_SEED="$VX_RUN/mariadb-seed"
  vx_mariadb_install "$VX_SEED" "$VX_RUN/logs/mariadb-install.log"
}

vx_start_plain_mariadb() {
  VX_DB_PASSWORD="${VX_DB_PASSWORD:-$(vx_random_secret)}"
  [[ -n "${VX_SEED:-}" ]] || vx_mariadb_seed
  vx_start_mariadb plain "$@"
  VX_PLAIN_PORT="$VX_MARIADB_PORT"
  VX_PLAIN_SOCKET="$VX_MARIADB_SOCKET"
  [[ "$(vx_mariadb_root "$VX_PLAIN_SOCKET" -e 'SELECT COUNT(*) FROM mysql.seq_1_to_10')" == 10 ]] ||
    vx_die "the sequence engine is missing on the plain server"
  # One zone with daylight saving time, for the hour the clocks go back.
  mariadb-tzinfo-to-sql /usr/share/zoneinfo/Europe/Berlin Europe/Berlin 2>/dev/null |
    vx_mariadb_root "$VX_PLAIN_SOCKET" mysql ||
    vx_die "the time zone Europe/Berlin could not be loaded into the plain server"
}

vx_export_mariadb_env() {
  export SQLVEXEL_TEST_MYSQL_HOST=127.0.0.1
  export SQLVEXEL_TEST_MYSQL_PORT="$VX_PLAIN_PORT"
  export SQLVEXEL_TEST_MYSQL_USER="$VX_DB_USER"
  export SQLVEXEL_TEST_MYSQL_PASSWORD="$VX_DB_PASSWORD"
  export SQLVEXEL_TEST_MYSQL_SOCKET="$VX_PLAIN_SOCKET"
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
# and a certificate with the right names from a second CA nobody is told of.
vx_make_pki() {
  VX_PKI="$VX_RUN/pki"
  mkdir -m 0700 "$VX_PKI"
  vx_make_ca "$VX_PKI" test-ca
  vx_make_ca "$VX_PKI" unknown-ca
  vx_make_cert "$VX_PKI" good test-ca localhost "DNS:localhost,IP:127.0.0.1"
  vx_make_cert "$VX_PKI" wrongname test-ca wrong.invalid "DNS:wrong.invalid"
  vx_make_cert "$VX_PKI" unknownca unknown-ca localhost "DNS:localhost,IP:127.0.0.1"
  rm -f "$VX_PKI"/unknown-ca.pem "$VX_PKI"/*.srl "$VX_PKI"/*-ca.key
  # Only the test CA's certificate leaves the private folder.
  mkdir -m 0755 "$VX_RUN/ca"
  mv "$VX_PKI/test-ca.pem" "$VX_RUN/ca/test-ca.pem"
  VX_CA="$VX_RUN/ca/test-ca.pem"
}

# vx_start_tls_mariadb NAME CERT: a test server presenting CERT.
vx_start_tls_mariadb() {
  vx_start_mariadb "$1" --ssl-ca="$VX_CA" --ssl-cert="$VX_PKI/$2.pem" --ssl-key="$VX_PKI/$2.key"
}

# vx_tls_check PORT yes|no: the test user's TLS login with full verification
# against the test CA succeeds and reports a cipher (yes) or is refused (no).
vx_tls_check() {
  local port="$1" expected="$2" out
  if out="$(mariadb --no-defaults --protocol=TCP -h 127.0.0.1 -P "$port" -u "$VX_DB_USER" \
    --password="$VX_DB_PASSWORD" --ssl-ca="$VX_CA" --ssl-verify-server-cert \
    --batch --skip-column-names -e "SHOW STATUS LIKE 'Ssl_cipher'" 2>&1)"; then
    [[ "$expected" == yes && "$out" == Ssl_cipher?* ]] && return 0
    vx_die "TLS server on port $port: the verified login should have failed, got: $out"
  fi
  [[ "$expected" == no ]] && return 0
  vx_die "TLS server on port $port: the verified login failed: $out"
}

vx_start_tls_servers() {
  [[ -n "${VX_PKI:-}" ]] || vx_make_pki
  vx_start_tls_mariadb tls good
  VX_TLS_PORT="$VX_MARIADB_PORT"
  vx_start_tls_mariadb tls-wrongname wrongname
  VX_TLS_WRONGNAME_PORT="$VX_MARIADB_PORT"
  vx_start_tls_mariadb tls-unknownca unknownca
  VX_TLS_UNKNOWNCA_PORT="$VX_MARIADB_PORT"
  vx_tls_check "$VX_TLS_PORT" yes
  vx_tls_check "$VX_TLS_WRONGNAME_PORT" no
  vx_tls_check "$VX_TLS_UNKNOWNCA_PORT" no
}

vx_export_tls_env() {
  export SQLVEXEL_TEST_TLS_PORT="$VX_TLS_PORT"
  export SQLVEXEL_TEST_TLS_CA="$VX_CA"
  export SQLVEXEL_TEST_TLS_WRONGNAME_PORT="$VX_TLS_WRONGNAME_PORT"
  export SQLVEXEL_TEST_TLS_UNKNOWNCA_PORT="$VX_TLS_UNKNOWNCA_PORT"
}

# --- sshd -----------------------------------------------------------------------

# Whether USER's password is the one given in VX_PW: /etc/shadow's hash
# checked by crypt(3), so an unchanged password is not written again.
vx_has_password() {
  local hash
  hash="$(getent shadow "$1" | cut -d: -f2)"
  [[ -n "$hash" ]] && VX_HASH="$hash" perl -e 'exit(crypt($ENV{VX_PW}, $ENV{VX_HASH}) eq $ENV{VX_HASH} ? 0 : 1)'
}

# Creates the test user once per machine and sets its password when it is
# not set yet (under a lock, since concurrent runs do the same).
vx_ssh_user() {
  local dir
  dir="$(dirname "$VX_SSH_PASSWORD_FILE")"
  mkdir -p "$dir"
  chmod 0700 "$dir"
  (
    flock 9
    id "$VX_TEST_SSH_USER" >/dev/null 2>&1 || useradd -m -s /bin/sh "$VX_TEST_SSH_USER"
    if [[ ! -s "$VX_SSH_PASSWORD_FILE" ]]; then
      (umask 077 && vx_random_secret >"$VX_SSH_PASSWORD_FILE")
    fi
    VX_PW="$(cat "$VX_SSH_PASSWORD_FILE")" vx_has_password "$VX_TEST_SSH_USER" ||
      printf '%s:%s\n' "$VX_TEST_SSH_USER" "$(cat "$VX_SSH_PASSWORD_FILE")" | chpasswd
  ) 9>"$dir/lock"
  VX_SSH_PASSWORD="$(cat "$VX_SSH_PASSWORD_FILE")"
}

# vx_sshd CONFIG LOG: execs the sshd with the port set to VX_PORT.
vx_sshd() {
  sed -i "s/^Port .*/Port $VX_PORT/" "$1"
  exec /usr/sbin/sshd -D -f "$1" -E "$2"
}

vx_sshd_ready() {
  local pid="$1" deadline=$((SECONDS + 30))
  while ((SECONDS < deadline)); do
    kill -0 "$pid" 2>/dev/null || return 1
    [[ -n "$(ss -Hltn "( sport = :$VX_PORT )" 2>/dev/null)" ]] && return 0
    sleep 0.1
  done
  return 1
}

vx_start_sshd() {
  local dir="$VX_RUN/sshd" log="$VX_RUN/logs/sshd.log"
  [[ -n "${VX_SSH_PASSWORD:-}" ]] || vx_ssh_user
  mkdir -p /run/sshd
  chmod 0755 /run/sshd
  mkdir -m 0711 "$dir"
  mkdir -m 0700 "$dir/private" "$VX_RUN/ssh-client"
  ssh-keygen -q -t ed25519 -N '' -C sqlvexel-test-host -f "$dir/private/host_ed25519" >/dev/null
  ssh-keygen -q -t ed25519 -N '' -C sqlvexel-test-client -f "$VX_RUN/ssh-client/id_ed25519" >/dev/null
  install -m 0644 "$VX_RUN/ssh-client/id_ed25519.pub" "$dir/authorized_keys"
  cat >"$dir/private/sshd_config" <<CONF
ListenAddress 127.0.0.1
Port 0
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
  vx_start_on_free_port sshd "$log" "" vx_sshd_ready vx_sshd "$dir/private/sshd_config" "$log"
  VX_SSH_PORT="$VX_PORT"
  VX_SSH_KEY="$VX_RUN/ssh-client/id_ed25519"
  vx_check_ssh_logins
}

# Both ways in must work: the key (batch mode) and the password (typed by
# expect, which gets it through its environment only).
vx_check_ssh_logins() {
  local ssh=(ssh -F /dev/null -o StrictHostKeyChecking=accept-new
    -o UserKnownHostsFile="$VX_RUN/ssh-client/known_hosts" -o IdentityAgent=none
    -p "$VX_SSH_PORT")
  "${ssh[@]}" -o BatchMode=yes -o IdentitiesOnly=yes -i "$VX_SSH_KEY" \
    "$VX_TEST_SSH_USER@127.0.0.1" true </dev/null >"$VX_RUN/logs/ssh-key-check.log" 2>&1 ||
    vx_fail_start "sshd (key login)" "$VX_RUN/logs/sshd.log"
  VX_PW="$VX_SSH_PASSWORD" expect -f "$VX_ROOT/scripts/lib/password-login.exp" \
    "${ssh[@]}" -o PubkeyAuthentication=no "$VX_TEST_SSH_USER@127.0.0.1" true \
    </dev/null >"$VX_RUN/logs/ssh-password-check.log" 2>&1 ||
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

# Inside dbus-run-session: starts gnome-keyring-daemon with an unlocked login
# keyring and checks a write and read through the Secret Service.
vx_start_keyring() {
  local log="$VX_RUN/logs/gnome-keyring.log" pid deadline probe
  [[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]] || vx_die "no D-Bus session (run inside dbus-run-session)"
  vx_random_secret | tr -d '\n' >"$XDG_RUNTIME_DIR/keyring-password"
  gnome-keyring-daemon --foreground --unlock --components=secrets \
    <"$XDG_RUNTIME_DIR/keyring-password" >"$log" 2>&1 &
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
