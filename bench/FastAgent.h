// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fast agent of the benchmarks' own: answers GetNext and GetBulk under a
// base OID with the next of a number of objects, one a reply, from a thread
// on the given address, port 161, inside the benchmark's network namespace.
// Past the last object a version 1 request gets noSuchName, a version 2c one
// the object after the subtree.

#include <atomic>
#include <string>
#include <thread>

class TFastAgent {
public:
    // valueSize 0: each value is "object number N"; otherwise N's text
    // padded with letters to that many octets.
    TFastAgent(const char* host, std::string base, unsigned objectCount, size_t valueSize = 0);
    ~TFastAgent();
    TFastAgent(const TFastAgent&) = delete;
    TFastAgent& operator=(const TFastAgent&) = delete;

private:
    void Serve();
    std::string Answer(const std::string& request) const;

    std::string FBase;
    unsigned FObjectCount;
    size_t FValueSize;
    int FSocket = -1;
    std::atomic<bool> FRunning{true};
    std::thread FThread;
};
