// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loads the MIB catalog on a thread of its own, so the window never waits on
// the parser process or a large catalog file, and hands the result back by a
// queued signal. One load runs at a time; a load asked for meanwhile runs
// when it ends, with the paths of that moment.

#include "mib/MibParserRunner.h"

#include <QObject>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TLoadedModules;
class TObjectCatalog;
struct TMibTreeIndex;

struct TMibLoadResult {
    std::shared_ptr<const TLoadedModules> Modules; // null when there is no new catalog
    std::shared_ptr<const TObjectCatalog> Catalog; // the built-in list with the modules behind it
    std::shared_ptr<const TMibTreeIndex> Tree;     // the modules' tree, for the MIB tree pane
    std::string Error;                             // empty when none
};
Q_DECLARE_METATYPE(TMibLoadResult)

// Where the loader looks: tests point it at their own parser, folders and cache.
struct TMibLoadPlaces {
    std::string Parser;
    std::string CacheFolder; // empty: MibCacheFolder()
    std::vector<std::string> DefaultFolders;
    TMibParserLimits Limits;
};

class TMibLoader : public QObject {
    Q_OBJECT

public:
    TMibLoader(TMibLoadPlaces places, QObject* parent);
    ~TMibLoader() override;

    TMibLoadPlaces& Places() { return FPlaces; }
    // Loads the default folders followed by the user's paths.
    void Load(std::vector<std::string> userPaths);
    bool Loading() const { return FRunning; }

signals:
    void Loaded(const TMibLoadResult& result);

private:
    void Finished(const TMibLoadResult& result);
    void StartThread(std::vector<std::string> paths);

    // What a load's thread hands its result to: the loader while it lives.
    // A loader that goes away leaves the thread to end on its own, so a
    // window closes without waiting on a parse.
    struct THandoff {
        std::mutex Lock;
        TMibLoader* Owner = nullptr;
    };

    TMibLoadPlaces FPlaces;
    std::shared_ptr<THandoff> FHandoff;
    bool FRunning = false;
    bool FPending = false;
    std::vector<std::string> FPendingPaths;
};

// "Loaded 1,204 MIB modules, 152,310 objects; 3 with problems"
std::string MibLoadedText(const TLoadedModules& modules);
