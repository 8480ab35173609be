#include "app/ExchangeWorker.h"

#include <QEventLoop>
#include <QMetaObject>
#include <chrono>

namespace {

// A local agent answers well within this; waiting for it without the event
// loop saves the loop's cost on every object of a long Walk, and a pause this
// short is not seen on screen.
constexpr std::chrono::milliseconds QuickReply{15};

} // namespace

TExchangeWorker::TExchangeWorker(std::function<bool()> exchange)
    : FExchange(std::move(exchange)), FThread([this] { Serve(); }) {}

TExchangeWorker::~TExchangeWorker() {
    {
        std::lock_guard<std::mutex> lock(FLock);
        FStopping = true;
    }
    FChanged.notify_all();
    FThread.join();
}

void TExchangeWorker::Serve() {
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
        FChanged.wait(lock, [this] { return FRequested || FStopping; });
        if (FStopping) return;
        FRequested = false;
        lock.unlock();
        bool answered = false;
        std::exception_ptr failure;
        try {
            answered = FExchange();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        FAnswered = answered;
        FFailure = failure;
        FDone = true;
        if (FWaitingLoop)
            QMetaObject::invokeMethod(FWaitingLoop, &QEventLoop::quit, Qt::QueuedConnection);
        FChanged.notify_all();
    }
}

bool TExchangeWorker::Run() {
    std::unique_lock<std::mutex> lock(FLock);
    FDone = false;
    FFailure = nullptr;
    FRequested = true;
    FChanged.notify_all();
    if (!FChanged.wait_for(lock, QuickReply, [this] { return FDone; })) {
        // A slow agent: paint while waiting, but keep user input queued until
        // the command ends.
        QEventLoop loop;
        FWaitingLoop = &loop;
        lock.unlock();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        lock.lock();
        FWaitingLoop = nullptr;
        FChanged.wait(lock, [this] { return FDone; });
    }
    if (FFailure) std::rethrow_exception(FFailure);
    return FAnswered;
}
