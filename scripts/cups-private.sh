#!/usr/bin/env bash
# A private CUPS scheduler for the demo and the tests: its own folders under
# a given directory, listening on a local socket only (no TCP port, no system
# service). Queues are raw and send each job to a socket:// address.
#
#   cups-private.sh start DIR             starts cupsd; prints the socket path
#   cups-private.sh queue DIR NAME URI [DESCRIPTION] [default]
#                                         adds (or changes) a raw queue
#   cups-private.sh stop DIR              stops the scheduler started in DIR
#
# Programs reach the scheduler with CUPS_SERVER=DIR/cups.sock.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  sed -n '2,12p' "$0" >&2
  exit 2
fi
sock="$dir/cups.sock"

wait_for_socket() {
  for _ in $(seq 1 200); do
    if [ -S "$sock" ] && lpstat -h "$sock" -r >/dev/null 2>&1; then return 0; fi
    sleep 0.05
  done
  echo "cupsd did not start; see $dir/log/error_log" >&2
  return 1
}

case "$cmd" in
  start)
    command -v cupsd >/dev/null || { echo "cupsd is not installed (scripts/install-deps.sh)" >&2; exit 1; }
    mkdir -p "$dir"/{conf,spool,cache,state,log,tmp}
    # The backends run as the scheduler's unprivileged user when cupsd runs as
    # root: it must be able to reach the spool files.
    chmod 755 "$dir" "$dir"/{conf,cache,state,log}
    chmod 1777 "$dir/tmp"
    chmod 710 "$dir/spool"
    user=$(id -un)
    group=$(id -gn)
    if [ "$(id -u)" -eq 0 ]; then
      user=lp
      group=lp
      chgrp lp "$dir/spool" "$dir/cache" "$dir/tmp" 2>/dev/null || true
      # The filters and backends read the spooled files as lp: a folder above
      # DIR that lp cannot pass would let every job be accepted and then lost.
      if ! runuser -u lp -- test -x "$dir/spool"; then
        echo "cupsd: the user lp cannot reach $dir; let lp pass every folder above it (e.g. chgrp lp and chmod 710)" >&2
        exit 1
      fi
    fi
    cat >"$dir/conf/cups-files.conf" <<EOF
ServerRoot $dir/conf
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
LogFilePerm 0644
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User $user
Group $group
SystemGroup root
FileDevice No
EOF
    cat >"$dir/conf/cupsd.conf" <<EOF
# Only a local socket; the folder's permissions guard it.
Listen $sock
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
LogLevel warn
MaxLogSize 0
PreserveJobHistory Yes
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
DefaultPolicy default
EOF
    : >"$dir/conf/printers.conf"
    cupsd -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" -f >"$dir/log/cupsd.out" 2>&1 &
    echo $! >"$dir/cupsd.pid"
    wait_for_socket
    echo "$sock"
    ;;
  queue)
    name=${3:?queue name}
    uri=${4:?device URI}
    desc=${5:-$name}
    lpadmin -h "$sock" -p "$name" -E -v "$uri" -D "$desc" -o printer-error-policy=abort-job 2>/dev/null
    cupsenable -h "$sock" "$name"
    cupsaccept -h "$sock" "$name"
    if [ "${6:-}" = "default" ]; then lpadmin -h "$sock" -d "$name"; fi
    ;;
  stop)
    if [ -f "$dir/cupsd.pid" ]; then
      pid=$(cat "$dir/cupsd.pid")
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
      rm -f "$dir/cupsd.pid"
    fi
    ;;
  *)
    echo "unknown command: $cmd" >&2
    exit 2
    ;;
esac
