#!/usr/bin/env bash
# Brings up a one-node Ceph cluster (a monitor and one OSD) and its S3
# gateway on 127.0.0.1, as plain processes whose every file is under FOLDER:
#
#   tools/rgw-start.sh FOLDER
#
# FOLDER must be missing, empty, or one this script made before (stopped:
# it is laid anew, since deleted objects outlive a run until the gateway's
# garbage collection). Ports are free ones picked here. When the gateway
# answers, FOLDER/rgw.env holds its endpoint and a test user's keys:
#
#   RGW_ENDPOINT=http://127.0.0.1:PORT
#   RGW_ACCESS_KEY=...
#   RGW_SECRET_KEY=...
#
# and the script prints the same lines. tools/rgw-stop.sh FOLDER stops what
# this started (FOLDER/run/*.pid). Each step is bounded: on failure the
# script says which step, shows the log's tail, stops what it started and
# exits non-zero. RGW_START_TIMEOUT (seconds, default 120) bounds the whole;
# RGW_OSD_OBJECTSTORE=memstore keeps the objects in the OSD's memory instead
# of bluestore on a sparse file.
set -euo pipefail

die() {
  echo "rgw-start: $*" >&2
  exit 1
}

[[ $# -eq 1 ]] || die "usage: $0 FOLDER"
for tool in ceph ceph-mon ceph-osd radosgw radosgw-admin monmaptool ss jq curl; do
  command -v "$tool" >/dev/null || die "$tool is missing: \`make deps\` installs ceph-mon, ceph-osd, radosgw and ceph-common"
done

here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$1"
dir="$(cd "$1" && pwd)"
marker="$dir/.rgw-folder"
if [[ -n "$(ls -A "$dir")" ]]; then
  [[ -f "$marker" ]] || die "$dir is neither empty nor a gateway folder: not touching it"
  for pidfile in "$dir"/run/*.pid; do
    [[ -f "$pidfile" ]] && kill -0 "$(cat "$pidfile")" 2>/dev/null && die "$dir still runs $(basename "$pidfile" .pid) (tools/rgw-stop.sh $dir)"
  done
  find "$dir" -mindepth 1 -delete
fi
touch "$marker"
mkdir -p "$dir"/{run,log,mon/a,osd/0,rgw}

deadline=$((SECONDS + ${RGW_START_TIMEOUT:-120}))
left() { echo $((deadline > SECONDS ? deadline - SECONDS : 1)); }

started=()
fail() {
  echo "rgw-start: $1" >&2
  local log="${2:-}"
  if [[ -n "$log" && -s "$log" ]]; then
    echo "--- last lines of $log:" >&2
    tail -n 30 "$log" >&2
  fi
  "$here/rgw-stop.sh" "$dir" >/dev/null 2>&1 || true
  exit 1
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Whether process $1 listens on 127.0.0.1:$2 itself (another run may have
# taken the port between the pick and the bind).
listens() {
  ss -Hltnp "sport = :$2" 2>/dev/null | grep -q "pid=$1,"
}

# Starts a daemon in the foreground of its own session, its output in
# log/NAME.out, its pid in run/NAME.pid; the configuration's path on its
# command line tells rgw-stop.sh the process is this folder's.
daemon() {
  local name="$1"
  shift
  setsid "$@" -c "$conf" -f </dev/null >"$dir/log/$name.out" 2>&1 &
  echo $! >"$dir/run/$name.pid"
  started+=("$name")
}

alive() { kill -0 "$(cat "$dir/run/$1.pid")" 2>/dev/null; }

conf="$dir/ceph.conf"
export CEPH_CONF="$conf"
cli() { timeout "$(left)" ceph --connect-timeout 10 "$@"; }
# What a step ended by the time-out adds to its failure.
late() { [[ "$1" == 124 ]] && echo " in ${RGW_START_TIMEOUT:-120} s (RGW_START_TIMEOUT)"; }

# Waits until daemon $1 listens on port $2; fails past the deadline ($3 names
# it, $4 is its log). Returns non-zero when the daemon ended first (a port
# taken in between), so that the caller can start it on another.
await_listening() {
  until listens "$(cat "$dir/run/$1.pid")" "$2"; do
    alive "$1" || return 1
    ((SECONDS < deadline)) || fail "$3 did not listen on 127.0.0.1:$2$(late 124)" "$4"
    sleep 0.1
  done
}

write_conf() {
  local mon_port="$1" rgw_port="$2"
  cat >"$conf" <<EOF
[global]
fsid = $(cat /proc/sys/kernel/random/uuid)
mon_host = v2:127.0.0.1:$mon_port
public_addr = 127.0.0.1
ms_bind_msgr1 = false
ms_bind_ipv4 = true
ms_bind_ipv6 = false
auth_cluster_required = none
auth_service_required = none
auth_client_required = none
# Without it a client of an auth-none monitor waits minutes for its config.
ms_mon_client_mode = crc secure
keyring = $dir/keyring
run_dir = $dir/run
admin_socket = $dir/run/\$name.asok
log_file = $dir/log/\$name.log
log_to_stderr = false
err_to_stderr = true
mon_cluster_log_file = $dir/log/cluster.log
crash_dir = $dir/crash
exporter_sock_dir = $dir/run
pid_file =
# One OSD: pools of one copy, a few placement groups, nothing rebalanced.
osd_pool_default_size = 1
osd_pool_default_min_size = 1
mon_allow_pool_size_one = true
mon_allow_pool_delete = true
osd_pool_default_pg_num = 8
osd_pool_default_pgp_num = 8
osd_pool_default_pg_autoscale_mode = off
osd_crush_chooseleaf_type = 0
mon_warn_on_pool_no_redundancy = false
# The first bucket, object and upload each wait a proposal otherwise.
paxos_propose_interval = 0.01
mon_data_avail_warn = 1
mon_data_avail_crit = 0

[mon]
mon_data = $dir/mon/\$id

[osd]
osd_data = $dir/osd/\$id
osd_objectstore = ${RGW_OSD_OBJECTSTORE:-bluestore}
# A sparse file at osd_data/block: bluestore_block_path stays unset.
bluestore_block_create = true
bluestore_block_size = 21474836480
bluestore_fsck_on_mkfs = false
bluestore_cache_autotune = false
bluestore_cache_size = 134217728
osd_memory_target = 939524096
osd_max_object_size = 134217728

[client.rgw]
rgw_frontends = beast endpoint=127.0.0.1:$rgw_port tcp_nodelay=1
rgw_data = $dir/rgw
# One access line a request in log/client.rgw.log.
debug_rgw = 1
rgw_enable_usage_log = false
rgw_gc_obj_min_wait = 60
rgw_gc_processor_period = 60
rgw_dns_name = 127.0.0.1
# The bucket website configuration calls answer 405 without it.
rgw_enable_static_website = true
EOF
}

# The monitor, on a free port; a port taken in between is picked again.
for attempt in 1 2 3; do
  mon_port="$(free_port)"
  rgw_port="$(free_port)"
  [[ "$rgw_port" != "$mon_port" ]] || rgw_port="$(free_port)"
  write_conf "$mon_port" "$rgw_port"
  rm -rf "$dir/mon/a" && mkdir -p "$dir/mon/a"
  timeout "$(left)" monmaptool --create --clobber --fsid "$(sed -n 's/^fsid = //p' "$conf")" --addv a "[v2:127.0.0.1:$mon_port]" \
    "$dir/run/monmap" >"$dir/log/monmaptool.out" 2>&1 || fail "monmaptool failed" "$dir/log/monmaptool.out"
  timeout "$(left)" ceph-mon --mkfs -i a --monmap "$dir/run/monmap" >"$dir/log/mon-mkfs.out" 2>&1 ||
    fail "the monitor's store was not made$(late $?)" "$dir/log/mon-mkfs.out"
  daemon mon ceph-mon -i a
  await_listening mon "$mon_port" "the monitor" "$dir/log/mon.a.log" && break
  [[ $attempt -lt 3 ]] || fail "the monitor did not start" "$dir/log/mon.a.log"
done
cli -s >/dev/null 2>"$dir/log/cli.out" || fail "the monitor did not answer$(late $?)" "$dir/log/mon.a.log"

# One OSD on a sparse file.
uuid="$(cat /proc/sys/kernel/random/uuid)"
osd_id="$(cli osd new "$uuid" 2>"$dir/log/cli.out")" || fail "no OSD id from the monitor$(late $?)" "$dir/log/cli.out"
[[ "$osd_id" == 0 ]] || fail "the monitor gave OSD id '$osd_id', not 0" "$dir/log/cli.out"
timeout "$(left)" ceph-osd --mkfs -i 0 --osd-uuid "$uuid" >"$dir/log/osd-mkfs.out" 2>&1 ||
  fail "the OSD's store was not made$(late $?)" "$dir/log/osd-mkfs.out"
daemon osd ceph-osd -i 0
until cli osd dump 2>/dev/null | grep -q '^osd.0 up'; do
  alive osd || fail "the OSD ended" "$dir/log/osd.0.log"
  ((SECONDS < deadline)) || fail "the OSD did not come up$(late 124)" "$dir/log/osd.0.log"
  sleep 0.2
done

# The gateway's pools, made before it starts (it would make them one by
# one, each with the default placement-group count).
for pool in .rgw.root default.rgw.log default.rgw.control default.rgw.meta default.rgw.buckets.index \
  default.rgw.buckets.data default.rgw.buckets.non-ec; do
  pgs=8
  [[ "$pool" == default.rgw.buckets.data ]] && pgs=16
  cli osd pool create "$pool" "$pgs" "$pgs" >/dev/null 2>>"$dir/log/cli.out" || fail "pool $pool not made$(late $?)" "$dir/log/cli.out"
  cli osd pool application enable "$pool" rgw >/dev/null 2>>"$dir/log/cli.out" || fail "pool $pool not tagged$(late $?)" "$dir/log/cli.out"
done

# The gateway; a port taken in between ends it, and it starts on another.
for attempt in 1 2 3; do
  daemon rgw radosgw -n client.rgw
  await_listening rgw "$rgw_port" "the gateway" "$dir/log/client.rgw.log" && break
  [[ $attempt -lt 3 ]] || fail "the gateway did not start" "$dir/log/client.rgw.log"
  rgw_port="$(free_port)"
  sed -i "s/^rgw_frontends = .*/rgw_frontends = beast endpoint=127.0.0.1:$rgw_port tcp_nodelay=1/" "$conf"
done
endpoint="http://127.0.0.1:$rgw_port"
until [[ "$(timeout 5 env -u http_proxy -u HTTP_PROXY curl -s -o /dev/null -w '%{http_code}' "$endpoint/" 2>/dev/null)" =~ ^[2-4] ]]; do
  alive rgw || fail "the gateway ended" "$dir/log/client.rgw.log"
  ((SECONDS < deadline)) || fail "the gateway did not answer$(late 124)" "$dir/log/client.rgw.log"
  sleep 0.2
done

# The test user.
timeout "$(left)" radosgw-admin user create --uid=orvex-test --display-name="orvex test" \
  >"$dir/rgw/user.json" 2>"$dir/log/radosgw-admin.out" || fail "the test user was not made$(late $?)" "$dir/log/radosgw-admin.out"
access="$(jq -r '.keys[0].access_key // empty' "$dir/rgw/user.json")"
secret="$(jq -r '.keys[0].secret_key // empty' "$dir/rgw/user.json")"
[[ -n "$access" && -n "$secret" ]] || fail "no keys in the new user's record" "$dir/rgw/user.json"
printf 'RGW_ENDPOINT=%s\nRGW_ACCESS_KEY=%s\nRGW_SECRET_KEY=%s\n' "$endpoint" "$access" "$secret" >"$dir/rgw.env.part"
mv "$dir/rgw.env.part" "$dir/rgw.env"
cat "$dir/rgw.env"
