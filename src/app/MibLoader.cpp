// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MibLoader.h"

#include "app/MibTreeModel.h"
#include "mib/LoadedObjectSource.h"

#include <QMetaObject>
#include <algorithm>
#include <filesystem>
#include <set>
#include <thread>

namespace {

// Runs MIB loads on a detached thread and returns each result to the loader's own thread. Load
// merges the default folders with the user's paths and either starts a thread or leaves the paths
// waiting; Finished then starts the waiting load and emits Loaded. The running and pending fields
// are touched only on the loader's side, so they need no lock. The thread works on copies and
// shares just the handoff, whose mutex guards the pointer back to the loader.
std::string Grouped(size_t number) {
    std::string digits = std::to_string(number);
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
    return digits;
}

// Runs on the load's thread. Having no paths is no error even without a parser: the result is then
// empty, which tells the receiver to use the built-in list.
TMibLoadResult LoadNow(const TMibLoadPlaces& places, const std::vector<std::string>& paths) {
    TMibLoadResult result;
    if (places.Parser.empty() && !paths.empty()) {
        result.Error = "the MIB parser is not installed";
        return result;
    }
    // Nothing to read: the built-in list alone, as ever.
    if (paths.empty()) return result;
    const std::string cache = places.CacheFolder.empty() ? MibCacheFolder() : places.CacheFolder;
    std::error_code ignored; // a folder that cannot be made fails the load, which says so
    std::filesystem::create_directories(cache, ignored);
    TMibLoad load = LoadMibCatalog(places.Parser, cache, paths, places.Limits);
    // A failed parse may hand back an older cached catalog: the window keeps
    // the one it has instead.
    result.Error = std::move(load.Error);
    if (!result.Error.empty() || !load.Catalog) return result;
    auto modules = std::make_shared<const TLoadedModules>(std::move(*load.Catalog));
    result.Catalog = CatalogWithModules(modules);
    result.Tree = std::make_shared<const TMibTreeIndex>(BuildMibTreeIndex(*modules));
    // Moved last, because the catalog and the tree above are both built from it.
    result.Modules = std::move(modules);
    return result;
}

} // namespace

TMibLoader::TMibLoader(TMibLoadPlaces places, QObject* parent)
    : QObject(parent), FPlaces(std::move(places)), FHandoff(std::make_shared<THandoff>()) {
    qRegisterMetaType<TMibLoadResult>();
    FHandoff->Owner = this;
}

// The lock waits out a thread that is just posting its result. Any later one finds a null Owner
// and drops its result; the shared handoff outlives the loader for that.
TMibLoader::~TMibLoader() {
    const std::lock_guard hold(FHandoff->Lock);
    FHandoff->Owner = nullptr;
}

void TMibLoader::Load(std::vector<std::string> userPaths) {
    std::vector<std::string> paths = FPlaces.DefaultFolders;
    paths.insert(paths.end(), userPaths.begin(), userPaths.end());
    // There is one waiting place, and a newer request overwrites it: if B and then C are asked for
    // while A runs, only C follows A.
    if (FRunning) {
        FPending = true;
        FPendingPaths = std::move(paths);
        return;
    }
    StartThread(std::move(paths));
}

void TMibLoader::StartThread(std::vector<std::string> paths) {
    FRunning = true;
    // The places are copied, so a change made through Places() counts from the next thread
    // started.
    std::thread([handoff = FHandoff, places = FPlaces, paths = std::move(paths)] {
        TMibLoadResult result;
        try {
            result = LoadNow(places, paths);
        } catch (const std::exception& failure) {
            result = {};
            result.Error = failure.what();
        }
        // Posted while the loader cannot go away; one that goes away before
        // the event is delivered takes the event with it.
        const std::lock_guard hold(handoff->Lock);
        if (TMibLoader* owner = handoff->Owner)
            QMetaObject::invokeMethod(owner, [owner, result] { owner->Finished(result); }, Qt::QueuedConnection);
    }).detach();
}

// The waiting load starts before Loaded is emitted, so Loading() can still be true in a receiver,
// and a Load called from there queues up. The result of the overtaken load is delivered as well.
void TMibLoader::Finished(const TMibLoadResult& result) {
    FRunning = false;
    if (FPending) {
        FPending = false;
        StartThread(std::move(FPendingPaths));
    }
    emit Loaded(result);
}

std::string MibLoadedText(const TLoadedModules& modules) {
    const TMibCatalog& catalog = modules.Catalog();
    const size_t moduleCount = static_cast<size_t>(
        std::count_if(catalog.Modules.begin(), catalog.Modules.end(), [](const auto& m) { return !m.empty(); }));
    // A set, so a file counts once: five problems spread over two files give "2 with problems".
    // The views point into the catalog, which outlives this call.
    std::set<std::string_view> files;
    for (const TMibProblem& problem : catalog.Problems) files.insert(problem.File);
    std::string text = "Loaded " + Grouped(moduleCount) + " MIB modules, " + Grouped(catalog.Objects.size()) +
                       " objects";
    if (!files.empty()) text += "; " + Grouped(files.size()) + " with problems";
    return text;
}
