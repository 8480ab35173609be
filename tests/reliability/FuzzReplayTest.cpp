// SPDX-License-Identifier: GPL-3.0-or-later
// Replays every input kept for one fuzz target, its seed corpus and the inputs
// that once made it fail, through the target's own checks in the normal
// builds too. A check that does not hold aborts, and so fails the test; the
// input last named on the output is the one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> InputsIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> inputs;
    if (!std::filesystem::is_directory(folder)) return inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

TEST(FuzzReplay, TOLVANE_FUZZ_TEST) {
    // The seeds must be there; regressions only once a fault was found.
    const std::vector<std::filesystem::path> seeds = InputsIn(TOLVANE_FUZZ_CORPUS);
    ASSERT_FALSE(seeds.empty()) << "no seed corpus in " << TOLVANE_FUZZ_CORPUS;
    std::vector<std::filesystem::path> inputs = seeds;
    for (const auto& regression : InputsIn(TOLVANE_FUZZ_REGRESSIONS))
        inputs.push_back(regression);
    for (const auto& input : inputs) {
        std::printf("replaying %s\n", input.c_str());
        std::fflush(stdout);
        const std::string bytes = FileBytes(input);
        EXPECT_EQ(
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0)
            << input;
    }
}
