// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The saved watch lists in the settings file, a section of the root that
// earlier versions of the program do not read:
//
//   <WatchLists><List Name="edge" Host="10.0.0.1" Version="2c" Interval="5">
//   <Object Name="ifHCInOctets.2" Oid="1.3.6.1.2.1.31.1.1.1.6.2" Type="Counter64"
//   Units="octets" Discontinuity="1.3.6.1.2.1.31.1.1.1.19.2"
//   Speed="1.3.6.1.2.1.31.1.1.1.15.2" SpeedScale="1000000"/></List></WatchLists>
//
// The community is never stored: it is a credential, and a list reopened
// takes it from the query panel's history of that host. Names are keys: the
// close-time merge matches lists by Name.
//
// The file is outside input. A list whose own attributes are bad (no name or
// host, an unknown version, an interval outside 1..3600) is left out, and so
// is a bad object (an OID that is no OID, an unknown type, a speed scale
// other than 1 or 1,000,000); the rest is read.

#include "io/WatchList.h"

#include <QDomDocument>
#include <vector>

// At most so many lists, and objects in a list, are read; a file with more
// is no file this program wrote.
constexpr size_t MaxWatchLists = 1000;
constexpr size_t MaxWatchObjects = 10000;

extern const char* const WatchListsName;

// The section for the lists, in their order; a later list of a name already
// written is left out.
QDomElement WatchListsElement(QDomDocument& document, const std::vector<TWatchList>& lists);

// The lists a section holds, their communities empty.
std::vector<TWatchList> ReadWatchLists(const QDomElement& section);
