#pragma once
// Runs a command's exchanges with the agent on one thread of its own, so the
// window goes on painting while a reply is awaited, yet takes no input, as if
// it were blocked. One worker serves every exchange of a command: a Walk of a
// large agent would otherwise start a thread per object.

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class QEventLoop;

class TExchangeWorker {
public:
    explicit TExchangeWorker(std::function<bool()> exchange);
    ~TExchangeWorker();
    TExchangeWorker(const TExchangeWorker&) = delete;
    TExchangeWorker& operator=(const TExchangeWorker&) = delete;

    // Runs one exchange and gives its answer, or rethrows its failure. The
    // calling thread touches nothing the exchange uses until it returns.
    bool Run();

private:
    void Serve();

    std::function<bool()> FExchange;
    std::mutex FLock;
    std::condition_variable FChanged;
    bool FRequested = false;
    bool FDone = false;
    bool FStopping = false;
    bool FAnswered = false;
    std::exception_ptr FFailure;
    QEventLoop* FWaitingLoop = nullptr;
    std::thread FThread;
};
