# shellcheck shell=bash
# Sourced by the start-up benchmarks: a private session bus, as every desktop
# session has. Without one, each Qt program forks as it makes its menu bar to
# have D-Bus start a bus for it (dbus-launch), 3 to 8 ms that no desktop makes
# it spend; with one, it connects in about 1.7 ms.
#
# start_session_bus FOLDER: starts dbus-daemon with its socket in FOLDER and
# exports DBUS_SESSION_BUS_ADDRESS; session_bus_pid is the daemon's.
start_session_bus() {
    local socket="$1/bus" address_file="$1/bus-address" log="$1/bus.log"
    # Its log keeps what it says: where it may not raise its file limit, it says so at every start.
    dbus-daemon --session --nofork --address="unix:path=$socket" --print-address=3 3>"$address_file" 2>"$log" &
    # shellcheck disable=SC2034  # the caller ends it
    session_bus_pid=$!
    for _ in $(seq 200); do [ -s "$address_file" ] && break; sleep 0.05; done
    [ -s "$address_file" ] || { echo "dbus-daemon did not start:" >&2; cat "$log" >&2; return 1; }
    DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$address_file")"
    export DBUS_SESSION_BUS_ADDRESS
}
