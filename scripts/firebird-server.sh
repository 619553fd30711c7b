# Shared by scripts/test-server.sh and scripts/run-server.sh (sourced, not
# run): a Firebird 3 server of our own, started as an ordinary background
# process from Debian's server binary, with a private root folder (its own
# firebird.conf, databases.conf and security database), so that the
# machine's own Firebird set-up is never touched and no system service runs.
#
# Credentials are made up when the root is prepared: a random SYSDBA
# password and an ordinary user that stations connect as, each in a file
# readable by its owner only ("sysdba.password", "station.password").
#
#   source scripts/firebird-server.sh
#   fb_find_binaries                      # FB_LIB, FB_SERVER_BIN, FB_ISQL
#   fb_prepare_root "$ROOT" "$PORT" 127.0.0.1 VARDUM_STACJA
#   fb_start_server "$ROOT" "$PORT"       # FB_SERVER_PID
#   ...
#   fb_stop_server "$FB_SERVER_PID"

fb_find_binaries() {
  FB_LIB=/usr/lib/x86_64-linux-gnu/firebird/3.0
  if [ ! -d "$FB_LIB" ]; then
    FB_LIB=$(dirname "$(find /usr/lib -name libEngine12.so -path '*firebird*' 2>/dev/null | head -n1)")/..
  fi
  FB_SERVER_BIN=/usr/sbin/firebird
  FB_ISQL=$(command -v isql-fb || command -v isql || true)
  if [ ! -x "$FB_SERVER_BIN" ] || [ -z "$FB_ISQL" ]; then
    echo "The Firebird 3 server (firebird3.0-server) or isql-fb is missing" >&2
    return 1
  fi
}

# fb_port_free PORT [ADDRESS]: nothing answers on ADDRESS (127.0.0.1) PORT.
fb_port_free() { ! (exec 3<>"/dev/tcp/${2:-127.0.0.1}/$1") 2>/dev/null; }

# Prints the first free port of the range FROM..FROM+99.
fb_free_port() {
  local p
  for p in $(seq "$1" $(($1 + 99))); do
    if fb_port_free "$p"; then
      echo "$p"
      return 0
    fi
  done
  return 1
}

fb_random_password() { head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n'; }

# Makes ROOT a server root listening on BIND:PORT, with a fresh security
# database holding SYSDBA and USER (random passwords). A root prepared
# earlier keeps its security database and passwords; its port and address
# are set again.
fb_prepare_root() {
  local root=$1 port=$2 bind=$3 user=$4
  mkdir -p "$root"
  chmod 700 "$root"
  # The engine's files are linked, the configuration is ours. The character
  # sets are copied: the engine does not follow a linked intl folder (WIN1250
  # would be "not defined").
  local f
  for f in plugins UDF lib firebird.msg; do
    if [ -e "$FB_LIB/$f" ] && [ ! -e "$root/$f" ]; then ln -s "$FB_LIB/$f" "$root/$f"; fi
  done
  mkdir -p "$root/intl" "$root/lock" "$root/data"
  cp -L "$FB_LIB"/intl/* "$root/intl/"
  cp "$FB_LIB/plugins.conf" "$root/plugins.conf"
  cat >"$root/firebird.conf" <<CONF
RemoteBindAddress = $bind
RemoteServicePort = $port
ServerMode = Super
SecurityDatabase = $root/security3.fdb
AuthServer = Srp
UserManager = Srp
WireCrypt = Enabled
UdfAccess = None
CONF
  cat >"$root/databases.conf" <<CONF
security.db = $root/security3.fdb
CONF
  if [ -f "$root/security3.fdb" ]; then return 0; fi

  (
    umask 077
    fb_random_password >"$root/sysdba.password"
    fb_random_password >"$root/station.password"
    printf '%s\n' "$user" >"$root/station.user"
  )
  # The security database is made embedded, before the server starts. The
  # passwords reach isql through its standard input, never its arguments.
  FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" "$FB_ISQL" -q -user SYSDBA >/dev/null <<SQL
create database '$root/security3.fdb';
commit;
create or alter user SYSDBA password '$(cat "$root/sysdba.password")' using plugin Srp;
create or alter user $user password '$(cat "$root/station.password")' using plugin Srp;
commit;
SQL
}

# Starts the server of ROOT in the background and waits until PORT answers
# on ADDRESS (default 127.0.0.1; for 0.0.0.0 too); sets FB_SERVER_PID. The
# server's output goes to ROOT/server.log.
fb_start_server() {
  local root=$1 port=$2 addr=${3:-127.0.0.1}
  [ "$addr" = 0.0.0.0 ] && addr=127.0.0.1
  if ! fb_port_free "$port" "$addr"; then
    echo "Port $port is taken; choose another one" >&2
    return 1
  fi
  FIREBIRD="$root" "$FB_SERVER_BIN" -el "$root/lock" >"$root/server.log" 2>&1 </dev/null &
  FB_SERVER_PID=$!
  disown "$FB_SERVER_PID" 2>/dev/null || true
  local _
  for _ in $(seq 1 100); do
    if ! fb_port_free "$port" "$addr"; then return 0; fi
    if ! kill -0 "$FB_SERVER_PID" 2>/dev/null; then
      echo "The Firebird server did not start:" >&2
      cat "$root/server.log" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "The Firebird server does not answer on port $port" >&2
  return 1
}

# Stops the server process PID (a polite signal first).
fb_stop_server() {
  local pid=$1 _
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || return 0
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  fi
}
