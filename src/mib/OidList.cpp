/*
 * Holds a fixed table of OIDs with their "Module|descriptor" texts and finds them without regard
 * to letter case. BuildOIDList feeds the table through SetValue, which keeps each pair twice: as a
 * row in FRows and as a packed entry in FEntries, which the hash index FSlots points into. A
 * lookup hashes the key, probes the slots and returns a view into FEntries, so such a view lasts
 * only until the next SetValue. LookupOID and LookupOIDByScan shape their answers by the same rule
 * and differ only in using the index or walking the rows.
 */
#include "mib/OidList.h"

#include <algorithm>
#include <cstring>

namespace {

struct TKnownObject {
    std::string_view Key;
    std::string_view Value;
};

// clang-format off
constexpr TKnownObject KnownObjects[] = {
    {"1.3.6.1.2.1.1.1", "RFC1213-MIB|sysDescr"},
    {"1.3.6.1.2.1.1.2", "RFC1213-MIB|sysObjectID"},
    {"1.3.6.1.2.1.1.3", "RFC1213-MIB|sysUpTime"},
    {"1.3.6.1.2.1.1.4", "RFC1213-MIB|sysContact"},
    {"1.3.6.1.2.1.1.5", "RFC1213-MIB|sysName"},
    {"1.3.6.1.2.1.1.6", "RFC1213-MIB|sysLocation"},
    {"1.3.6.1.2.1.1.7", "RFC1213-MIB|sysServices"},
    {"1.3.6.1.2.1.2.1", "RFC1213-MIB|ifNumber"},
    {"1.3.6.1.2.1.2.2", "RFC1213-MIB|ifTable"},
    {"1.3.6.1.2.1.2.2.1", "RFC1213-MIB|ifEntry"},
    {"1.3.6.1.2.1.2.2.1.1", "RFC1213-MIB|ifIndex"},
    {"1.3.6.1.2.1.2.2.1.2", "RFC1213-MIB|ifDescr"},
    {"1.3.6.1.2.1.2.2.1.3", "RFC1213-MIB|ifType"},
    {"1.3.6.1.2.1.2.2.1.4", "RFC1213-MIB|ifMtu"},
    {"1.3.6.1.2.1.2.2.1.5", "RFC1213-MIB|ifSpeed"},
    {"1.3.6.1.2.1.2.2.1.6", "RFC1213-MIB|ifPhysAddress"},
    {"1.3.6.1.2.1.2.2.1.7", "RFC1213-MIB|ifAdminStatus"},
    {"1.3.6.1.2.1.2.2.1.8", "RFC1213-MIB|ifOperStatus"},
    {"1.3.6.1.2.1.2.2.1.9", "RFC1213-MIB|ifLastChange"},
    {"1.3.6.1.2.1.2.2.1.10", "RFC1213-MIB|ifInOctets"},
    {"1.3.6.1.2.1.2.2.1.11", "RFC1213-MIB|ifInUcastPkts"},
    {"1.3.6.1.2.1.2.2.1.12", "RFC1213-MIB|ifInNUcastPkts"},
    {"1.3.6.1.2.1.2.2.1.13", "RFC1213-MIB|ifInDiscards"},
    {"1.3.6.1.2.1.2.2.1.14", "RFC1213-MIB|ifInErrors"},
    {"1.3.6.1.2.1.2.2.1.15", "RFC1213-MIB|ifInUnknownProtos"},
    {"1.3.6.1.2.1.2.2.1.16", "RFC1213-MIB|ifOutOctets"},
    {"1.3.6.1.2.1.2.2.1.17", "RFC1213-MIB|ifOutUcastPkts"},
    {"1.3.6.1.2.1.2.2.1.18", "RFC1213-MIB|ifOutNUcastPkts"},
    {"1.3.6.1.2.1.2.2.1.19", "RFC1213-MIB|ifOutDiscards"},
    {"1.3.6.1.2.1.2.2.1.20", "RFC1213-MIB|ifOutErrors"},
    {"1.3.6.1.2.1.2.2.1.21", "RFC1213-MIB|ifOutQLen"},
    {"1.3.6.1.2.1.2.2.1.22", "RFC1213-MIB|ifSpecific"},
    {"1.3.6.1.2.1.3.1", "RFC1213-MIB|atTable"},
    {"1.3.6.1.2.1.3.1.1", "RFC1213-MIB|atEntry"},
    {"1.3.6.1.2.1.3.1.1.1", "RFC1213-MIB|atIfIndex"},
    {"1.3.6.1.2.1.3.1.1.2", "RFC1213-MIB|atPhysAddress"},
    {"1.3.6.1.2.1.3.1.1.3", "RFC1213-MIB|atNetAddress"},
    {"1.3.6.1.2.1.4.1", "RFC1213-MIB|ipForwarding"},
    {"1.3.6.1.2.1.4.2", "RFC1213-MIB|ipDefaultTTL"},
    {"1.3.6.1.2.1.4.3", "RFC1213-MIB|ipInReceives"},
    {"1.3.6.1.2.1.4.4", "RFC1213-MIB|ipInHdrErrors"},
    {"1.3.6.1.2.1.4.5", "RFC1213-MIB|ipInAddrErrors"},
    {"1.3.6.1.2.1.4.6", "RFC1213-MIB|ipForwDatagrams"},
    {"1.3.6.1.2.1.4.7", "RFC1213-MIB|ipInUnknownProtos"},
    {"1.3.6.1.2.1.4.8", "RFC1213-MIB|ipInDiscards"},
    {"1.3.6.1.2.1.4.9", "RFC1213-MIB|ipInDelivers"},
    {"1.3.6.1.2.1.4.10", "RFC1213-MIB|ipOutRequests"},
    {"1.3.6.1.2.1.4.11", "RFC1213-MIB|ipOutDiscards"},
    {"1.3.6.1.2.1.4.12", "RFC1213-MIB|ipOutNoRoutes"},
    {"1.3.6.1.2.1.4.13", "RFC1213-MIB|ipReasmTimeout"},
    {"1.3.6.1.2.1.4.14", "RFC1213-MIB|ipReasmReqds"},
    {"1.3.6.1.2.1.4.15", "RFC1213-MIB|ipReasmOKs"},
    {"1.3.6.1.2.1.4.16", "RFC1213-MIB|ipReasmFails"},
    {"1.3.6.1.2.1.4.17", "RFC1213-MIB|ipFragOKs"},
    {"1.3.6.1.2.1.4.18", "RFC1213-MIB|ipFragFails"},
    {"1.3.6.1.2.1.4.19", "RFC1213-MIB|ipFragCreates"},
    {"1.3.6.1.2.1.4.20", "RFC1213-MIB|ipAddrTable"},
    {"1.3.6.1.2.1.4.20.1", "RFC1213-MIB|ipAddrEntry"},
    {"1.3.6.1.2.1.4.20.1.1", "RFC1213-MIB|ipAdEntAddr"},
    {"1.3.6.1.2.1.4.20.1.2", "RFC1213-MIB|ipAdEntIfIndex"},
    {"1.3.6.1.2.1.4.20.1.3", "RFC1213-MIB|ipAdEntNetMask"},
    {"1.3.6.1.2.1.4.20.1.4", "RFC1213-MIB|ipAdEntBcastAddr"},
    {"1.3.6.1.2.1.4.20.1.5", "RFC1213-MIB|ipAdEntReasmMaxSize"},
    {"1.3.6.1.2.1.4.21", "RFC1213-MIB|ipRouteTable"},
    {"1.3.6.1.2.1.4.21.1", "RFC1213-MIB|ipRouteEntry"},
    {"1.3.6.1.2.1.4.21.1.1", "RFC1213-MIB|ipRouteDest"},
    {"1.3.6.1.2.1.4.21.1.2", "RFC1213-MIB|ipRouteIfIndex"},
    {"1.3.6.1.2.1.4.21.1.3", "RFC1213-MIB|ipRouteMetric1"},
    {"1.3.6.1.2.1.4.21.1.4", "RFC1213-MIB|ipRouteMetric2"},
    {"1.3.6.1.2.1.4.21.1.5", "RFC1213-MIB|ipRouteMetric3"},
    {"1.3.6.1.2.1.4.21.1.6", "RFC1213-MIB|ipRouteMetric4"},
    {"1.3.6.1.2.1.4.21.1.7", "RFC1213-MIB|ipRouteNextHop"},
    {"1.3.6.1.2.1.4.21.1.8", "RFC1213-MIB|ipRouteType"},
    {"1.3.6.1.2.1.4.21.1.9", "RFC1213-MIB|ipRouteProto"},
    {"1.3.6.1.2.1.4.21.1.10", "RFC1213-MIB|ipRouteAge"},
    {"1.3.6.1.2.1.4.21.1.11", "RFC1213-MIB|ipRouteMask"},
    {"1.3.6.1.2.1.4.21.1.12", "RFC1213-MIB|ipRouteMetric5"},
    {"1.3.6.1.2.1.4.21.1.13", "RFC1213-MIB|ipRouteInfo"},
    {"1.3.6.1.2.1.4.22", "RFC1213-MIB|ipNetToMediaTable"},
    {"1.3.6.1.2.1.4.22.1", "RFC1213-MIB|ipNetToMediaEntry"},
    {"1.3.6.1.2.1.4.22.1.1", "RFC1213-MIB|ipNetToMediaIfIndex"},
    {"1.3.6.1.2.1.4.22.1.2", "RFC1213-MIB|ipNetToMediaPhysAddress"},
    {"1.3.6.1.2.1.4.22.1.3", "RFC1213-MIB|ipNetToMediaNetAddress"},
    {"1.3.6.1.2.1.4.22.1.4", "RFC1213-MIB|ipNetToMediaType"},
    {"1.3.6.1.2.1.4.23", "RFC1213-MIB|ipRoutingDiscards"},
    {"1.3.6.1.2.1.5.1", "RFC1213-MIB|icmpInMsgs"},
    {"1.3.6.1.2.1.5.2", "RFC1213-MIB|icmpInErrors"},
    {"1.3.6.1.2.1.5.3", "RFC1213-MIB|icmpInDestUnreachs"},
    {"1.3.6.1.2.1.5.4", "RFC1213-MIB|icmpInTimeExcds"},
    {"1.3.6.1.2.1.5.5", "RFC1213-MIB|icmpInParmProbs"},
    {"1.3.6.1.2.1.5.6", "RFC1213-MIB|icmpInSrcQuenchs"},
    {"1.3.6.1.2.1.5.7", "RFC1213-MIB|icmpInRedirects"},
    {"1.3.6.1.2.1.5.8", "RFC1213-MIB|icmpInEchos"},
    {"1.3.6.1.2.1.5.9", "RFC1213-MIB|icmpInEchoReps"},
    {"1.3.6.1.2.1.5.10", "RFC1213-MIB|icmpInTimestamps"},
    {"1.3.6.1.2.1.5.11", "RFC1213-MIB|icmpInTimestampReps"},
    {"1.3.6.1.2.1.5.12", "RFC1213-MIB|icmpInAddrMasks"},
    {"1.3.6.1.2.1.5.13", "RFC1213-MIB|icmpInAddrMaskReps"},
    {"1.3.6.1.2.1.5.14", "RFC1213-MIB|icmpOutMsgs"},
    {"1.3.6.1.2.1.5.15", "RFC1213-MIB|icmpOutErrors"},
    {"1.3.6.1.2.1.5.16", "RFC1213-MIB|icmpOutDestUnreachs"},
    {"1.3.6.1.2.1.5.17", "RFC1213-MIB|icmpOutTimeExcds"},
    {"1.3.6.1.2.1.5.18", "RFC1213-MIB|icmpOutParmProbs"},
    {"1.3.6.1.2.1.5.19", "RFC1213-MIB|icmpOutSrcQuenchs"},
    {"1.3.6.1.2.1.5.20", "RFC1213-MIB|icmpOutRedirects"},
    {"1.3.6.1.2.1.5.21", "RFC1213-MIB|icmpOutEchos"},
    {"1.3.6.1.2.1.5.22", "RFC1213-MIB|icmpOutEchoReps"},
    {"1.3.6.1.2.1.5.23", "RFC1213-MIB|icmpOutTimestamps"},
    {"1.3.6.1.2.1.5.24", "RFC1213-MIB|icmpOutTimestampReps"},
    {"1.3.6.1.2.1.5.25", "RFC1213-MIB|icmpOutAddrMasks"},
    {"1.3.6.1.2.1.5.26", "RFC1213-MIB|icmpOutAddrMaskReps"},
    {"1.3.6.1.2.1.6.1", "RFC1213-MIB|tcpRtoAlgorithm"},
    {"1.3.6.1.2.1.6.2", "RFC1213-MIB|tcpRtoMin"},
    {"1.3.6.1.2.1.6.3", "RFC1213-MIB|tcpRtoMax"},
    {"1.3.6.1.2.1.6.4", "RFC1213-MIB|tcpMaxConn"},
    {"1.3.6.1.2.1.6.5", "RFC1213-MIB|tcpActiveOpens"},
    {"1.3.6.1.2.1.6.6", "RFC1213-MIB|tcpPassiveOpens"},
    {"1.3.6.1.2.1.6.7", "RFC1213-MIB|tcpAttemptFails"},
    {"1.3.6.1.2.1.6.8", "RFC1213-MIB|tcpEstabResets"},
    {"1.3.6.1.2.1.6.9", "RFC1213-MIB|tcpCurrEstab"},
    {"1.3.6.1.2.1.6.10", "RFC1213-MIB|tcpInSegs"},
    {"1.3.6.1.2.1.6.11", "RFC1213-MIB|tcpOutSegs"},
    {"1.3.6.1.2.1.6.12", "RFC1213-MIB|tcpRetransSegs"},
    {"1.3.6.1.2.1.6.13", "RFC1213-MIB|tcpConnTable"},
    {"1.3.6.1.2.1.6.13.1", "RFC1213-MIB|tcpConnEntry"},
    {"1.3.6.1.2.1.6.13.1.1", "RFC1213-MIB|tcpConnState"},
    {"1.3.6.1.2.1.6.13.1.2", "RFC1213-MIB|tcpConnLocalAddress"},
    {"1.3.6.1.2.1.6.13.1.3", "RFC1213-MIB|tcpConnLocalPort"},
    {"1.3.6.1.2.1.6.13.1.4", "RFC1213-MIB|tcpConnRemAddress"},
    {"1.3.6.1.2.1.6.13.1.5", "RFC1213-MIB|tcpConnRemPort"},
    {"1.3.6.1.2.1.6.14", "RFC1213-MIB|tcpInErrs"},
    {"1.3.6.1.2.1.6.15", "RFC1213-MIB|tcpOutRsts"},
    {"1.3.6.1.2.1.7.1", "RFC1213-MIB|udpInDatagrams"},
    {"1.3.6.1.2.1.7.2", "RFC1213-MIB|udpNoPorts"},
    {"1.3.6.1.2.1.7.3", "RFC1213-MIB|udpInErrors"},
    {"1.3.6.1.2.1.7.4", "RFC1213-MIB|udpOutDatagrams"},
    {"1.3.6.1.2.1.7.5", "RFC1213-MIB|udpTable"},
    {"1.3.6.1.2.1.7.5.1", "RFC1213-MIB|udpEntry"},
    {"1.3.6.1.2.1.7.5.1.1", "RFC1213-MIB|udpLocalAddress"},
    {"1.3.6.1.2.1.7.5.1.2", "RFC1213-MIB|udpLocalPort"},
    {"1.3.6.1.2.1.8.1", "RFC1213-MIB|egpInMsgs"},
    {"1.3.6.1.2.1.8.2", "RFC1213-MIB|egpInErrors"},
    {"1.3.6.1.2.1.8.3", "RFC1213-MIB|egpOutMsgs"},
    {"1.3.6.1.2.1.8.4", "RFC1213-MIB|egpOutErrors"},
    {"1.3.6.1.2.1.8.5", "RFC1213-MIB|egpNeighTable"},
    {"1.3.6.1.2.1.8.5.1", "RFC1213-MIB|egpNeighEntry"},
    {"1.3.6.1.2.1.8.5.1.1", "RFC1213-MIB|egpNeighState"},
    {"1.3.6.1.2.1.8.5.1.2", "RFC1213-MIB|egpNeighAddr"},
    {"1.3.6.1.2.1.8.5.1.3", "RFC1213-MIB|egpNeighAs"},
    {"1.3.6.1.2.1.8.5.1.4", "RFC1213-MIB|egpNeighInMsgs"},
    {"1.3.6.1.2.1.8.5.1.5", "RFC1213-MIB|egpNeighInErrs"},
    {"1.3.6.1.2.1.8.5.1.6", "RFC1213-MIB|egpNeighOutMsgs"},
    {"1.3.6.1.2.1.8.5.1.7", "RFC1213-MIB|egpNeighOutErrs"},
    {"1.3.6.1.2.1.8.5.1.8", "RFC1213-MIB|egpNeighInErrMsgs"},
    {"1.3.6.1.2.1.8.5.1.9", "RFC1213-MIB|egpNeighOutErrMsgs"},
    {"1.3.6.1.2.1.8.5.1.10", "RFC1213-MIB|egpNeighStateUps"},
    {"1.3.6.1.2.1.8.5.1.11", "RFC1213-MIB|egpNeighStateDowns"},
    {"1.3.6.1.2.1.8.5.1.12", "RFC1213-MIB|egpNeighIntervalHello"},
    {"1.3.6.1.2.1.8.5.1.13", "RFC1213-MIB|egpNeighIntervalPoll"},
    {"1.3.6.1.2.1.8.5.1.14", "RFC1213-MIB|egpNeighMode"},
    {"1.3.6.1.2.1.8.5.1.15", "RFC1213-MIB|egpNeighEventTrigger"},
    {"1.3.6.1.2.1.8.6", "RFC1213-MIB|egpAs"},
    {"1.3.6.1.2.1.11.1", "RFC1213-MIB|snmpInPkts"},
    {"1.3.6.1.2.1.11.2", "RFC1213-MIB|snmpOutPkts"},
    {"1.3.6.1.2.1.11.3", "RFC1213-MIB|snmpInBadVersions"},
    {"1.3.6.1.2.1.11.4", "RFC1213-MIB|snmpInBadCommunityNames"},
    {"1.3.6.1.2.1.11.5", "RFC1213-MIB|snmpInBadCommunityUses"},
    {"1.3.6.1.2.1.11.6", "RFC1213-MIB|snmpInASNParseErrs"},
    {"1.3.6.1.2.1.11.8", "RFC1213-MIB|snmpInTooBigs"},
    {"1.3.6.1.2.1.11.9", "RFC1213-MIB|snmpInNoSuchNames"},
    {"1.3.6.1.2.1.11.10", "RFC1213-MIB|snmpInBadValues"},
    {"1.3.6.1.2.1.11.11", "RFC1213-MIB|snmpInReadOnlys"},
    {"1.3.6.1.2.1.11.12", "RFC1213-MIB|snmpInGenErrs"},
    {"1.3.6.1.2.1.11.13", "RFC1213-MIB|snmpInTotalReqVars"},
    {"1.3.6.1.2.1.11.14", "RFC1213-MIB|snmpInTotalSetVars"},
    {"1.3.6.1.2.1.11.15", "RFC1213-MIB|snmpInGetRequests"},
    {"1.3.6.1.2.1.11.16", "RFC1213-MIB|snmpInGetNexts"},
    {"1.3.6.1.2.1.11.17", "RFC1213-MIB|snmpInSetRequests"},
    {"1.3.6.1.2.1.11.18", "RFC1213-MIB|snmpInGetResponses"},
    {"1.3.6.1.2.1.11.19", "RFC1213-MIB|snmpInTraps"},
    {"1.3.6.1.2.1.11.20", "RFC1213-MIB|snmpOutTooBigs"},
    {"1.3.6.1.2.1.11.21", "RFC1213-MIB|snmpOutNoSuchNames"},
    {"1.3.6.1.2.1.11.22", "RFC1213-MIB|snmpOutBadValues"},
    {"1.3.6.1.2.1.11.24", "RFC1213-MIB|snmpOutGenErrs"},
    {"1.3.6.1.2.1.11.25", "RFC1213-MIB|snmpOutGetRequests"},
    {"1.3.6.1.2.1.11.26", "RFC1213-MIB|snmpOutGetNexts"},
    {"1.3.6.1.2.1.11.27", "RFC1213-MIB|snmpOutSetRequests"},
    {"1.3.6.1.2.1.11.28", "RFC1213-MIB|snmpOutGetResponses"},
    {"1.3.6.1.2.1.11.29", "RFC1213-MIB|snmpOutTraps"},
    {"1.3.6.1.2.1.11.30", "RFC1213-MIB|snmpEnableAuthenTraps"},
    {"1.3.6.1.2.1.25.1.1", "RFC1514-MIB|hrSystemUptime"},
    {"1.3.6.1.2.1.25.1.2", "RFC1514-MIB|hrSystemDate"},
    {"1.3.6.1.2.1.25.1.3", "RFC1514-MIB|hrSystemInitialLoadDevice"},
    {"1.3.6.1.2.1.25.1.4", "RFC1514-MIB|hrSystemInitialLoadParameters"},
    {"1.3.6.1.2.1.25.1.5", "RFC1514-MIB|hrSystemNumUsers"},
    {"1.3.6.1.2.1.25.1.6", "RFC1514-MIB|hrSystemProcesses"},
    {"1.3.6.1.2.1.25.1.7", "RFC1514-MIB|hrSystemMaxProcesses"},
    {"1.3.6.1.2.1.25.2.1.1", "RFC1514-MIB|hrStorageOther"},
    {"1.3.6.1.2.1.25.2.1.2", "RFC1514-MIB|hrStorageRam"},
    {"1.3.6.1.2.1.25.2.1.3", "RFC1514-MIB|hrStorageVirtualMemory"},
    {"1.3.6.1.2.1.25.2.1.4", "RFC1514-MIB|hrStorageFixedDisk"},
    {"1.3.6.1.2.1.25.2.1.5", "RFC1514-MIB|hrStorageRemovableDisk"},
    {"1.3.6.1.2.1.25.2.1.6", "RFC1514-MIB|hrStorageFloppyDisk"},
    {"1.3.6.1.2.1.25.2.1.7", "RFC1514-MIB|hrStorageCompactDisc"},
    {"1.3.6.1.2.1.25.2.1.8", "RFC1514-MIB|hrStorageRamDisk"},
    {"1.3.6.1.2.1.25.2.2", "RFC1514-MIB|hrMemorySize"},
    {"1.3.6.1.2.1.25.2.3", "RFC1514-MIB|hrStorageTable"},
    {"1.3.6.1.2.1.25.2.3.1", "RFC1514-MIB|hrStorageEntry"},
    {"1.3.6.1.2.1.25.2.3.1.1", "RFC1514-MIB|hrStorageIndex"},
    {"1.3.6.1.2.1.25.2.3.1.2", "RFC1514-MIB|hrStorageType"},
    {"1.3.6.1.2.1.25.2.3.1.3", "RFC1514-MIB|hrStorageDescr"},
    {"1.3.6.1.2.1.25.2.3.1.4", "RFC1514-MIB|hrStorageAllocationUnits"},
    {"1.3.6.1.2.1.25.2.3.1.5", "RFC1514-MIB|hrStorageSize"},
    {"1.3.6.1.2.1.25.2.3.1.6", "RFC1514-MIB|hrStorageUsed"},
    {"1.3.6.1.2.1.25.2.3.1.7", "RFC1514-MIB|hrStorageAllocationFailures"},
    {"1.3.6.1.2.1.25.3.1.1", "RFC1514-MIB|hrDeviceOther"},
    {"1.3.6.1.2.1.25.3.1.2", "RFC1514-MIB|hrDeviceUnknown"},
    {"1.3.6.1.2.1.25.3.1.3", "RFC1514-MIB|hrDeviceProcessor"},
    {"1.3.6.1.2.1.25.3.1.4", "RFC1514-MIB|hrDeviceNetwork"},
    {"1.3.6.1.2.1.25.3.1.5", "RFC1514-MIB|hrDevicePrinter"},
    {"1.3.6.1.2.1.25.3.1.6", "RFC1514-MIB|hrDeviceDiskStorage"},
    {"1.3.6.1.2.1.25.3.1.10", "RFC1514-MIB|hrDeviceVideo"},
    {"1.3.6.1.2.1.25.3.1.11", "RFC1514-MIB|hrDeviceAudio"},
    {"1.3.6.1.2.1.25.3.1.12", "RFC1514-MIB|hrDeviceCoprocessor"},
    {"1.3.6.1.2.1.25.3.1.13", "RFC1514-MIB|hrDeviceKeyboard"},
    {"1.3.6.1.2.1.25.3.1.14", "RFC1514-MIB|hrDeviceModem"},
    {"1.3.6.1.2.1.25.3.1.15", "RFC1514-MIB|hrDeviceParallelPort"},
    {"1.3.6.1.2.1.25.3.1.16", "RFC1514-MIB|hrDevicePointing"},
    {"1.3.6.1.2.1.25.3.1.17", "RFC1514-MIB|hrDeviceSerialPort"},
    {"1.3.6.1.2.1.25.3.1.18", "RFC1514-MIB|hrDeviceTape"},
    {"1.3.6.1.2.1.25.3.1.19", "RFC1514-MIB|hrDeviceClock"},
    {"1.3.6.1.2.1.25.3.1.20", "RFC1514-MIB|hrDeviceVolatileMemory"},
    {"1.3.6.1.2.1.25.3.1.21", "RFC1514-MIB|hrDeviceNonVolatileMemory"},
    {"1.3.6.1.2.1.25.3.2", "RFC1514-MIB|hrDeviceTable"},
    {"1.3.6.1.2.1.25.3.2.1", "RFC1514-MIB|hrDeviceEntry"},
    {"1.3.6.1.2.1.25.3.2.1.1", "RFC1514-MIB|hrDeviceIndex"},
    {"1.3.6.1.2.1.25.3.2.1.2", "RFC1514-MIB|hrDeviceType"},
    {"1.3.6.1.2.1.25.3.2.1.3", "RFC1514-MIB|hrDeviceDescr"},
    {"1.3.6.1.2.1.25.3.2.1.4", "RFC1514-MIB|hrDeviceID"},
    {"1.3.6.1.2.1.25.3.2.1.5", "RFC1514-MIB|hrDeviceStatus"},
    {"1.3.6.1.2.1.25.3.2.1.6", "RFC1514-MIB|hrDeviceErrors"},
    {"1.3.6.1.2.1.25.3.3", "RFC1514-MIB|hrProcessorTable"},
    {"1.3.6.1.2.1.25.3.3.1", "RFC1514-MIB|hrProcessorEntry"},
    {"1.3.6.1.2.1.25.3.3.1.1", "RFC1514-MIB|hrProcessorFrwID"},
    {"1.3.6.1.2.1.25.3.3.1.2", "RFC1514-MIB|hrProcessorLoad"},
    {"1.3.6.1.2.1.25.3.4", "RFC1514-MIB|hrNetworkTable"},
    {"1.3.6.1.2.1.25.3.4.1", "RFC1514-MIB|hrNetworkEntry"},
    {"1.3.6.1.2.1.25.3.4.1.1", "RFC1514-MIB|hrNetworkIfIndex"},
    {"1.3.6.1.2.1.25.3.5", "RFC1514-MIB|hrPrinterTable"},
    {"1.3.6.1.2.1.25.3.5.1", "RFC1514-MIB|hrPrinterEntry"},
    {"1.3.6.1.2.1.25.3.5.1.1", "RFC1514-MIB|hrPrinterStatus"},
    {"1.3.6.1.2.1.25.3.5.1.2", "RFC1514-MIB|hrPrinterDetectedErrorState"},
    {"1.3.6.1.2.1.25.3.6", "RFC1514-MIB|hrDiskStorageTable"},
    {"1.3.6.1.2.1.25.3.6.1", "RFC1514-MIB|hrDiskStorageEntry"},
    {"1.3.6.1.2.1.25.3.6.1.1", "RFC1514-MIB|hrDiskStorageAccess"},
    {"1.3.6.1.2.1.25.3.6.1.2", "RFC1514-MIB|hrDiskStorageMedia"},
    {"1.3.6.1.2.1.25.3.6.1.3", "RFC1514-MIB|hrDiskStorageRemoveble"},
    {"1.3.6.1.2.1.25.3.6.1.4", "RFC1514-MIB|hrDiskStorageCapacity"},
    {"1.3.6.1.2.1.25.3.7", "RFC1514-MIB|hrPartitionTable"},
    {"1.3.6.1.2.1.25.3.7.1", "RFC1514-MIB|hrPartitionEntry"},
    {"1.3.6.1.2.1.25.3.7.1.1", "RFC1514-MIB|hrPartitionIndex"},
    {"1.3.6.1.2.1.25.3.7.1.2", "RFC1514-MIB|hrPartitionLabel"},
    {"1.3.6.1.2.1.25.3.7.1.3", "RFC1514-MIB|hrPartitionID"},
    {"1.3.6.1.2.1.25.3.7.1.4", "RFC1514-MIB|hrPartitionSize"},
    {"1.3.6.1.2.1.25.3.7.1.5", "RFC1514-MIB|hrPartitionFSIndex"},
    {"1.3.6.1.2.1.25.3.8", "RFC1514-MIB|vhrFSTable"},
    {"1.3.6.1.2.1.25.3.8.1", "RFC1514-MIB|hrFSEntry"},
    {"1.3.6.1.2.1.25.3.8.1.1", "RFC1514-MIB|hrFSIndex"},
    {"1.3.6.1.2.1.25.3.8.1.2", "RFC1514-MIB|hrFSMountPoint"},
    {"1.3.6.1.2.1.25.3.8.1.3", "RFC1514-MIB|hrFSRemoteMountPoint"},
    {"1.3.6.1.2.1.25.3.8.1.4", "RFC1514-MIB|hrFSType"},
    {"1.3.6.1.2.1.25.3.8.1.5", "RFC1514-MIB|hrFSAccess"},
    {"1.3.6.1.2.1.25.3.8.1.6", "RFC1514-MIB|hrFSBootable"},
    {"1.3.6.1.2.1.25.3.8.1.7", "RFC1514-MIB|hrFSStorageIndex"},
    {"1.3.6.1.2.1.25.3.8.1.8", "RFC1514-MIB|hrFSLastFullBackupDate"},
    {"1.3.6.1.2.1.25.3.8.1.9", "RFC1514-MIB|hrFSLastPartialBackupDate"},
    {"1.3.6.1.2.1.25.4.1", "RFC1514-MIB|hrSWOSIndex"},
    {"1.3.6.1.2.1.25.4.2", "RFC1514-MIB|hrSWRunTable"},
    {"1.3.6.1.2.1.25.4.2.1", "RFC1514-MIB|hrSWRunEntry"},
    {"1.3.6.1.2.1.25.4.2.1.1", "RFC1514-MIB|hrSWRunIndex"},
    {"1.3.6.1.2.1.25.4.2.1.2", "RFC1514-MIB|hrSWRunName"},
    {"1.3.6.1.2.1.25.4.2.1.3", "RFC1514-MIB|hrSWRunID"},
    {"1.3.6.1.2.1.25.4.2.1.4", "RFC1514-MIB|hrSWRunPath"},
    {"1.3.6.1.2.1.25.4.2.1.5", "RFC1514-MIB|hrSWRunParameters"},
    {"1.3.6.1.2.1.25.4.2.1.6", "RFC1514-MIB|hrSWRunType"},
    {"1.3.6.1.2.1.25.4.2.1.7", "RFC1514-MIB|hrSWRunStatus"},
    {"1.3.6.1.2.1.25.5.1", "RFC1514-MIB|hrSWRunPerfTable"},
    {"1.3.6.1.2.1.25.5.1.1", "RFC1514-MIB|hrSWRunPerfEntry"},
    {"1.3.6.1.2.1.25.5.1.1.1", "RFC1514-MIB|hrSWRunPerfCPU"},
    {"1.3.6.1.2.1.25.5.1.1.2", "RFC1514-MIB|hrSWRunPerfMem"},
    {"1.3.6.1.2.1.25.6.1", "RFC1514-MIB|hrSWInstalledLastChange"},
    {"1.3.6.1.2.1.25.6.2", "RFC1514-MIB|hrSWInstalledLastUpdateTime"},
    {"1.3.6.1.2.1.25.6.3", "RFC1514-MIB|hrSWInstalledTable"},
    {"1.3.6.1.2.1.25.6.3.1", "RFC1514-MIB|hrSWInstalledEntry"},
    {"1.3.6.1.2.1.25.6.3.1.1", "RFC1514-MIB|hrSWInstalledIndex"},
    {"1.3.6.1.2.1.25.6.3.1.2", "RFC1514-MIB|hrSWInstalledName"},
    {"1.3.6.1.2.1.25.6.3.1.3", "RFC1514-MIB|hrSWInstalledID"},
    {"1.3.6.1.2.1.25.6.3.1.4", "RFC1514-MIB|hrSWInstalledType"},
    {"1.3.6.1.2.1.25.6.3.1.5", "RFC1514-MIB|hrSWInstalledDate"},
    {"1.3.6.1.4.1.311.1.7.3", "Http Server-MIB|httpServer"},
    {"1.3.6.1.4.1.311.1.7.3.1", "Http Server-MIB|httpStatistics"},
    {"1.3.6.1.4.1.311.1.7.3.1.1", "Http Server-MIB|totalBytesSentHighWord"},
    {"1.3.6.1.4.1.311.1.7.3.1.2", "Http Server-MIB|totalBytesSentLowWord"},
    {"1.3.6.1.4.1.311.1.7.3.1.3", "Http Server-MIB|totalBytesReceivedHighWord"},
    {"1.3.6.1.4.1.311.1.7.3.1.4", "Http Server-MIB|totalBytesReceivedLowWord"},
    {"1.3.6.1.4.1.311.1.7.3.1.5", "Http Server-MIB|totalFilesSent"},
    {"1.3.6.1.4.1.311.1.7.3.1.6", "Http Server-MIB|currentAnonymousUsers"},
    {"1.3.6.1.4.1.311.1.7.3.1.7", "Http Server-MIB|currentNonAnonymousUsers"},
    {"1.3.6.1.4.1.311.1.7.3.1.8", "Http Server-MIB|totalAnonymousUsers"},
    {"1.3.6.1.4.1.311.1.7.3.1.9", "Http Server-MIB|totalNonAnonymousUsers"},
    {"1.3.6.1.4.1.311.1.7.3.1.10", "Http Server-MIB|maxAnonymousUsers"},
    {"1.3.6.1.4.1.311.1.7.3.1.11", "Http Server-MIB|maxNonAnonymousUsers"},
    {"1.3.6.1.4.1.311.1.7.3.1.12", "Http Server-MIB|currentConnections"},
    {"1.3.6.1.4.1.311.1.7.3.1.13", "Http Server-MIB|maxConnections"},
    {"1.3.6.1.4.1.311.1.7.3.1.14", "Http Server-MIB|connectionAttempts"},
    {"1.3.6.1.4.1.311.1.7.3.1.15", "Http Server-MIB|logonAttempts"},
    {"1.3.6.1.4.1.311.1.7.3.1.16", "Http Server-MIB|totalGets"},
    {"1.3.6.1.4.1.311.1.7.3.1.17", "Http Server-MIB|totalPosts"},
    {"1.3.6.1.4.1.311.1.7.3.1.18", "Http Server-MIB|totalHeads"},
    {"1.3.6.1.4.1.311.1.7.3.1.19", "Http Server-MIB|totalOthers"},
    {"1.3.6.1.4.1.311.1.7.3.1.20", "Http Server-MIB|totalCGIRequests"},
    {"1.3.6.1.4.1.311.1.7.3.1.21", "Http Server-MIB|totalBGIRequests"},
    {"1.3.6.1.4.1.311.1.7.3.1.22", "Http Server-MIB|totalNotFoundErrors"},
    {"1.3.6.1.4.1.77", "LanMgr-MIB|lanmanager"},
    {"1.3.6.1.4.1.77.1", "LanMgr-MIB|lanmgr-2"},
    {"1.3.6.1.4.1.77.1.1", "LanMgr-MIB|common"},
    {"1.3.6.1.4.1.77.1.2", "LanMgr-MIB|server"},
    {"1.3.6.1.4.1.77.1.3", "LanMgr-MIB|workstation"},
    {"1.3.6.1.4.1.77.1.4", "LanMgr-MIB|domain"},
    {"1.3.6.1.4.1.77.1.1.1", "LanMgr-MIB|comVersionMaj"},
    {"1.3.6.1.4.1.77.1.1.2", "LanMgr-MIB|comVersionMin"},
    {"1.3.6.1.4.1.77.1.1.3", "LanMgr-MIB|comType"},
    {"1.3.6.1.4.1.77.1.1.4", "LanMgr-MIB|comStatStart"},
    {"1.3.6.1.4.1.77.1.1.5", "LanMgr-MIB|comStatNumNetIOs"},
    {"1.3.6.1.4.1.77.1.1.6", "LanMgr-MIB|comStatFiNetIOs"},
    {"1.3.6.1.4.1.77.1.1.7", "LanMgr-MIB|comStatFcNetIOs"},
    {"1.3.6.1.4.1.77.1.2.1", "LanMgr-MIB|svDescription"},
    {"1.3.6.1.4.1.77.1.2.2", "LanMgr-MIB|svSvcNumber"},
    {"1.3.6.1.4.1.77.1.2.3", "LanMgr-MIB|svSvcTable"},
    {"1.3.6.1.4.1.77.1.2.3.1", "LanMgr-MIB|svSvcEntry"},
    {"1.3.6.1.4.1.77.1.2.3.1.1", "LanMgr-MIB|svSvcName"},
    {"1.3.6.1.4.1.77.1.2.3.1.2", "LanMgr-MIB|svSvcInstalledState"},
    {"1.3.6.1.4.1.77.1.2.3.1.3", "LanMgr-MIB|svSvcOperatingState"},
    {"1.3.6.1.4.1.77.1.2.3.1.4", "LanMgr-MIB|svSvcCanBeUninstalled"},
    {"1.3.6.1.4.1.77.1.2.3.1.5", "LanMgr-MIB|svSvcCanBePaused"},
    {"1.3.6.1.4.1.77.1.2.4", "LanMgr-MIB|svStatOpens"},
    {"1.3.6.1.4.1.77.1.2.5", "LanMgr-MIB|svStatDevOpens"},
    {"1.3.6.1.4.1.77.1.2.6", "LanMgr-MIB|svStatQueuedJobs"},
    {"1.3.6.1.4.1.77.1.2.7", "LanMgr-MIB|svStatSOpens"},
    {"1.3.6.1.4.1.77.1.2.8", "LanMgr-MIB|svStatErrorOuts"},
    {"1.3.6.1.4.1.77.1.2.9", "LanMgr-MIB|svStatPwErrors"},
    {"1.3.6.1.4.1.77.1.2.10", "LanMgr-MIB|svStatPermErrors"},
    {"1.3.6.1.4.1.77.1.2.11", "LanMgr-MIB|svStatSysErrors"},
    {"1.3.6.1.4.1.77.1.2.12", "LanMgr-MIB|svStatSentBytes"},
    {"1.3.6.1.4.1.77.1.2.13", "LanMgr-MIB|svStatRcvdBytes"},
    {"1.3.6.1.4.1.77.1.2.14", "LanMgr-MIB|svStatAvResponse"},
    {"1.3.6.1.4.1.77.1.2.15", "LanMgr-MIB|svSecurityMode"},
    {"1.3.6.1.4.1.77.1.2.16", "LanMgr-MIB|svUsers"},
    {"1.3.6.1.4.1.77.1.2.17", "LanMgr-MIB|svStatReqBufsNeeded"},
    {"1.3.6.1.4.1.77.1.2.18", "LanMgr-MIB|svStatBigBufsNeeded"},
    {"1.3.6.1.4.1.77.1.2.19", "LanMgr-MIB|svSessionNumber"},
    {"1.3.6.1.4.1.77.1.2.20", "LanMgr-MIB|svSessionTable"},
    {"1.3.6.1.4.1.77.1.2.20.1", "LanMgr-MIB|svSessionEntry"},
    {"1.3.6.1.4.1.77.1.2.20.1.1", "LanMgr-MIB|svSesClientName"},
    {"1.3.6.1.4.1.77.1.2.20.1.2", "LanMgr-MIB|svSesUserName"},
    {"1.3.6.1.4.1.77.1.2.20.1.4", "LanMgr-MIB|svSesNumOpens"},
    {"1.3.6.1.4.1.77.1.2.20.1.5", "LanMgr-MIB|svSesTime"},
    {"1.3.6.1.4.1.77.1.2.20.1.6", "LanMgr-MIB|svSesIdleTime"},
    {"1.3.6.1.4.1.77.1.2.20.1.7", "LanMgr-MIB|svSesClientType"},
    {"1.3.6.1.4.1.77.1.2.20.1.8", "LanMgr-MIB|svSesState"},
    {"1.3.6.1.4.1.77.1.2.21", "LanMgr-MIB|svAutoDisconnects"},
    {"1.3.6.1.4.1.77.1.2.22", "LanMgr-MIB|svDisConTime"},
    {"1.3.6.1.4.1.77.1.2.23", "LanMgr-MIB|svAuditLogSize"},
    {"1.3.6.1.4.1.77.1.2.24", "LanMgr-MIB|svUserNumber"},
    {"1.3.6.1.4.1.77.1.2.25", "LanMgr-MIB|svUserTable"},
    {"1.3.6.1.4.1.77.1.2.25.1", "LanMgr-MIB|svUserEntry"},
    {"1.3.6.1.4.1.77.1.2.25.1.1", "LanMgr-MIB|svUserName"},
    {"1.3.6.1.4.1.77.1.2.26", "LanMgr-MIB|svShareNumber"},
    {"1.3.6.1.4.1.77.1.2.27", "LanMgr-MIB|svShareTable"},
    {"1.3.6.1.4.1.77.1.2.27.1", "LanMgr-MIB|svShareEntry"},
    {"1.3.6.1.4.1.77.1.2.27.1.1", "LanMgr-MIB|svShareName"},
    {"1.3.6.1.4.1.77.1.2.27.1.2", "LanMgr-MIB|svSharePath"},
    {"1.3.6.1.4.1.77.1.2.27.1.3", "LanMgr-MIB|svShareComment"},
    {"1.3.6.1.4.1.77.1.2.28", "LanMgr-MIB|svPrintQNumber"},
    {"1.3.6.1.4.1.77.1.2.29", "LanMgr-MIB|svPrintQTable"},
    {"1.3.6.1.4.1.77.1.2.29.1", "LanMgr-MIB|svPrintQEntry"},
    {"1.3.6.1.4.1.77.1.2.29.1.1", "LanMgr-MIB|svPrintQName"},
    {"1.3.6.1.4.1.77.1.2.29.1.2", "LanMgr-MIB|svPrintQNumJobs"},
    {"1.3.6.1.4.1.77.1.3.1", "LanMgr-MIB|wkstaStatSessStarts"},
    {"1.3.6.1.4.1.77.1.3.2", "LanMgr-MIB|wkstaStatSessFails"},
    {"1.3.6.1.4.1.77.1.3.3", "LanMgr-MIB|wkstaStatUses"},
    {"1.3.6.1.4.1.77.1.3.4", "LanMgr-MIB|wkstaStatUseFails"},
    {"1.3.6.1.4.1.77.1.3.5", "LanMgr-MIB|wkstaStatAutoRecs"},
    {"1.3.6.1.4.1.77.1.3.6", "LanMgr-MIB|wkstaErrorLogSize"},
    {"1.3.6.1.4.1.77.1.3.7", "LanMgr-MIB|wkstaUseNumber"},
    {"1.3.6.1.4.1.77.1.3.8", "LanMgr-MIB|wkstaUseTable"},
    {"1.3.6.1.4.1.77.1.3.8.1", "LanMgr-MIB|wkstaUseEntry"},
    {"1.3.6.1.4.1.77.1.3.8.1.1", "LanMgr-MIB|useLocalName"},
    {"1.3.6.1.4.1.77.1.3.8.1.2", "LanMgr-MIB|useRemote"},
    {"1.3.6.1.4.1.77.1.3.8.1.3", "LanMgr-MIB|useStatus"},
    {"1.3.6.1.4.1.77.1.4.1", "LanMgr-MIB|domPrimaryDomain"},
    {"1.3.6.1.4.1.77.1.4.2", "LanMgr-MIB|domLogonDomain"},
    {"1.3.6.1.4.1.77.1.4.3", "LanMgr-MIB|domOtherDomainNumber"},
    {"1.3.6.1.4.1.77.1.4.4", "LanMgr-MIB|domOtherDomainTable"},
    {"1.3.6.1.4.1.77.1.4.4.1", "LanMgr-MIB|domOtherDomainEntry"},
    {"1.3.6.1.4.1.77.1.4.4.1.1", "LanMgr-MIB|domOtherName"},
    {"1.3.6.1.4.1.77.1.4.5", "LanMgr-MIB|domServerNumber"},
    {"1.3.6.1.4.1.77.1.4.6", "LanMgr-MIB|domServerTable"},
    {"1.3.6.1.4.1.77.1.4.6.1", "LanMgr-MIB|domServerEntry"},
    {"1.3.6.1.4.1.77.1.4.6.1.1", "LanMgr-MIB|domServerName"},
    {"1.3.6.1.4.1.77.1.4.7", "LanMgr-MIB|domLogonNumber"},
    {"1.3.6.1.4.1.77.1.4.8", "LanMgr-MIB|domLogonTable"},
    {"1.3.6.1.4.1.77.1.4.8.1", "LanMgr-MIB|domLogonEntry"},
    {"1.3.6.1.4.1.77.1.4.8.1.1", "LanMgr-MIB|domLogonUser"},
    {"1.3.6.1.4.1.77.1.4.8.1.2", "LanMgr-MIB|domLogonMachine"},
    {"1.3.6.1.2.1.4.24.1", "RFC1354-MIB|ipForwardNumber"},
    {"1.3.6.1.2.1.4.24.2", "RFC1354-MIB|ipForwardTable"},
    {"1.3.6.1.2.1.4.24.2.1", "RFC1354-MIB|ipForwardEntry"},
    {"1.3.6.1.2.1.4.24.2.1.1", "RFC1354-MIB|ipForwardDest"},
    {"1.3.6.1.2.1.4.24.2.1.2", "RFC1354-MIB|ipForwardMask"},
    {"1.3.6.1.2.1.4.24.2.1.3", "RFC1354-MIB|ipForwardPolicy"},
    {"1.3.6.1.2.1.4.24.2.1.4", "RFC1354-MIB|ipForwardNextHop"},
    {"1.3.6.1.2.1.4.24.2.1.5", "RFC1354-MIB|ipForwardIfIndex"},
    {"1.3.6.1.2.1.4.24.2.1.6", "RFC1354-MIB|ipForwardType"},
    {"1.3.6.1.2.1.4.24.2.1.7", "RFC1354-MIB|ipForwardProto"},
    {"1.3.6.1.2.1.4.24.2.1.8", "RFC1354-MIB|ipForwardAge"},
    {"1.3.6.1.2.1.4.24.2.1.9", "RFC1354-MIB|ipForwardInfo"},
    {"1.3.6.1.2.1.4.24.2.1.10", "RFC1354-MIB|ipForwardNextHopAS"},
    {"1.3.6.1.2.1.4.24.2.1.11", "RFC1354-MIB|ipForwardMetric1"},
    {"1.3.6.1.2.1.4.24.2.1.12", "RFC1354-MIB|ipForwardMetric2"},
    {"1.3.6.1.2.1.4.24.2.1.13", "RFC1354-MIB|ipForwardMetric3"},
    {"1.3.6.1.2.1.4.24.2.1.14", "RFC1354-MIB|ipForwardMetric4"},
    {"1.3.6.1.2.1.4.24.2.1.15", "RFC1354-MIB|ipForwardMetric5"},
    {"1.3.6.1.3.60.1", "IPMROUTE-MIB|ipMRouteMIBObjects"},
    {"1.3.6.1.3.60.1.1", "IPMROUTE-MIB|ipMRoute"},
    {"1.3.6.1.3.60.1.1.1", "IPMROUTE-MIB|ipMRouteEnable"},
    {"1.3.6.1.3.60.1.1.2", "IPMROUTE-MIB|ipMRouteTable"},
    {"1.3.6.1.3.60.1.1.2.1", "IPMROUTE-MIB|ipMRouteEntry"},
    {"1.3.6.1.3.60.1.1.2.1.1", "IPMROUTE-MIB|ipMRouteGroup"},
    {"1.3.6.1.3.60.1.1.2.1.2", "IPMROUTE-MIB|ipMRouteSource"},
    {"1.3.6.1.3.60.1.1.2.1.3", "IPMROUTE-MIB|ipMRouteSourceMask"},
    {"1.3.6.1.3.60.1.1.2.1.4", "IPMROUTE-MIB|ipMRouteUpstreamNeighbor"},
    {"1.3.6.1.3.60.1.1.2.1.5", "IPMROUTE-MIB|ipMRouteInIfIndex"},
    {"1.3.6.1.3.60.1.1.2.1.6", "IPMROUTE-MIB|ipMRouteUpTime"},
    {"1.3.6.1.3.60.1.1.2.1.7", "IPMROUTE-MIB|ipMRouteExpiryTime"},
    {"1.3.6.1.3.60.1.1.2.1.8", "IPMROUTE-MIB|ipMRoutePkts"},
    {"1.3.6.1.3.60.1.1.2.1.9", "IPMROUTE-MIB|ipMRouteDifferentInIfPackets"},
    {"1.3.6.1.3.60.1.1.2.1.10", "IPMROUTE-MIB|ipMRouteOctets"},
    {"1.3.6.1.3.60.1.1.2.1.11", "IPMROUTE-MIB|ipMRouteProtocol"},
    {"1.3.6.1.3.60.1.1.2.1.12", "IPMROUTE-MIB|ipMRouteRtProto"},
    {"1.3.6.1.3.60.1.1.2.1.13", "IPMROUTE-MIB|ipMRouteRtAddress"},
    {"1.3.6.1.3.60.1.1.2.1.14", "IPMROUTE-MIB|ipMRouteRtMask"},
    {"1.3.6.1.3.60.1.1.2.1.15", "IPMROUTE-MIB|ipMRouteRtType"},
    {"1.3.6.1.3.60.1.1.3", "IPMROUTE-MIB|ipMRouteNextHopTable"},
    {"1.3.6.1.3.60.1.1.3.1", "IPMROUTE-MIB|ipMRouteNextHopEntry"},
    {"1.3.6.1.3.60.1.1.3.1.1", "IPMROUTE-MIB|ipMRouteNextHopGroup"},
    {"1.3.6.1.3.60.1.1.3.1.2", "IPMROUTE-MIB|ipMRouteNextHopSource"},
    {"1.3.6.1.3.60.1.1.3.1.3", "IPMROUTE-MIB|ipMRouteNextHopSourceMask"},
    {"1.3.6.1.3.60.1.1.3.1.4", "IPMROUTE-MIB|ipMRouteNextHopIfIndex"},
    {"1.3.6.1.3.60.1.1.3.1.5", "IPMROUTE-MIB|ipMRouteNextHopAddress"},
    {"1.3.6.1.3.60.1.1.3.1.6", "IPMROUTE-MIB|ipMRouteNextHopState"},
    {"1.3.6.1.3.60.1.1.3.1.7", "IPMROUTE-MIB|ipMRouteNextHopUpTime"},
    {"1.3.6.1.3.60.1.1.3.1.8", "IPMROUTE-MIB|ipMRouteNextHopExpiryTime"},
    {"1.3.6.1.3.60.1.1.3.1.9", "IPMROUTE-MIB|ipMRouteNextHopClosestMemberHops"},
    {"1.3.6.1.3.60.1.1.3.1.10", "IPMROUTE-MIB|ipMRouteNextHopProtocol"},
    {"1.3.6.1.3.60.1.1.3.1.11", "IPMROUTE-MIB|ipMRouteNextHopPkts"},
    {"1.3.6.1.3.60.1.1.4", "IPMROUTE-MIB|ipMRouteInterfaceTable"},
    {"1.3.6.1.3.60.1.1.4.1", "IPMROUTE-MIB|ipMRouteInterfaceEntry"},
    {"1.3.6.1.3.60.1.1.4.1.1", "IPMROUTE-MIB|ipMRouteInterfaceIfIndex"},
    {"1.3.6.1.3.60.1.1.4.1.2", "IPMROUTE-MIB|ipMRouteInterfaceTtl"},
    {"1.3.6.1.3.60.1.1.4.1.3", "IPMROUTE-MIB|ipMRouteInterfaceProtocol"},
    {"1.3.6.1.3.60.1.1.4.1.4", "IPMROUTE-MIB|ipMRouteInterfaceRateLimit"},
    {"1.3.6.1.3.60.1.1.4.1.5", "IPMROUTE-MIB|ipMRouteInterfaceInMcastOctets"},
    {"1.3.6.1.3.60.1.1.4.1.6", "IPMROUTE-MIB|ipMRouteInterfaceOutMcastOctets"},
    {"1.3.6.1.3.60.1.1.4.1.7", "IPMROUTE-MIB|ipMRouteInterfaceHCInMcastOctets"},
    {"1.3.6.1.3.60.1.1.4.1.8", "IPMROUTE-MIB|ipMRouteInterfaceHCOutMcastOctets"},
    {"1.3.6.1.3.60.1.1.5", "IPMROUTE-MIB|ipMRouteBoundaryTable"},
    {"1.3.6.1.3.60.1.1.5.1", "IPMROUTE-MIB|ipMRouteBoundaryEntry"},
    {"1.3.6.1.3.60.1.1.5.1.1", "IPMROUTE-MIB|ipMRouteBoundaryIfIndex"},
    {"1.3.6.1.3.60.1.1.5.1.2", "IPMROUTE-MIB|ipMRouteBoundaryAddress"},
    {"1.3.6.1.3.60.1.1.5.1.3", "IPMROUTE-MIB|ipMRouteBoundaryAddressMask"},
    {"1.3.6.1.3.60.1.1.5.1.4", "IPMROUTE-MIB|ipMRouteBoundaryStatus"},
    {"1.3.6.1.3.60.1.1.6", "IPMROUTE-MIB|ipMRouteScopeTable"},
    {"1.3.6.1.3.60.1.1.6.1", "IPMROUTE-MIB|ipMRouteScopeEntry"},
    {"1.3.6.1.3.60.1.1.6.1.1", "IPMROUTE-MIB|ipMRouteScopeAddress"},
    {"1.3.6.1.3.60.1.1.6.1.2", "IPMROUTE-MIB|ipMRouteScopeAddressMask"},
    {"1.3.6.1.3.60.1.1.6.1.3", "IPMROUTE-MIB|ipMRouteScopeName"},
    {"1.3.6.1.3.60.1.1.6.1.4", "IPMROUTE-MIB|ipMRouteScopeStatus"},
    {"1.3.6.1.3.60.2", "IPMROUTE-MIB|ipMRouteMIBConformance"},
    {"1.3.6.1.3.60.2.1", "IPMROUTE-MIB|ipMRouteMIBCompliances"},
    {"1.3.6.1.3.60.2.2", "IPMROUTE-MIB|ipMRouteMIBGroups"},
    {"1.3.6.1.2.1.43.5.1", "Printer-MIB|prtGeneralTable"},
    {"1.3.6.1.2.1.43.5.1.1", "Printer-MIB|prtGeneralEntry"},
    {"1.3.6.1.2.1.43.5.1.1.1", "Printer-MIB|prtGeneralConfigChanges"},
    {"1.3.6.1.2.1.43.5.1.1.2", "Printer-MIB|prtGeneralCurrentLocalization"},
    {"1.3.6.1.2.1.43.5.1.1.3", "Printer-MIB|prtGeneralReset"},
    {"1.3.6.1.2.1.43.5.1.1.4", "Printer-MIB|prtGeneralCurrentOperator"},
    {"1.3.6.1.2.1.43.5.1.1.5", "Printer-MIB|prtGeneralServicePerson"},
    {"1.3.6.1.2.1.43.5.1.1.6", "Printer-MIB|prtInputDefaultIndex"},
    {"1.3.6.1.2.1.43.5.1.1.7", "Printer-MIB|prtOutputDefaultIndex"},
    {"1.3.6.1.2.1.43.5.1.1.8", "Printer-MIB|prtMarkerDefaultIndex"},
    {"1.3.6.1.2.1.43.5.1.1.9", "Printer-MIB|prtMediaPathDefaultIndex"},
    {"1.3.6.1.2.1.43.5.1.1.10", "Printer-MIB|prtConsoleLocalization"},
    {"1.3.6.1.2.1.43.5.1.1.11", "Printer-MIB|prtConsoleNumberOfDisplayLines"},
    {"1.3.6.1.2.1.43.5.1.1.12", "Printer-MIB|prtConsoleNumberOfDisplayChars"},
    {"1.3.6.1.2.1.43.5.1.1.13", "Printer-MIB|prtConsoleDisable"},
    {"1.3.6.1.2.1.43.5.1.1.14", "Printer-MIB|prtAuxiliarySheetStartupPage"},
    {"1.3.6.1.2.1.43.5.1.1.15", "Printer-MIB|prtAuxiliarySheetBannerPage"},
    {"1.3.6.1.2.1.43.5.1.1.16", "Printer-MIB|prtGeneralPrinterName"},
    {"1.3.6.1.2.1.43.5.1.1.17", "Printer-MIB|prtGeneralSerialNumber"},
    {"1.3.6.1.2.1.43.5.1.1.18", "Printer-MIB|prtAlertCriticalEvents"},
    {"1.3.6.1.2.1.43.5.1.1.19", "Printer-MIB|prtAlertAllEvents"},
    {"1.3.6.1.2.1.43.6", "Printer-MIB|prtCover"},
    {"1.3.6.1.2.1.43.6.1", "Printer-MIB|prtCoverTable"},
    {"1.3.6.1.2.1.43.6.1.1", "Printer-MIB|prtCoverEntry"},
    {"1.3.6.1.2.1.43.6.1.1.1", "Printer-MIB|prtCoverIndex"},
    {"1.3.6.1.2.1.43.6.1.1.2", "Printer-MIB|prtCoverDescription"},
    {"1.3.6.1.2.1.43.6.1.1.3", "Printer-MIB|prtCoverStatus"},
    {"1.3.6.1.2.1.43.7", "Printer-MIB|prtLocalization"},
    {"1.3.6.1.2.1.43.7.1", "Printer-MIB|prtLocalizationTable"},
    {"1.3.6.1.2.1.43.7.1.1", "Printer-MIB|prtLocalizationEntry"},
    {"1.3.6.1.2.1.43.7.1.1.1", "Printer-MIB|prtLocalizationIndex"},
    {"1.3.6.1.2.1.43.7.1.1.2", "Printer-MIB|prtLocalizationLanguage"},
    {"1.3.6.1.2.1.43.7.1.1.3", "Printer-MIB|prtLocalizationCountry"},
    {"1.3.6.1.2.1.43.7.1.1.4", "Printer-MIB|prtLocalizationCharacterSet"},
    {"1.3.6.1.2.1.43.5.2", "Printer-MIB|prtStorageRefTable"},
    {"1.3.6.1.2.1.43.5.2.1", "Printer-MIB|prtStorageRefEntry"},
    {"1.3.6.1.2.1.43.5.2.1.1", "Printer-MIB|prtStorageRefSeqNumber"},
    {"1.3.6.1.2.1.43.5.2.1.2", "Printer-MIB|prtStorageRefIndex"},
    {"1.3.6.1.2.1.43.5.3", "Printer-MIB|prtDeviceRefTable"},
    {"1.3.6.1.2.1.43.5.3.1", "Printer-MIB|prtDeviceRefEntry"},
    {"1.3.6.1.2.1.43.5.3.1.1", "Printer-MIB|prtDeviceRefSeqNumber"},
    {"1.3.6.1.2.1.43.5.3.1.2", "Printer-MIB|prtDeviceRefIndex"},
    {"1.3.6.1.2.1.43.8", "Printer-MIB|prtInput"},
    {"1.3.6.1.2.1.43.8.2", "Printer-MIB|prtInputTable"},
    {"1.3.6.1.2.1.43.8.2.1", "Printer-MIB|prtInputEntry"},
    {"1.3.6.1.2.1.43.8.2.1.1", "Printer-MIB|prtInputIndex"},
    {"1.3.6.1.2.1.43.8.2.1.2", "Printer-MIB|prtInputType"},
    {"1.3.6.1.2.1.43.8.2.1.3", "Printer-MIB|prtInputDimUnit"},
    {"1.3.6.1.2.1.43.8.2.1.4", "Printer-MIB|prtInputMediaDimFeedDirDeclared"},
    {"1.3.6.1.2.1.43.8.2.1.5", "Printer-MIB|prtInputMediaDimXFeedDirDeclared"},
    {"1.3.6.1.2.1.43.8.2.1.6", "Printer-MIB|prtInputMediaDimFeedDirChosen"},
    {"1.3.6.1.2.1.43.8.2.1.7", "Printer-MIB|prtInputMediaDimXFeedDirChosen"},
    {"1.3.6.1.2.1.43.8.2.1.8", "Printer-MIB|prtInputCapacityUnit"},
    {"1.3.6.1.2.1.43.8.2.1.9", "Printer-MIB|prtInputMaxCapacity"},
    {"1.3.6.1.2.1.43.8.2.1.10", "Printer-MIB|prtInputCurrentLevel"},
    {"1.3.6.1.2.1.43.8.2.1.11", "Printer-MIB|prtInputStatus"},
    {"1.3.6.1.2.1.43.8.2.1.12", "Printer-MIB|prtInputMediaName"},
    {"1.3.6.1.2.1.43.8.2.1.13", "Printer-MIB|prtInputName"},
    {"1.3.6.1.2.1.43.8.2.1.14", "Printer-MIB|prtInputVendorName"},
    {"1.3.6.1.2.1.43.8.2.1.15", "Printer-MIB|prtInputModel"},
    {"1.3.6.1.2.1.43.8.2.1.16", "Printer-MIB|prtInputVersion"},
    {"1.3.6.1.2.1.43.8.2.1.17", "Printer-MIB|prtInputSerialNumber"},
    {"1.3.6.1.2.1.43.8.2.1.18", "Printer-MIB|prtInputDescription"},
    {"1.3.6.1.2.1.43.8.2.1.19", "Printer-MIB|prtInputSecurity"},
    {"1.3.6.1.2.1.43.8.2.1.20", "Printer-MIB|prtInputMediaWeight"},
    {"1.3.6.1.2.1.43.8.2.1.21", "Printer-MIB|prtInputMediaType"},
    {"1.3.6.1.2.1.43.8.2.1.22", "Printer-MIB|prtInputMediaColor"},
    {"1.3.6.1.2.1.43.8.2.1.23", "Printer-MIB|prtInputMediaFormParts"},
    {"1.3.6.1.2.1.43.8.2.1.24", "Printer-MIB|prtInputMediaLoadTimeout"},
    {"1.3.6.1.2.1.43.8.2.1.25", "Printer-MIB|prtInputNextIndex"},
    {"1.3.6.1.2.1.43.9", "Printer-MIB|prtOutput"},
    {"1.3.6.1.2.1.43.9.2", "Printer-MIB|prtOutputTable"},
    {"1.3.6.1.2.1.43.9.2.1", "Printer-MIB|prtOutputEntry"},
    {"1.3.6.1.2.1.43.9.2.1.1", "Printer-MIB|prtOutputIndex"},
    {"1.3.6.1.2.1.43.9.2.1.2", "Printer-MIB|prtOutputType"},
    {"1.3.6.1.2.1.43.9.2.1.3", "Printer-MIB|prtOutputCapacityUnit"},
    {"1.3.6.1.2.1.43.9.2.1.4", "Printer-MIB|prtOutputMaxCapacity"},
    {"1.3.6.1.2.1.43.9.2.1.5", "Printer-MIB|prtOutputRemainingCapacity"},
    {"1.3.6.1.2.1.43.9.2.1.6", "Printer-MIB|prtOutputStatus"},
    {"1.3.6.1.2.1.43.9.2.1.7", "Printer-MIB|prtOutputName"},
    {"1.3.6.1.2.1.43.9.2.1.8", "Printer-MIB|prtOutputVendorName"},
    {"1.3.6.1.2.1.43.9.2.1.9", "Printer-MIB|prtOutputModel"},
    {"1.3.6.1.2.1.43.9.2.1.10", "Printer-MIB|prtOutputVersion"},
    {"1.3.6.1.2.1.43.9.2.1.11", "Printer-MIB|prtOutputSerialNumber"},
    {"1.3.6.1.2.1.43.9.2.1.12", "Printer-MIB|prtOutputDescription"},
    {"1.3.6.1.2.1.43.9.2.1.13", "Printer-MIB|prtOutputSecurity"},
    {"1.3.6.1.2.1.43.9.2.1.14", "Printer-MIB|prtOutputDimUnit"},
    {"1.3.6.1.2.1.43.9.2.1.15", "Printer-MIB|prtOutputMaxDimFeedDir"},
    {"1.3.6.1.2.1.43.9.2.1.16", "Printer-MIB|prtOutputMaxDimXFeedDir"},
    {"1.3.6.1.2.1.43.9.2.1.17", "Printer-MIB|prtOutputMinDimFeedDir"},
    {"1.3.6.1.2.1.43.9.2.1.18", "Printer-MIB|prtOutputMinDimXFeedDir"},
    {"1.3.6.1.2.1.43.9.2.1.19", "Printer-MIB|prtOutputStackingOrder"},
    {"1.3.6.1.2.1.43.9.2.1.20", "Printer-MIB|prtOutputPageDeliveryOrientation"},
    {"1.3.6.1.2.1.43.9.2.1.21", "Printer-MIB|prtOutputBursting"},
    {"1.3.6.1.2.1.43.9.2.1.22", "Printer-MIB|vprtOutputDecollating"},
    {"1.3.6.1.2.1.43.9.2.1.23", "Printer-MIB|prtOutputPageCollated"},
    {"1.3.6.1.2.1.43.9.2.1.24", "Printer-MIB|prtOutputOffsetStacking"},
    {"1.3.6.1.2.1.43.10", "Printer-MIB|prtMarker"},
    {"1.3.6.1.2.1.43.10.2", "Printer-MIB|prtMarkerTable"},
    {"1.3.6.1.2.1.43.10.2.1", "Printer-MIB|prtMarkerEntry"},
    {"1.3.6.1.2.1.43.10.2.1.1", "Printer-MIB|prtMarkerIndex"},
    {"1.3.6.1.2.1.43.10.2.1.2", "Printer-MIB|prtMarkerMarkTech"},
    {"1.3.6.1.2.1.43.10.2.1.3", "Printer-MIB|prtMarkerCounterUnit"},
    {"1.3.6.1.2.1.43.10.2.1.4", "Printer-MIB|prtMarkerLifeCount"},
    {"1.3.6.1.2.1.43.10.2.1.5", "Printer-MIB|prtMarkerPowerOnCount"},
    {"1.3.6.1.2.1.43.10.2.1.6", "Printer-MIB|prtMarkerProcessColorants"},
    {"1.3.6.1.2.1.43.10.2.1.7", "Printer-MIB|prtMarkerSpotColorants"},
    {"1.3.6.1.2.1.43.10.2.1.8", "Printer-MIB|prtMarkerAddressabilityUnit"},
    {"1.3.6.1.2.1.43.10.2.1.9", "Printer-MIB|prtMarkerAddressabilityFeedDir"},
    {"1.3.6.1.2.1.43.10.2.1.10", "Printer-MIB|prtMarkerAddressabilityXFeedDir"},
    {"1.3.6.1.2.1.43.10.2.1.11", "Printer-MIB|prtMarkerNorthMargin"},
    {"1.3.6.1.2.1.43.10.2.1.12", "Printer-MIB|prtMarkerSouthMargin"},
    {"1.3.6.1.2.1.43.10.2.1.13", "Printer-MIB|prtMarkerWestMargin"},
    {"1.3.6.1.2.1.43.10.2.1.14", "Printer-MIB|prtMarkerEastMargin"},
    {"1.3.6.1.2.1.43.10.2.1.15", "Printer-MIB|prtMarkerStatus"},
    {"1.3.6.1.2.1.43.11", "Printer-MIB|prtMarkerSupplies"},
    {"1.3.6.1.2.1.43.11.1", "Printer-MIB|prtMarkerSuppliesTable"},
    {"1.3.6.1.2.1.43.11.1.1", "Printer-MIB|prtMarkerSuppliesEntry"},
    {"1.3.6.1.2.1.43.11.1.1.1", "Printer-MIB|prtMarkerSuppliesIndex"},
    {"1.3.6.1.2.1.43.11.1.1.2", "Printer-MIB|prtMarkerSuppliesMarkerIndex"},
    {"1.3.6.1.2.1.43.11.1.1.3", "Printer-MIB|prtMarkerSuppliesColorantIndex"},
    {"1.3.6.1.2.1.43.11.1.1.4", "Printer-MIB|prtMarkerSuppliesClass"},
    {"1.3.6.1.2.1.43.11.1.1.5", "Printer-MIB|prtMarkerSuppliesType"},
    {"1.3.6.1.2.1.43.11.1.1.6", "Printer-MIB|prtMarkerSuppliesDescription"},
    {"1.3.6.1.2.1.43.11.1.1.7", "Printer-MIB|prtMarkerSuppliesSupplyUnit"},
    {"1.3.6.1.2.1.43.11.1.1.8", "Printer-MIB|prtMarkerSuppliesMaxCapacity"},
    {"1.3.6.1.2.1.43.11.1.1.9", "Printer-MIB|prtMarkerSuppliesLevel"},
    {"1.3.6.1.2.1.43.12", "Printer-MIB|prtMarkerColorant"},
    {"1.3.6.1.2.1.43.12.1", "Printer-MIB|prtMarkerColorantTable"},
    {"1.3.6.1.2.1.43.12.1.1", "Printer-MIB|prtMarkerColorantEntry"},
    {"1.3.6.1.2.1.43.12.1.1.1", "Printer-MIB|prtMarkerColorantIndex"},
    {"1.3.6.1.2.1.43.12.1.1.2", "Printer-MIB|prtMarkerColorantMarkerIndex"},
    {"1.3.6.1.2.1.43.12.1.1.3", "Printer-MIB|prtMarkerColorantRole"},
    {"1.3.6.1.2.1.43.12.1.1.4", "Printer-MIB|prtMarkerColorantValue"},
    {"1.3.6.1.2.1.43.12.1.1.5", "Printer-MIB|prtMarkerColorantTonality"},
    {"1.3.6.1.2.1.43.13", "Printer-MIB|prtMediaPath"},
    {"1.3.6.1.2.1.43.13.4", "Printer-MIB|prtMediaPathTable"},
    {"1.3.6.1.2.1.43.13.4.1", "Printer-MIB|prtMediaPathEntry"},
    {"1.3.6.1.2.1.43.13.4.1.1", "Printer-MIB|prtMediaPathIndex"},
    {"1.3.6.1.2.1.43.13.4.1.2", "Printer-MIB|prtMediaPathMaxSpeedPrintUnit"},
    {"1.3.6.1.2.1.43.13.4.1.3", "Printer-MIB|prtMediaPathMediaSizeUnit"},
    {"1.3.6.1.2.1.43.13.4.1.4", "Printer-MIB|prtMediaPathMaxSpeed"},
    {"1.3.6.1.2.1.43.13.4.1.5", "Printer-MIB|prtMediaPathMaxMediaFeedDir"},
    {"1.3.6.1.2.1.43.13.4.1.6", "Printer-MIB|prtMediaPathMaxMediaXFeedDir"},
    {"1.3.6.1.2.1.43.13.4.1.7", "Printer-MIB|prtMediaPathMinMediaFeedDir"},
    {"1.3.6.1.2.1.43.13.4.1.8", "Printer-MIB|prtMediaPathMinMediaXFeedDir"},
    {"1.3.6.1.2.1.43.13.4.1.9", "Printer-MIB|prtMediaPathType"},
    {"1.3.6.1.2.1.43.13.4.1.10", "Printer-MIB|prtMediaPathDescription"},
    {"1.3.6.1.2.1.43.13.4.1.11", "Printer-MIB|prtMediaPathStatus"},
    {"1.3.6.1.2.1.43.14", "Printer-MIB|prtChannel"},
    {"1.3.6.1.2.1.43.14.1", "Printer-MIB|prtChannelTable"},
    {"1.3.6.1.2.1.43.14.1.1", "Printer-MIB|prtChannelEntry"},
    {"1.3.6.1.2.1.43.14.1.1.1", "Printer-MIB|prtChannelIndex"},
    {"1.3.6.1.2.1.43.14.1.1.2", "Printer-MIB|prtChannelType"},
    {"1.3.6.1.2.1.43.14.1.1.3", "Printer-MIB|prtChannelProtocolVersion"},
    {"1.3.6.1.2.1.43.14.1.1.4", "Printer-MIB|prtChannelCurrentJobCntlLangIndex"},
    {"1.3.6.1.2.1.43.14.1.1.5", "Printer-MIB|prtChannelDefaultPageDescLangIndex"},
    {"1.3.6.1.2.1.43.14.1.1.6", "Printer-MIB|prtChannelState"},
    {"1.3.6.1.2.1.43.14.1.1.7", "Printer-MIB|prtChannelIfIndex"},
    {"1.3.6.1.2.1.43.14.1.1.8", "Printer-MIB|prtChannelStatus"},
    {"1.3.6.1.2.1.43.14.1.1.9", "Printer-MIB|prtChannelInformation"},
    {"1.3.6.1.2.1.43.15", "Printer-MIB|prtInterpreter"},
    {"1.3.6.1.2.1.43.15.1", "Printer-MIB|prtInterpreterTable"},
    {"1.3.6.1.2.1.43.15.1.1", "Printer-MIB|prtInterpreterEntry"},
    {"1.3.6.1.2.1.43.15.1.1.1", "Printer-MIB|prtInterpreterIndex"},
    {"1.3.6.1.2.1.43.15.1.1.2", "Printer-MIB|prtInterpreterLangFamily"},
    {"1.3.6.1.2.1.43.15.1.1.3", "Printer-MIB|prtInterpreterLangLevel"},
    {"1.3.6.1.2.1.43.15.1.1.4", "Printer-MIB|prtInterpreterLangVersion"},
    {"1.3.6.1.2.1.43.15.1.1.5", "Printer-MIB|prtInterpreterDescription"},
    {"1.3.6.1.2.1.43.15.1.1.6", "Printer-MIB|prtInterpreterVersion"},
    {"1.3.6.1.2.1.43.15.1.1.7", "Printer-MIB|prtInterpreterDefaultOrientation"},
    {"1.3.6.1.2.1.43.15.1.1.8", "Printer-MIB|prtInterpreterFeedAddressability"},
    {"1.3.6.1.2.1.43.15.1.1.9", "Printer-MIB|prtInterpreterXFeedAddressability"},
    {"1.3.6.1.2.1.43.15.1.1.10", "Printer-MIB|prtInterpreterDefaultCharSetIn"},
    {"1.3.6.1.2.1.43.15.1.1.11", "Printer-MIB|prtInterpreterDefaultCharSetOut"},
    {"1.3.6.1.2.1.43.15.1.1.12", "Printer-MIB|prtInterpreterTwoWay"},
    {"1.3.6.1.2.1.43.16", "Printer-MIB|prtConsoleDisplayBuffer"},
    {"1.3.6.1.2.1.43.16.5", "Printer-MIB|prtConsoleDisplayBufferTable"},
    {"1.3.6.1.2.1.43.16.5.1", "Printer-MIB|prtConsoleDisplayBufferEntry"},
    {"1.3.6.1.2.1.43.16.5.1.1", "Printer-MIB|prtConsoleDisplayBufferIndex"},
    {"1.3.6.1.2.1.43.16.5.1.2", "Printer-MIB|prtConsoleDisplayBufferText"},
    {"1.3.6.1.2.1.43.17", "Printer-MIB|prtConsoleLights"},
    {"1.3.6.1.2.1.43.17.6", "Printer-MIB|prtConsoleLightTable"},
    {"1.3.6.1.2.1.43.17.6.1", "Printer-MIB|prtConsoleLightEntry"},
    {"1.3.6.1.2.1.43.17.6.1.1", "Printer-MIB|prtConsoleLightIndex"},
    {"1.3.6.1.2.1.43.17.6.1.2", "Printer-MIB|prtConsoleOnTime"},
    {"1.3.6.1.2.1.43.17.6.1.3", "Printer-MIB|prtConsoleOffTime"},
    {"1.3.6.1.2.1.43.17.6.1.4", "Printer-MIB|prtConsoleColor"},
    {"1.3.6.1.2.1.43.17.6.1.5", "Printer-MIB|prtConsoleDescription"},
    {"1.3.6.1.2.1.43.18", "Printer-MIB|prtAlert"},
    {"1.3.6.1.2.1.43.18.1", "Printer-MIB|prtAlertTable"},
    {"1.3.6.1.2.1.43.18.1.1", "Printer-MIB|prtAlertEntry"},
    {"1.3.6.1.2.1.43.18.1.1.1", "Printer-MIB|prtAlertIndex"},
    {"1.3.6.1.2.1.43.18.1.1.2", "Printer-MIB|prtAlertSeverityLevel"},
    {"1.3.6.1.2.1.43.18.1.1.3", "Printer-MIB|prtAlertTrainingLevel"},
    {"1.3.6.1.2.1.43.18.1.1.4", "Printer-MIB|prtAlertGroup"},
    {"1.3.6.1.2.1.43.18.1.1.5", "Printer-MIB|prtAlertGroupIndex"},
    {"1.3.6.1.2.1.43.18.1.1.6", "Printer-MIB|prtAlertLocation"},
    {"1.3.6.1.2.1.43.18.1.1.7", "Printer-MIB|prtAlertCode"},
    {"1.3.6.1.2.1.43.18.1.1.8", "Printer-MIB|prtAlertDescription"},
    {"1.3.6.1.2.1.43.18.1.1.9", "Printer-MIB|prtAlertTime"},
    {"1.3.6.1.3.59.1.1.1.1.2", "IGMP-MIB|igmpInterfaceQueryInterval"},
    {"1.3.6.1.3.59.1.1.1.1.3", "IGMP-MIB|igmpInterfaceStatus"},
    {"1.3.6.1.3.59.1.1.1.1.4", "IGMP-MIB|igmpInterfaceVersion"},
    {"1.3.6.1.3.59.1.1.1.1.5", "IGMP-MIB|igmpInterfaceQuerier"},
    {"1.3.6.1.3.59.1.1.1.1.6", "IGMP-MIB|igmpInterfaceQueryMaxResponseTime"},
    {"1.3.6.1.3.59.1.1.1.1.9", "IGMP-MIB|igmpInterfaceVersion1QuerierTimer"},
    {"1.3.6.1.3.59.1.1.1.1.10", "IGMP-MIB|igmpInterfaceWrongVersionQueries"},
    {"1.3.6.1.3.59.1.1.1.1.11", "IGMP-MIB|igmpInterfaceJoins"},
    {"1.3.6.1.3.59.1.1.1.1.13", "IGMP-MIB|igmpInterfaceGroups"},
    {"1.3.6.1.3.59.1.1.1.1.14", "IGMP-MIB|igmpInterfaceRobustness"},
    {"1.3.6.1.3.59.1.1.1.1.15", "IGMP-MIB|igmpInterfaceLastMembQueryIntvl"},
    {"1.3.6.1.3.59.1.1.1.1.16", "IGMP-MIB|igmpInterfaceProxyIfIndex"},
    {"1.3.6.1.3.59.1.1.1.1.17", "IGMP-MIB|igmpInterfaceQuerierUpTime"},
    {"1.3.6.1.3.59.1.1.1.1.18", "IGMP-MIB|igmpInterfaceQuerierExpiryTime"},
    {"1.3.6.1.3.59.1.1.2.1.1", "IGMP-MIB|igmpCacheAddress"},
    {"1.3.6.1.3.59.1.1.2.1.2", "IGMP-MIB|igmpCacheIfIndex"},
    {"1.3.6.1.3.59.1.1.2.1.3", "IGMP-MIB|igmpCacheSelf"},
    {"1.3.6.1.3.59.1.1.2.1.4", "IGMP-MIB|igmpCacheLastReporter"},
    {"1.3.6.1.3.59.1.1.2.1.5", "IGMP-MIB|igmpCacheUpTime"},
    {"1.3.6.1.3.59.1.1.2.1.6", "IGMP-MIB|igmpCacheExpiryTime"},
    {"1.3.6.1.3.59.1.1.2.1.7", "IGMP-MIB|igmpCacheStatus"},
    {"1.3.6.1.3.59.1.1.2.1.8", "IGMP-MIB|igmpCacheVersion1HostTimer"},
    {"1.3.6.1.3.79.1", "RADIUS-AUTH-SERVER-MIB|radiusAuthentication"},
    {"1.3.6.1.3.79.1.1.1", "RADIUS-AUTH-SERVER-MIB|radiusAuthServMIBObjects"},
    {"1.3.6.1.3.79.1.1.1.1", "RADIUS-AUTH-SERVER-MIB|radiusAuthServ"},
    {"1.3.6.1.3.79.1.1.1.1.1", "RADIUS-AUTH-SERVER-MIB|radiusAuthServIdent"},
    {"1.3.6.1.3.79.1.1.1.1.2", "RADIUS-AUTH-SERVER-MIB|radiusAuthServUpTime"},
    {"1.3.6.1.3.79.1.1.1.1.3", "RADIUS-AUTH-SERVER-MIB|radiusAuthServResetTime"},
    {"1.3.6.1.3.79.1.1.1.1.4", "RADIUS-AUTH-SERVER-MIB|radiusAuthServConfigReset"},
    {"1.3.6.1.3.79.1.1.1.1.5", "RADIUS-AUTH-SERVER-MIB|radiusAuthServInvalidClientAddresses"},
    {"1.3.6.1.3.79.1.1.1.1.6.1.1", "RADIUS-AUTH-SERVER-MIB|radiusAuthClientIndex"},
    {"1.3.6.1.3.79.1.1.1.1.6.1.2", "RADIUS-AUTH-SERVER-MIB|radiusAuthClientAddress"},
    {"1.3.6.1.3.79.1.1.1.1.6.1.3", "RADIUS-AUTH-SERVER-MIB|radiusAuthClientID"},
    {"1.3.6.1.3.79.1.1.1.1.6.1.4", "RADIUS-AUTH-SERVER-MIB|radiusAuthServAccessRequests"},
    {"1.3.6.1.3.79.1.1.1.1.6.1.5", "RADIUS-AUTH-SERVER-MIB|radiusAuthServDupAccessRequests"},
    {"1.3.6.1.3.79.1.1.1.1.6.1.6", "RADIUS-AUTH-SERVER-MIB|radiusAuthServAccessAccepts"},
    {"1.3.6.1.3.79.1.1.1.1.6.1.7", "RADIUS-AUTH-SERVER-MIB|radiusAuthServAccessRejects"},
    {"1.3.6.1.3.79.1.1.1.1.6.1.8", "RADIUS-AUTH-SERVER-MIB|radiusAuthServAccessChallenges"},
    {"1.3.6.1.3.79.1.1.1.1.6.1.9", "RADIUS-AUTH-SERVER-MIB|radiusAuthServMalformedAccessRequests"},
    {"1.3.6.1.3.79.1.1.1.1.6.1.10", "RADIUS-AUTH-SERVER-MIB|radiusAuthServAuthenticationBadAuthenticators"},
    {"1.3.6.1.3.79.1.1.1.1.6.1.11", "RADIUS-AUTH-SERVER-MIB|radiusAuthServPacketsDropped"},
    {"1.3.6.1.3.79.1.1.1.1.6.1.12", "RADIUS-AUTH-SERVER-MIB|radiusAuthServUnknownType"},
    {"1.3.6.1.3.79.2", "RADIUS-ACC-CLIENT-MIB|radiusAccounting"},
    {"1.3.6.1.3.79.2.2.1", "RADIUS-ACC-CLIENT-MIB|radiusAccClientMIBObjects"},
    {"1.3.6.1.3.79.2.2.1.1", "RADIUS-ACC-CLIENT-MIB|radiusAccClient"},
    {"1.3.6.1.3.79.2.2.1.1.1", "RADIUS-ACC-CLIENT-MIB|radiusAccClientInvalidServerAddresses"},
    {"1.3.6.1.3.79.2.2.1.1.2", "RADIUS-ACC-CLIENT-MIB|radiusAccClientIdentifier"},
    {"1.3.6.1.3.79.2.2.1.1.3.1.2", "RADIUS-ACC-CLIENT-MIB|radiusAccServerAddress"},
    {"1.3.6.1.3.79.2.2.1.1.3.1.3", "RADIUS-ACC-CLIENT-MIB|radiusAccClientServerPortNumber"},
    {"1.3.6.1.3.79.2.2.1.1.3.1.4", "RADIUS-ACC-CLIENT-MIB|radiusAccClientRoundTripTime"},
    {"1.3.6.1.3.79.2.2.1.1.3.1.5", "RADIUS-ACC-CLIENT-MIB|radiusAccClientRequests"},
    {"1.3.6.1.3.79.2.2.1.1.3.1.6", "RADIUS-ACC-CLIENT-MIB|radiusAccClientRetransmissions"},
    {"1.3.6.1.3.79.2.2.1.1.3.1.7", "RADIUS-ACC-CLIENT-MIB|radiusAccClientResponses"},
    {"1.3.6.1.3.79.2.2.1.1.3.1.8", "RADIUS-ACC-CLIENT-MIB|radiusAccClientMalformedResponses"},
    {"1.3.6.1.3.79.2.2.1.1.3.1.9", "RADIUS-ACC-CLIENT-MIB|radiusAccClientBadAuthenticators"},
    {"1.3.6.1.3.79.2.2.1.1.3.1.10", "RADIUS-ACC-CLIENT-MIB|radiusAccClientPendingRequests"},
    {"1.3.6.1.3.79.2.2.1.1.3.1.11", "RADIUS-ACC-CLIENT-MIB|radiusAccClientTimeouts"},
    {"1.3.6.1.3.79.2.2.1.1.3.1.12", "RADIUS-ACC-CLIENT-MIB|radiusAccClientUnknownType"},
    {"1.3.6.1.3.79.2.2.1.1.3.1.13", "RADIUS-ACC-CLIENT-MIB|radiusAccServerGroupId"},
    {"1.3.6.1.3.79.2.2.2", "RADIUS-ACC-CLIENT-MIB|radiusAccClientMIBConformance"},
    {"1.3.6.1.3.79.2.2.2.1", "RADIUS-ACC-CLIENT-MIB|radiusAccClientMIBCompliances"},
    {"1.3.6.1.3.79.2.2.2.2", "RADIUS-ACC-CLIENT-MIB|radiusAccClientMIBGroups"},
};
// clang-format on

static_assert(std::size(KnownObjects) == 754);

// Maps a to z onto A to Z and leaves other octets alone, without the locale that toupper would
// consult. 'b' (0x62) gives 0x62 - 0x61 + 0x41 = 0x42, which is 'B'. Digits and dots, the whole
// alphabet of the built-in keys, come out unchanged.
unsigned char FoldCase(char c) {
    // As unsigned char, octet 0xE9 is 233 whether plain char is signed on the platform or not; it
    // lies above 'z' and is returned as it is.
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

// The equality that decides whether two keys are one: the same size, and the same octets after
// FoldCase. It is stricter than the hash, which clears bit 0x20 in every octet: '@' (0x40) and '`'
// (0x60) hash alike but differ here, because FoldCase changes letters alone.
bool SameKey(std::string_view a, std::string_view b) {
    // The sizes must be compared first: this form of std::equal reads as many octets from b as a
    // has, and would run past the end of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldCase(x) == FoldCase(y);
           });
}

