// SPDX-License-Identifier: GPL-3.0-or-later
// Export of 100,000 rows to each of the four forms, through the same call the
// window's export handler makes, beside writing the same bytes, made before
// the clock starts, to a file in the same folder. Both sides get their bytes to the disk before
// they count as written: the export flushes its file before it renames it
// over the target, so the plain write flushes too.

#include "BenchSupport.h"
#include "BindingMix.h"
#include "io/ExportWriters.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

struct TExportForm {
    const char* Key;
    const char* Extension;
};
const TExportForm Forms[] = {{"csv", ".CSV"}, {"txt", ".TXT"}, {"htm", ".HTM"}, {"xml", ".XML"}};

struct TExportInput {
    std::vector<std::string> Captions = ResultColumnCaptions();
    TResultRows Rows = BuildMixRows();
    std::string Folder = DirectoryFromEnvironment("TOLVANE_BENCH_SCRATCH", ".");
};

const TExportInput& Input() {
    static const TExportInput input;
    return input;
}

std::string BuildForm(const TExportForm& form) {
    const TExportInput& in = Input();
    const std::string extension = form.Extension;
    if (extension == ".CSV") return BuildDelimitedText(in.Captions, in.Rows, ',');
    if (extension == ".TXT") return BuildDelimitedText(in.Captions, in.Rows, '\t');
    if (extension == ".HTM") return BuildHtmlPage(in.Captions, in.Rows);
    return BuildXmlDocument(in.Captions, in.Rows);
}

std::string TargetName(const TExportForm& form, const char* side) {
    return Input().Folder + "/bench-export-" + side + form.Extension;
}

// The export must write exactly what its builder gives, and something sizeable.
void CheckExport(const TExportForm& form) {
    const std::string expected = BuildForm(form);
    const std::string target = TargetName(form, "tolvane");
    ExportRowsToFile(Input().Captions, Input().Rows, target);
    if (ReadWholeFile(target) != expected)
        FailCheck(std::string("the exported ") + form.Extension + " file is not its built text");
    if (expected.size() < MixBindingCount) FailCheck("the export is too small to be the rows");
}

void BM_Export(benchmark::State& state, const TExportForm* form) {
    const std::string target = TargetName(*form, "tolvane");
    double buildSeconds = 0;
    for (auto _ : state) {
        ExportRowsToFile(Input().Captions, Input().Rows, target);
    }
    // Beside the total, the share of building the text in memory.
    const auto start = std::chrono::steady_clock::now();
    const std::string text = BuildForm(*form);
    buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["build_s"] = buildSeconds;
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    std::remove(target.c_str());
}

void BM_PlainWrite(benchmark::State& state, const TExportForm* form) {
    // The very bytes the export writes, made before the clock starts.
    const std::string buffer = BuildForm(*form);
    const std::string target = TargetName(*form, "write");
    for (auto _ : state) {
        const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) FailCheck("cannot create " + target);
        size_t done = 0;
        while (done < buffer.size()) {
            const ssize_t n = write(fd, buffer.data() + done, buffer.size() - done);
            if (n <= 0) FailCheck("cannot write " + target);
            done += static_cast<size_t>(n);
        }
        if (fsync(fd) != 0) FailCheck("cannot flush " + target);
        close(fd);
    }
    state.counters["bytes"] = static_cast<double>(buffer.size());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(buffer.size()));
    std::remove(target.c_str());
}

} // namespace

int main(int argc, char** argv) {
    for (const TExportForm& form : Forms)
        CheckExport(form);
    for (const TExportForm& form : Forms) {
        benchmark::RegisterBenchmark((std::string("export_") + form.Key + "/tolvane").c_str(),
                                     BM_Export, &form)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("export_") + form.Key + "/write").c_str(),
                                     BM_PlainWrite, &form)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
