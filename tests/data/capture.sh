#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Captures snmpd's replies as hex fixtures. Run it inside a private network
# namespace: scripts/netns-run bash tests/data/capture.sh OUTDIR
set -euo pipefail
out=${1:?output directory}
work=$(mktemp -d)
trap 'kill $(cat "$work/pid" 2>/dev/null) 2>/dev/null || true; rm -rf "$work"' EXIT
ip link set lo up
# Two veth ends give the agent hardware addresses that hold zero octets.
ip link add v0 type veth peer name v1
ip link set v0 address 00:0c:29:00:cd:ef
ip link set v1 address 00:50:56:c0:00:08
ip link set v0 up
ip link set v1 up
cat >"$work/snmpd.conf" <<'CONF'
rocommunity tarnel 127.0.0.1
sysLocation Tarnel lab, rack 4
sysContact ops@example.org
sysName tarnel-agent
CONF
snmpd -f -Lo -C -c "$work/snmpd.conf" -p "$work/pid" udp:127.0.0.1:161 >"$work/log" 2>&1 &
sleep 1
# Some traffic first, so that the counters are not all 0.
for i in 1 2 3; do snmpget -v1 -c tarnel 127.0.0.1 1.3.6.1.2.1.1.3.0 >/dev/null; done

# capture NAME COMMAND OID...: keeps the received datagram and what the command printed.
capture() {
  local name=$1 command=$2
  shift 2
  local dump
  dump=$($command -v1 -c tarnel -On -d 127.0.0.1 "$@" 2>&1 || true)
  {
    echo "# snmpd's reply to: $command -v1 -c tarnel 127.0.0.1 $*"
    echo "$dump" | awk '/^Sending/{s=0} s==2&&NF{print "# printed: " $0} /^Received/{s=1;next} s==1&&/^$/{s=2}'
    # The hex columns of the dump, without its text column.
    echo "$dump" | awk '/^Received/{f=1;next} f&&/^$/{exit} f{print substr($0, 7, 51)}' |
      tr -s ' ' | sed 's/^ //; s/ $//'
  } >"$out/$name.hex"
  local want got
  want=$(echo "$dump" | sed -n 's/^Received \([0-9]*\) byte packet.*/\1/p')
  got=$(grep -v '^#' "$out/$name.hex" | wc -w)
  [ "$want" = "$got" ] || { echo "$name: $got octets kept of $want" >&2; exit 1; }
}

capture get-sysdescr snmpget 1.3.6.1.2.1.1.1.0
capture get-sysobjectid snmpget 1.3.6.1.2.1.1.2.0
capture get-sysuptime snmpget 1.3.6.1.2.1.1.3.0
capture get-ifnumber snmpget 1.3.6.1.2.1.2.1.0
capture get-snmpinpkts snmpget 1.3.6.1.2.1.11.1.0
capture get-ifspeed snmpget 1.3.6.1.2.1.2.2.1.5.1
capture get-ipadent snmpget 1.3.6.1.2.1.4.20.1.1.127.0.0.1 1.3.6.1.2.1.4.20.1.3.127.0.0.1
capture get-ifphysaddress snmpget 1.3.6.1.2.1.2.2.1.6.3 1.3.6.1.2.1.2.2.1.6.2 1.3.6.1.2.1.2.2.1.6.1
capture get-hrsystemdate snmpget 1.3.6.1.2.1.25.1.2.0
capture get-laloadfloat snmpget 1.3.6.1.4.1.2021.10.1.6.1
capture get-system snmpget 1.3.6.1.2.1.1.1.0 1.3.6.1.2.1.1.4.0 1.3.6.1.2.1.1.5.0 1.3.6.1.2.1.1.6.0
capture get-nosuchname snmpget 1.3.6.1.2.1.1.99.0
capture getnext-iftable snmpgetnext 1.3.6.1.2.1.2.2.1.1 1.3.6.1.2.1.2.2.1.2.3