// Reads the value under a key through the chosen access, so both lookups
// share one definition of the two modes.
template <typename ValueReader>
std::string Lookup(std::string_view oid, bool nameOnly, ValueReader readValue) {
    // The modes differ in what oid stands for. Without nameOnly it is the OID of an instance: its
    // parent is looked up and its last arc is kept. With nameOnly it is the OID of the object
    // itself, and the result is the bare descriptor without the module.
    if (!nameOnly) {
        // Only one arc is taken off. "1.3.6.1.2.1.1.1.0" has its last dot at 15, so the key is
        // "1.3.6.1.2.1.1.1". A row whose index has several arcs, such as
        // 1.3.6.1.2.1.4.20.1.1.10.0.0.1, is looked up as far as 10.0.0 and finds nothing in the
        // built-in list.
        size_t dot = oid.rfind('.');
        // Without a dot there is no parent to look under. The empty result is the same as for an
        // unknown parent, so a caller cannot tell the two apart.
        if (dot == std::string_view::npos) return {};
        std::string_view value = readValue(oid.substr(0, dot));
        if (value.empty()) return {};
        std::string result;
        // Room for the whole text in one allocation. For "1.3.6.1.2.1.1.1.0" the value
        // "RFC1213-MIB|sysDescr" has 20 octets, and oid.size() - dot is 17 - 15 = 2 for ".0", the
        // dot included.
        result.reserve(value.size() + oid.size() - dot);
        // substr(dot) begins with the dot itself, so no separator is added: the example becomes
        // "RFC1213-MIB|sysDescr.0". In this mode the module stays in front.
        result.append(value).append(oid.substr(dot));
        return result;
    }
    // The whole OID is the key here, its last arc included. 1.3.6.1.2.1.1.5 finds sysName, while
    // its instance 1.3.6.1.2.1.1.5.0 is not in the built-in list.
    std::string_view text = readValue(oid);
    // An unknown OID comes back as it was given, where the other mode gives an empty string.
    if (text.empty()) text = oid;
    size_t bar = text.find('|');
    // "RFC1213-MIB|sysName" gives "sysName". The cut is at the first bar, so a later one would
    // stay in the name. text may be a view into the list or the caller's own oid; the copy into a
    // string makes the result independent of both.
    return std::string(bar == std::string_view::npos ? text : text.substr(bar + 1));
}

