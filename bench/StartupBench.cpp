// Start-up to the main window shown, offscreen: the real TForm1 (its OID list
// built and the settings file loaded when it is first shown) beside a bare
// QMainWindow, each created and shown until its window is exposed.
//   startup/...          in this process, with the application object already
//                        made: the window's own cost;
//   startup_process/...  a new process each time (this program, started with
//                        --show-window=tolvane or =bare), as main() would: Qt
//                        loaded, the application made, the window shown.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QWindow>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "app/Application.h"
#include "app/Unit1.h"

namespace {

const char* SelfPath = nullptr;

// Processes events until the window is on screen, for a bounded time.
bool WaitUntilShown(QWidget& window, const std::function<bool()>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents();
        if (window.windowHandle() && window.windowHandle()->isExposed() && ready()) return true;
    }
    return false;
}

std::unique_ptr<QWidget> ShowWindow(bool tolvane) {
    if (tolvane) {
        auto form = std::make_unique<TForm1>();
        form->ShowFailureMessage = [](const QString& text) { FailCheck(text.toStdString()); };
        form->show();
        TForm1* shown = form.get();
        if (!WaitUntilShown(*form, [shown] { return shown->OIDList() != nullptr; }))
            FailCheck("the main window was not shown");
        if (shown->OIDList()->Count() != 754) FailCheck("the OID list is not complete");
        return form;
    }
    auto window = std::make_unique<QMainWindow>();
    window->show();
    if (!WaitUntilShown(*window, [] { return true; })) FailCheck("the bare window was not shown");
    return window;
}

void BM_StartupInProcess(benchmark::State& state, bool tolvane) {
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::unique_ptr<QWidget> window = ShowWindow(tolvane);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        window.reset();
        QApplication::processEvents();
    }
}

void BM_StartupProcess(benchmark::State& state, bool tolvane) {
    const std::string option = std::string("--show-window=") + (tolvane ? "tolvane" : "bare");
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child < 0) FailCheck("cannot start a process");
        if (child == 0) {
            execl(SelfPath, SelfPath, option.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the started process failed");
    }
}

// The started process: what main() does, up to the window shown.
int ShowAndQuit(int argc, char** argv, bool tolvane) {
    QApplication application(argc, argv);
    if (tolvane) InitializeApplication(application);
    std::unique_ptr<QWidget> window = ShowWindow(tolvane);
    // Leaving at once: tearing the window down is not part of start-up.
    std::fflush(stdout);
    _exit(0);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    SelfPath = argv[0];
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--show-window=tolvane") == 0) return ShowAndQuit(argc, argv, true);
        if (std::strcmp(argv[i], "--show-window=bare") == 0) return ShowAndQuit(argc, argv, false);
    }
    QApplication application(argc, argv);
    InitializeApplication(application);

    const auto configure = [](benchmark::internal::Benchmark* b) {
        b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
    };
    configure(benchmark::RegisterBenchmark("startup/tolvane", BM_StartupInProcess, true));
    configure(benchmark::RegisterBenchmark("startup/bare", BM_StartupInProcess, false));
    configure(benchmark::RegisterBenchmark("startup_process/tolvane", BM_StartupProcess, true));
    configure(benchmark::RegisterBenchmark("startup_process/bare", BM_StartupProcess, false));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
