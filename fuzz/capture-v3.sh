#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Captures snmpd's version 3 datagrams as seeds for the snmpv3_message fuzz
# target: the discovery Report, answers in each security level (AES and DES
# encrypted) and Reports for wrong credentials. Run it inside a private network
# namespace: unshare -rn bash fuzz/capture-v3.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$here/corpus/snmpv3_message
work=$(mktemp -d)
trap 'kill $(cat "$work/pid" 2>/dev/null) 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$out"
ip link set lo up
cp "$here/../tests/snmpd/snmpd.conf" "$work/snmpd.conf"
cat >>"$work/snmpd.conf" <<'CONF'
createUser fuzzplain
createUser fuzzaes SHA-256 "fuzzuser auth key" AES "fuzzuser priv key"
createUser fuzzdes SHA-256 "fuzzuser auth key" DES "fuzzuser priv key"
rouser fuzzplain noauth
rouser fuzzaes noauth
rouser fuzzdes noauth
CONF
SNMP_PERSISTENT_DIR=$work snmpd -f -Lo -C -c "$work/snmpd.conf" -p "$work/pid" udp:127.0.0.1:161 >"$work/log" 2>&1 &
sleep 1
export MIBS= MIBDIRS=/nonexistent SNMPCONFPATH=/nonexistent

# capture NAME TOOL ARGUMENTS...: keeps every datagram the tool received, as
# NAME-1.bin, NAME-2.bin, ...
capture() {
  local name=$1
  shift
  "$@" -On -r0 -t1 -d 127.0.0.1 1.3.6.1.2.1.1.5.0 2>&1 |
    awk -v prefix="$work/$name" '/^Received/{f=1;n++;next} f&&/^$/{f=0} f{print substr($0, 7, 51) > (prefix "-" n ".hex")}' || true
  for hex in "$work/$name"-*.hex; do
    xxd -r -p "$hex" >"$out/$(basename "${hex%.hex}").bin"
  done
}

capture plain snmpget -v3 -u fuzzplain -l noAuthNoPriv
capture aes snmpget -v3 -u fuzzaes -l authPriv -a SHA-256 -A "fuzzuser auth key" -x AES -X "fuzzuser priv key"
capture des snmpget -v3 -u fuzzdes -l authPriv -a SHA-256 -A "fuzzuser auth key" -x DES -X "fuzzuser priv key"
capture auth snmpget -v3 -u fuzzaes -l authNoPriv -a SHA-256 -A "fuzzuser auth key"
capture wrongdigest snmpget -v3 -u fuzzaes -l authNoPriv -a SHA-256 -A "not the auth key"
capture nouser snmpget -v3 -u alice -l authNoPriv -a SHA-256 -A "fuzzuser auth key"
ls -l "$out"
