// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How Get, Walk, the Table View and Watch ask, as the settings file keeps it,
// in a section of the root that earlier versions of the program do not read:
//
//   <QueryOptions><Wait>10</Wait><Retries>2</Retries><BulkSize>Automatic</BulkSize></QueryOptions>
//
// Wait is the wait for each reply in seconds, Retries how often a request
// without answer is sent again, BulkSize the objects each GetBulkRequest asks
// for: "Automatic" or a fixed count. The file is outside input: a value that
// is not a whole number in its range is refused and its default kept.

#include <QDomDocument>
#include <cstdint>

struct TStoredQueryOptions {
    static constexpr int32_t MinWait = 1, MaxWait = 60; // seconds
    static constexpr int32_t MaxRetries = 5;
    static constexpr int32_t Automatic = 0; // the bulk size that follows the agent
    static constexpr int32_t MaxBulkSize = 500;

    int32_t WaitSeconds = 5;
    int32_t Retries = 0;
    int32_t BulkSize = Automatic; // or 1 to MaxBulkSize

    bool operator==(const TStoredQueryOptions&) const = default;
    bool IsDefault() const { return *this == TStoredQueryOptions{}; }
};

extern const char* const QueryOptionsName;

QDomElement QueryOptionsElement(QDomDocument& document, const TStoredQueryOptions& options);
// The defaults for a missing section, and for each value missing or refused.
TStoredQueryOptions ReadQueryOptions(const QDomElement& section);
