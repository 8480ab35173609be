#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Captures snmpd's version 2c replies as seeds for the parse_packet_v2c fuzz
# target: exceptions, Counter64 and GetBulk responses. Run it inside a private
# network namespace: scripts/netns-run bash fuzz/capture-v2c.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$here/corpus/parse_packet_v2c
work=$(mktemp -d)
trap 'kill $(cat "$work/pid" 2>/dev/null) 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$out"
ip link set lo up
ip link add v0 type veth peer name v1
ip link set v0 address 00:0c:29:00:cd:ef
ip link set v0 up
snmpd -f -Lo -C -c "$here/../tests/snmpd/snmpd.conf" -p "$work/pid" udp:127.0.0.1:161 >"$work/log" 2>&1 &
sleep 1
export MIBS= MIBDIRS=/nonexistent SNMPCONFPATH=/nonexistent

# capture NAME COMMAND OPTIONS OID...: keeps the datagram the command received
# (OPTIONS one word, split on blanks; "" for none).
capture() {
  local name=$1 command=$2 options=$3
  shift 3
  # shellcheck disable=SC2086
  $command -v2c -c tarnel -On -r0 -t1 -d $options 127.0.0.1 "$@" 2>&1 |
    awk '/^Received/{f=1;next} f&&/^$/{f=0} f{print substr($0, 7, 51)}' | xxd -r -p >"$out/$name.bin"
  [ -s "$out/$name.bin" ] || { echo "$name: nothing received" >&2; exit 1; }
}

capture get-system snmpget "" 1.3.6.1.2.1.1.1.0 1.3.6.1.2.1.1.2.0 1.3.6.1.2.1.1.3.0 1.3.6.1.2.1.1.7.0
capture get-exceptions snmpget "" 1.3.6.1.2.1.1.99.0 1.3.6.1.2.1.1.1.99 1.3.6.1.2.1.1.5.0
capture get-ifhcinoctets snmpget "" 1.3.6.1.2.1.31.1.1.1.6.1 1.3.6.1.2.1.31.1.1.1.10.1
capture bulk-iftable snmpbulkget "-Cn0 -Cr10" 1.3.6.1.2.1.2.2.1
capture bulk-ifxtable snmpbulkget "-Cn1 -Cr6" 1.3.6.1.2.1.1.3 1.3.6.1.2.1.31.1.1.1
capture bulk-endofmibview snmpbulkget "-Cn0 -Cr4" 1.3.6.2
capture bulk-ipadent snmpbulkget "-Cn0 -Cr25" 1.3.6.1.2.1.4.20
