# Runs inside dbus-run-session: starts the Secret Service on the private bus,
# runs the given command, and stops the keyring again.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/servers.sh"
trap vx_stop_pids EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
vx_start_keyring
"$@"