// Keys that are equal without regard to letter case differ at most in bit
// 0x20 of their letters, so hashing with that bit cleared in every octet
// keeps them together; eight octets are mixed at a time.
constexpr uint64_t CaseBits = ~0x2020202020202020ull;

// Eight octets of a key as one number, bit 0x20 of each cleared: keys that are
// equal without regard to letter case differ in nothing else, so they hash
// alike.
inline uint64_t FoldedWord(const char* at) {
    uint64_t word;
    // memcpy reads from any address, which matters because the words KeyHash asks for start at
    // arbitrary octets of the key. The octets land in the byte order of the machine, so the hash
    // value may differ between machines; it is used only for the index in memory. Eight octets
    // must be readable at this address.
    std::memcpy(&word, at, 8);
    // 'a' (0x61) and 'A' (0x41) both become 0x41. The characters of an OID stay apart: '0' to '9'
    // (0x30 to 0x39) become 0x10 to 0x19, and '.' (0x2E) becomes 0x0E. Other octets that fall
    // together here merely collide, and the comparison in FindSlot tells them apart.
    return word & CaseBits;
}

// Both halves of the 128-bit product: every input bit reaches many output bits
// in one multiplication.
inline uint64_t Mix(uint64_t a, uint64_t b) {
    // One operand is widened before the multiplication; a product of two uint64_t would lose its
    // upper half. unsigned __int128 is an extension of GCC and Clang, not standard C++.
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    // With a and b both 2^32 the product is 2^64: its low half is 0 and its high half 1, so the
    // result is 1. If either operand is 0 the result is 0, whatever the other one holds.
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

// Keys are OIDs of a few dozen octets: read as up to two overlapping words
// at the end, and pairs of words before that.
inline uint64_t KeyHash(std::string_view key) {
    // Xored into the words before they are multiplied, so that a word of zeros does not by itself
    // become a zero factor and wipe out the other operand. Filling and searching the index both
    // hash through this function, so they agree on these values by construction.
    constexpr uint64_t K0 = 0xA0761D6478BD642Full, K1 = 0xE7037ED1A0B428DBull,
                       K2 = 0x8EBC6AF09C88C6E3ull;
    const char* p = key.data();
    const size_t n = key.size();
    // The size goes in from the start, because the words alone can agree for keys of different
    // size: "1.3" and "1.3" followed by a NUL octet pack to the same number below.
    uint64_t seed = K0 ^ n;
    uint64_t a = 0, b = 0;
    // FoldedWord reads eight octets at once, so a shorter key needs a path of its own.
    if (n >= 8) {
        size_t i = 0;
        // The strict bound leaves the last 1 to 16 octets for the two closing words. For n = 20
        // there is one pass, over octets 0 to 15; n = 16 makes none. Each pass takes in the seed
        // of the pass before, so the same pairs of words in another order generally give another
        // hash.
        for (; i + 16 < n; i += 16)
            seed = Mix(FoldedWord(p + i) ^ K1, FoldedWord(p + i + 8) ^ seed);
        // From 16 octets on, a and b are the last sixteen: for n = 20, octets 4 to 11 and 12 to
        // 19, which overlap what the loop read and leave none out. With 8 to 15 octets a starts at
        // 0 and b ends at n: for n = 12, octets 0 to 7 and 4 to 11. At n = 8 both are the same
        // word.
        a = FoldedWord(p + (n >= 16 ? n - 16 : 0));
        b = FoldedWord(p + n - 8);
    } else {
        // Packed one octet at a time, the first one lowest, since a read of eight would pass the
        // end of the key. "1.3.6" gives 0x362E332E31, which the mask after the loop turns into
        // 0x160E130E11. With at most seven octets the shift stays at 48 or below, and an empty key
        // leaves a at 0 without reading p.
        for (size_t i = 0; i < n; ++i)
            a |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
        // FoldedWord masks its own words; this path has to do it here, or short keys that differ
        // only in letter case would hash apart and FindSlot would miss them.
        a &= CaseBits;
    }
    // The low bits of the result choose the first slot to try, and the upper 32 bits become the
    // tag kept in the slot. For a key under eight octets b is 0, so such keys are told apart by a
    // and by the size within seed.
    return Mix(a ^ K1, b ^ seed ^ K2);
}

// Equal octets, for keys of equal size; keys are short, so word by word
// inline beats a library call.
inline bool SameOctets(const char* a, const char* b, size_t size) {
    // Letter case counts here, so false does not yet mean that the keys differ: FindSlot then asks
    // SameKey. Both addresses must have size octets to read, which is why the caller compares the
    // key sizes first.
    uint64_t x, y;
    // For fewer than eight octets the closing read at size - 8 would wrap around, as size_t is
    // unsigned, and miss the key altogether. These sizes are compared octet by octet, and size 0
    // counts as equal at once.
    if (size < 8) {
        for (size_t i = 0; i < size; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    // Stops short of the last word. For size 20 it compares octets 0 to 7 and 8 to 15, and the
    // closing read takes 12 to 19. For size 8 the loop does not run, and the closing read is the
    // whole key.
    for (size_t i = 0; i + 8 < size; i += 8) {
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return false;
    }
    // The last eight octets, overlapping the words before.
    std::memcpy(&x, a + size - 8, 8);
    std::memcpy(&y, b + size - 8, 8);
    return x == y;
}

} // namespace

namespace {

// The fixed part in front of each key and value in FEntries. The first built-in object has the
// header {0, 15, 20, 11}: row 0, a key of 15 octets, a value of 20, and the bar at 11. With an
// EntryHeaderSize of 16 its key starts at 16, its value at 31, and the next entry at 51. Neither
// text ends in a NUL, so the sizes are the only way to find where they stop.
struct TEntryHeader {
    // Leads from an entry back to its place in FRows, which SetValue needs to replace the value of
    // a key it found through the index.
    uint32_t Row;
    uint32_t KeySize;
    uint32_t ValueSize;
    uint32_t Bar; // NoBar when the value has none
};

// The header is copied by its sizeof, while the key is placed EntryHeaderSize after the start of
// the entry. A new field without a larger EntryHeaderSize would have its octets overwritten by the
// key; the assertion stops the build as soon as the struct changes size.
static_assert(sizeof(TEntryHeader) == 16);

// Marks a value that has no "|". Zero could not serve, being the position of a bar that comes
// first. FindValue turns the mark into npos, so callers do not meet it.
constexpr uint32_t NoBar = 0xFFFFFFFF;

// Copies the header out instead of pointing into the buffer. Entries follow one another without
// padding, so the second built-in one starts at offset 51, where a uint32_t is not aligned. The
// argument must be the start of an entry, not of its key.
TEntryHeader ReadEntryHeader(const char* entry) {
    TEntryHeader header;
    std::memcpy(&header, entry, sizeof header);
    return header;
}

} // namespace

// Gives the slot that holds key, or FSlots.size() when there is none; callers compare with that
// size before they use the result. hash must be KeyHash(key). The tests go from cheap to dear: the
// tag in the slot, the key size in the header, the octets as they are, and last the comparison
// without regard to case.
inline size_t TOIDList::FindSlot(std::string_view key, uint64_t hash) const {
    // Before the first SetValue there are no slots: the mask would wrap to all ones and the loop
    // would read outside the index. The 0 returned here equals the size and so means not found.
    if (FSlots.empty()) return FSlots.size();
    // Masking replaces a division only because the number of slots is a power of two: GrowIndex
    // starts with 64 and doubles. With 64 slots the mask is 63, and a hash of 200 starts at slot
    // 200 & 63 = 8.
    const size_t mask = FSlots.size() - 1;
    // The start slot comes from the low bits and the tag from the upper 32. While the index has no
    // more than 2^32 slots the two share no bit, so keys that meet in one slot will seldom have
    // the same tag as well.
    const auto tag = static_cast<uint32_t>(hash >> 32);
    // Linear probing: after the last slot the mask brings i back to 0. The loop has no bound of
    // its own. It ends because SetValue leaves at least half of the slots empty.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const TSlot& slot = FSlots[i];
        // An empty slot proves that the key is absent, since InsertIntoIndex would have used it.
        // This holds as long as no single slot is emptied again: clearing one to remove a key
        // would hide the keys that were placed behind it.
        if (slot.EntryPlusOne == 0) return FSlots.size();
        // Most slots of other keys are passed here without reading their entries in FEntries.
        if (slot.HashTag != tag) continue;
        // The slot keeps the offset plus one, so that the first entry, at offset 0, is not taken
        // for an empty slot.
        const char* entry = FEntries.data() + (slot.EntryPlusOne - 1);
        const TEntryHeader header = ReadEntryHeader(entry);
        // Must come before the comparison, because SameOctets reads key.size() octets from the
        // stored key too.
        if (header.KeySize != key.size()) continue;
        // A matching tag nearly always means the very same octets.
        const char* entryKey = entry + EntryHeaderSize;
        // A key of digits and dots is settled by the first test. SameKey matters for keys with
        // letters: "aB" has to find "Ab", and it gets this far because the hash, and with it the
        // tag, ignores case.
        if (SameOctets(entryKey, key.data(), key.size()) ||
            SameKey(std::string_view(entryKey, header.KeySize), key))
            return i;
    }
}

// Appends a copy of a row to FEntries and returns its offset. The row must already hold its final
// key and value, and the caller records the offset in FRowEntries and the index. Offsets and sizes
// are kept in 32 bits, so FEntries as a whole has to stay below 4 GiB.
uint32_t TOIDList::AddEntry(size_t row) {
    const TOIDListRow& source = FRows[row];
    const size_t offset = FEntries.size();
    // The bar is searched for once, when the entry is made, so that FindValue can hand out its
    // position without scanning the text.
    const size_t bar = source.Value.find('|');
    const TEntryHeader header{static_cast<uint32_t>(row), static_cast<uint32_t>(source.Key.size()),
                              static_cast<uint32_t>(source.Value.size()),
                              bar == std::string::npos ? NoBar : static_cast<uint32_t>(bar)};
    // This may move the whole buffer. The address is therefore taken after it, and views given out
    // earlier by Value or FindValue are no longer valid. Offsets survive the move, which pointers
    // in the index would not.
    FEntries.resize(offset + EntryHeaderSize + source.Key.size() + source.Value.size());
    char* entry = FEntries.data() + offset;
    std::memcpy(entry, &header, sizeof header);
    // The value is copied right behind the key with no gap, and FindValue counts on that when it
    // steps over KeySize octets.
    std::memcpy(entry + EntryHeaderSize, source.Key.data(), source.Key.size());
    std::memcpy(entry + EntryHeaderSize + source.Key.size(), source.Value.data(),
                source.Value.size());
    return static_cast<uint32_t>(offset);
}

// Puts an entry into the first free slot from where its hash points. It does not check whether the
// key is there already, so it is meant for keys known to be absent: after FindSlot found none, or
// while GrowIndex refills a cleared index. At least one slot must be free, or the loop would not
// end.
void TOIDList::InsertIntoIndex(uint32_t entry, uint64_t hash) {
    const size_t mask = FSlots.size() - 1;
    // The start and the step must be those of FindSlot; if one of the two changed alone, stored
    // keys would no longer be found.
    size_t i = hash & mask;
    while (FSlots[i].EntryPlusOne != 0)
        i = (i + 1) & mask;
    // An entry at offset 51 is stored as 52, which FindSlot and FindEntry undo.
    FSlots[i] = {static_cast<uint32_t>(hash >> 32), entry + 1};
}

// Makes the first 64 slots, or doubles their number, and enters every row again. Old slots cannot
// simply be copied, because the start slot depends on the mask: a hash of 200 starts at 8 among 64
// slots and at 200 & 127 = 72 among 128. FRowEntries must already hold an offset for each row.
void TOIDList::GrowIndex() {
    // assign overwrites the old slots as well as adding new ones. A TSlot{} has to count as empty,
    // which means an EntryPlusOne of 0.
    FSlots.assign(FSlots.empty() ? 64 : FSlots.size() * 2, TSlot{});
    // The hash is computed again from the key, since a slot keeps only its upper half. Going by
    // FRowEntries enters the current entry of each row and leaves out those that SetValue has
    // replaced.
    for (size_t row = 0; row < FRows.size(); ++row)
        InsertIntoIndex(FRowEntries[row], KeyHash(FRows[row].Key));
}

// Adds a key, or replaces the value of one that is equal without regard to case. The four
// containers change together: FRowEntries has one offset for each row of FRows, and each row has
// one slot. A replaced row keeps its place and the spelling of its first key: after "Ab" and then
// "aB" the key is still "Ab", with the second value.
void TOIDList::SetValue(std::string_view key, std::string_view value) {
    const uint64_t hash = KeyHash(key);
    // On an empty list FindSlot returns 0 and the size is 0 too, so the test fails and the first
    // key is added below.
    if (size_t slot = FindSlot(key, hash); slot < FSlots.size()) {
        // The old entry stays behind unused; replacing happens only while
        // the list is built.
        const uint32_t row = ReadEntryHeader(FEntries.data() + FSlots[slot].EntryPlusOne - 1).Row;
        // The row comes first, because AddEntry copies from it. The entry is written anew and not
        // changed in place, as the new value may be longer and other entries follow directly
        // behind the old one.
        FRows[row].Value = value;
        // GrowIndex goes by this offset. Left at the old entry, it would bring the former value
        // back at the next growth.
        FRowEntries[row] = AddEntry(row);
        // Only the offset changes: keys that are equal but for case have the same hash, so the tag
        // and the position of the slot remain right.
        FSlots[slot].EntryPlusOne = FRowEntries[row] + 1;
        return;
    }
    // Key and value are copied into strings of the row, so the caller's views need not outlive the
    // call.
    FRows.push_back({std::string(key), std::string(value)});
    // The new row is the last one, so its number is the size less one. Pushing to both containers
    // in step keeps FRowEntries[i] the offset of FRows[i].
    FRowEntries.push_back(AddEntry(FRows.size() - 1));
    // Keeps the index at most half full. The first row finds no slots and makes 64; the 33rd gives
    // 66 > 64 and doubles them to 128; with 754 rows there are 2048. GrowIndex enters the new row
    // along with the others, so it must not be inserted a second time, which would give one key
    // two slots.
    if (FRows.size() * 2 > FSlots.size())
        GrowIndex();
    else
        InsertIntoIndex(FRowEntries.back(), hash);
}

// The address of the packed entry for a key, or nullptr when the key is absent. It points into
// FEntries, so it must not be kept across a SetValue, which may move that buffer.
const char* TOIDList::FindEntry(std::string_view key) const {
    const size_t slot = FindSlot(key, KeyHash(key));
    // The comparison with the size also covers a list with no slots, where both sides are 0.
    return slot == FSlots.size() ? nullptr : FEntries.data() + (FSlots[slot].EntryPlusOne - 1);
}

// The text without the position of its bar. Lookup reads an empty text as "no such key", so a key
// stored with an empty value would behave there like a missing one.
std::string_view TOIDList::Value(std::string_view key) const {
    return FindValue(key).Text();
}

// Takes the value and the position of its first bar from a single entry, with no search in the
// text. For 1.3.6.1.2.1.1.1 the text is "RFC1213-MIB|sysDescr" and the bar is at 11: the module is
// the first 11 octets, and the descriptor starts at 12. A missing key gives a default
// TOIDListValue.
TOIDListValue TOIDList::FindValue(std::string_view key) const {
    const char* entry = FindEntry(key);
    if (entry == nullptr) return {};
    const TEntryHeader header = ReadEntryHeader(entry);
    // The view has to carry its size, because the octets after it are the header of the next entry
    // and not a NUL. The 32-bit mark is turned into npos here, the value that string_view searches
    // use for "not found".
    return {{entry + EntryHeaderSize + header.KeySize, header.ValueSize},
            header.Bar == NoBar ? std::string_view::npos : size_t{header.Bar}};
}

// Compares the key with one row after another and uses neither the hash nor the index nor the
// packed entries, so its cost grows with the number of rows. SetValue keeps keys unique without
// regard to case, so at most one row can match. The view points into the row's own string, which a
// later SetValue may replace or move.
std::string_view TOIDList::ValueByScan(std::string_view key) const {
    for (const TOIDListRow& row : FRows)
        if (SameKey(row.Key, key)) return row.Value;
    return {};
}

// Builds a new list on each call, with rows in the order of the table, and the index grows from 64
// slots to 2048 on the way. If a key stood in the table twice, the later value would win, in the
// row of the earlier one.
TOIDList BuildOIDList() {
    TOIDList list;
    for (const TKnownObject& object : KnownObjects)
        list.SetValue(object.Key, object.Value);
    return list;
}

// Looks up through the index. "1.3.6.1.2.1.2.2.1.3.7" gives "RFC1213-MIB|ifType.7", and
// "1.3.6.1.2.1.2.2.1.3" with nameOnly gives "ifType". The lambda may hold the list by reference,
// since Lookup has finished with it and copied its result when this returns.
std::string LookupOID(std::string_view oid, const TOIDList& list, bool nameOnly) {
    return Lookup(oid, nameOnly, [&list](std::string_view key) { return list.Value(key); });
}

// The same two modes through the walk over the rows. As Lookup shapes the answer in both
// functions, they should agree for any list and OID, and a difference would point to the hash, the
// index or the packed entries.
std::string LookupOIDByScan(std::string_view oid, const TOIDList& list, bool nameOnly) {
    return Lookup(oid, nameOnly, [&list](std::string_view key) { return list.ValueByScan(key); });
}
