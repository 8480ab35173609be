// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a command's worker thread hands to the GUI thread (rows, the newest
// progress, the outcome), waiting under a lock until the GUI thread takes it.
// A call to take it is posted to the receiver's thread when a batch is due
// (every interval, when enough rows wait, or at the end) and never while one
// is on its way, so that a fast agent cannot flood the event queue.
//
//   TWorkerNews<TNews> news(command, interval, [&] { TakeNews(); });
//   news.Put([&](TNews& n) { n.Progress = p; return false; });   // worker
//   TNews taken = news.Take();                                   // GUI thread

#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <functional>
#include <mutex>
#include <utility>

template <class TNews>
class TWorkerNews {
public:
    // receiver outlives every worker that puts news here; take runs on its
    // thread.
    TWorkerNews(QObject& receiver, std::chrono::milliseconds interval, std::function<void()> take)
        : FReceiver(receiver), FInterval(interval), FTake(std::move(take)) {}

    // On the worker: change (TNews&) -> bool edits the waiting news under the
    // lock and says whether that much waits that the batch is due now; last:
    // the worker is done.
    template <class TChange>
    void Put(TChange&& change, bool last = false) {
        bool post = false;
        {
            const std::lock_guard lock(FLock);
            const bool full = change(FNews);
            const auto now = std::chrono::steady_clock::now();
            if ((last || full || now - FLastPost >= FInterval) && !FPosted) {
                FPosted = true;
                FLastPost = now;
                post = true;
            }
        }
        if (post) QMetaObject::invokeMethod(&FReceiver, FTake, Qt::QueuedConnection);
    }

    // On the receiver's thread: everything that waits, leaving nothing.
    TNews Take() {
        const std::lock_guard lock(FLock);
        FPosted = false;
        return std::exchange(FNews, TNews{});
    }

private:
    QObject& FReceiver;
    const std::chrono::milliseconds FInterval;
    const std::function<void()> FTake;
    std::mutex FLock;
    TNews FNews;
    bool FPosted = false; // a call to take is on its way
    std::chrono::steady_clock::time_point FLastPost{};
};
