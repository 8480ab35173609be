#include "core/BulkMemory.h"

#include <atomic>
#include <cstdint>
#include <sys/mman.h>

namespace {

constexpr size_t HugePageSize = size_t{2} << 20;

std::atomic<size_t> RunsInUse{0};

size_t RunSize(size_t size) {
    return (size + HugePageSize - 1) & ~(HugePageSize - 1);
}

} // namespace

void* AllocateBulk(size_t size) {
    if (size < BulkMemoryThreshold) return ::operator new(size);
    if (size > static_cast<size_t>(-1) - 2 * HugePageSize) throw std::bad_alloc();
    const size_t run = RunSize(size);
    // Map one huge page more than needed and give back the ends, so that the
    // run starts on a huge-page boundary.
    const size_t mapped = run + HugePageSize;
    void* start = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) throw std::bad_alloc();
    const auto first = reinterpret_cast<uintptr_t>(start);
    const uintptr_t aligned = (first + HugePageSize - 1) & ~(uintptr_t{HugePageSize} - 1);
    if (aligned > first) munmap(start, aligned - first);
    const uintptr_t tail = aligned + run;
    if (first + mapped > tail) munmap(reinterpret_cast<void*>(tail), first + mapped - tail);
    // Only advice: where huge pages are off, the run is ordinary memory.
    madvise(reinterpret_cast<void*>(aligned), run, MADV_HUGEPAGE);
    RunsInUse += run;
    return reinterpret_cast<void*>(aligned);
}

void FreeBulk(void* memory, size_t size) noexcept {
    if (memory == nullptr) return;
    if (size < BulkMemoryThreshold) return ::operator delete(memory);
    munmap(memory, RunSize(size));
    RunsInUse -= RunSize(size);
}

size_t BulkMemoryInUse() noexcept {
    return RunsInUse;
}
