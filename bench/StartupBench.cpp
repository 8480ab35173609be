// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up to the main window's first paint, offscreen: the real TMainWindow (its
// OID list built and the settings file loaded when it is first shown) beside
// a bare QMainWindow, each created and shown until it or one of its widgets
// has been painted.
//   startup/...          in this process, with the application object already
//                        made: the window's own cost;
//   startup_process/...  a new process each time (this program, started with
//                        --show-window=tolvane, =bare or =label), as main()
//                        would: Qt loaded, the application made, the window
//                        painted. "label" is a main window showing one line of
//                        text: it tells the cost of the font set-up that any
//                        window with text pays from what the window adds.
//   startup_process/tolvane_mibs  the same with the 1,000 generated MIB
//                        modules configured (MIBDIRS) and their catalog
//                        cached, as at every start after the first: the
//                        window paints before it reads them.

#include "BenchDesktop.h"
#include "BenchSupport.h"
#include "app/Application.h"
#include "app/MibFeature.h"
#include "mib/MibParserRunner.h"
#include "mib/MibSources.h"
#include "WindowParts.h"

#include <QAction>
#include <QComboBox>
#include <QTreeView>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* SelfPath = nullptr;

// Notes the first paint event that reaches the window or any widget in it.
class TPaintWatch : public QObject {
public:
    explicit TPaintWatch(QWidget& window) : FWindow(window) {
        QApplication::instance()->installEventFilter(this);
    }
    ~TPaintWatch() override { QApplication::instance()->removeEventFilter(this); }
    bool Painted() const { return FPainted; }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Paint && receiver->isWidgetType() &&
            static_cast<QWidget*>(receiver)->window() == &FWindow)
            FPainted = true;
        return false;
    }

private:
    QWidget& FWindow;
    bool FPainted = false;
};

// Shows the window and processes events until it has been painted (the paint
// is over once processEvents returns), for a bounded time.
bool ShowUntilPainted(QWidget& window, const std::function<bool()>& ready) {
    TPaintWatch watch(window);
    window.show();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents();
        if (watch.Painted() && ready()) return true;
    }
    return false;
}

enum class TWindowKind { Tolvane, Bare, Label, TolvaneMibs };

// MIBDIRS and XDG_CACHE_HOME of a start with the corpus configured, its
// catalog cached by a load made before the runs.
std::string CorpusFolders, CorpusCache;

void PrepareMibCorpus() {
    namespace fs = std::filesystem;
    const std::string scratch =
        DirectoryFromEnvironment("TOLVANE_BENCH_SCRATCH", fs::temp_directory_path()) + "/startup-mibs";
    for (const std::string& folder : MibCorpusFolders(scratch, TOLVANE_SOURCE_DIR))
        CorpusFolders += (CorpusFolders.empty() ? "" : ":") + folder;
    CorpusCache = scratch + "/cache";
    fs::create_directories(CorpusCache + "/tolvane");
    const TMibLoad load = LoadMibCatalog(TOLVANE_MIB_PARSER, CorpusCache + "/tolvane",
                                         DefaultMibFolders(std::getenv("HOME"), CorpusFolders.c_str()));
    if (!load.Catalog || load.Catalog->Objects.size() < 100000) FailCheck("the corpus did not load: " + load.Error);
}

std::unique_ptr<QWidget> ShowWindow(TWindowKind kind) {
    if (kind == TWindowKind::Tolvane || kind == TWindowKind::TolvaneMibs) {
        auto form = std::make_unique<TMainWindow>();
        form->Mib().Places().Parser = TOLVANE_MIB_PARSER;
        form->SetDesktop(std::make_unique<TBenchDesktop>([](const std::string& text) { FailCheck(text); }));
        TMainWindow* shown = form.get();
        if (!ShowUntilPainted(*form, [shown] { return shown->Catalog() != nullptr; }))
            FailCheck("the main window was not painted");
        if (shown->Catalog()->OIDOf("radiusAccClientMIBGroups") != "1.3.6.1.3.79.2.2.2.2")
            FailCheck("the OID list is not complete");
        return form;
    }
    auto window = std::make_unique<QMainWindow>();
    if (kind == TWindowKind::Label) window->setCentralWidget(new QLabel("Tolvane", window.get()));
    if (!ShowUntilPainted(*window, [] { return true; }))
        FailCheck("the bare window was not painted");
    return window;
}

void BM_StartupInProcess(benchmark::State& state, TWindowKind kind) {
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::unique_ptr<QWidget> window = ShowWindow(kind);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        window.reset();
        QApplication::processEvents();
    }
}

const char* const KindNames[] = {"tolvane", "bare", "label", "tolvane_mibs"};

void BM_StartupProcess(benchmark::State& state, TWindowKind kind) {
    const std::string option = std::string("--show-window=") + KindNames[static_cast<int>(kind)];
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child < 0) FailCheck("cannot start a process");
        if (child == 0) {
            if (kind == TWindowKind::TolvaneMibs) {
                setenv("MIBDIRS", CorpusFolders.c_str(), 1);
                setenv("XDG_CACHE_HOME", CorpusCache.c_str(), 1);
            }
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

// The started process: what main() does, up to the window's first paint.
int ShowAndQuit(int argc, char** argv, TWindowKind kind) {
    QApplication application(argc, argv);
    if (kind != TWindowKind::Bare && kind != TWindowKind::Label) InitializeApplication(application);
    std::unique_ptr<QWidget> window = ShowWindow(kind);
    // Leaving at once: tearing the window down is not part of start-up.
    std::fflush(stdout);
    _exit(0);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    SelfPath = argv[0];
    for (int i = 1; i < argc; ++i)
        for (int kind = 0; kind < 4; ++kind)
            if (argv[i] == std::string("--show-window=") + KindNames[kind])
                return ShowAndQuit(argc, argv, static_cast<TWindowKind>(kind));
    QApplication application(argc, argv);
    InitializeApplication(application);

    const auto configure = [](benchmark::internal::Benchmark* b) {
        b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
    };
    configure(
        benchmark::RegisterBenchmark("startup/tolvane", BM_StartupInProcess, TWindowKind::Tolvane));
    configure(benchmark::RegisterBenchmark("startup/bare", BM_StartupInProcess, TWindowKind::Bare));
    configure(benchmark::RegisterBenchmark("startup_process/tolvane", BM_StartupProcess,
                                           TWindowKind::Tolvane));
    configure(
        benchmark::RegisterBenchmark("startup_process/bare", BM_StartupProcess, TWindowKind::Bare));
    configure(benchmark::RegisterBenchmark("startup_process/label", BM_StartupProcess,
                                           TWindowKind::Label));
    PrepareMibCorpus();
    configure(benchmark::RegisterBenchmark("startup_process/tolvane_mibs", BM_StartupProcess,
                                           TWindowKind::TolvaneMibs));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
