#include "core/BulkMemory.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>

namespace {

// Under AddressSanitizer every request comes from the heap, so that the
// sanitizer watches the runs' bounds too.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool HeapOnly = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool HeapOnly = true;
#else
constexpr bool HeapOnly = false;
#endif
#else
constexpr bool HeapOnly = false;
#endif

constexpr size_t HugePageSize = size_t{2} << 20;

std::atomic<size_t> RunsInUse{0};

// Runs given back are kept for the next list, up to a limit: a Walk clears the
// list before it fills a new one of about the same size, and a kept run needs
// neither a new mapping nor the system's zeroing of its pages.
class TRunCache {
public:
    void* Take(size_t run) {
        std::lock_guard lock(FMutex);
        for (size_t i = 0; i < FCount; ++i)
            if (FRuns[i].Size == run) {
                void* memory = FRuns[i].Memory;
                FRuns[i] = FRuns[--FCount];
                FBytes -= run;
                return memory;
            }
        return nullptr;
    }
    bool Keep(void* memory, size_t run) {
        std::lock_guard lock(FMutex);
        if (FCount == MaxRuns || FBytes + run > MaxBytes) return false;
        FRuns[FCount++] = {memory, run};
        FBytes += run;
        return true;
    }

private:
    static constexpr size_t MaxRuns = 16;
    static constexpr size_t MaxBytes = size_t{32} << 20;
    struct TRun {
        void* Memory;
        size_t Size;
    };
    std::mutex FMutex;
    TRun FRuns[MaxRuns]{};
    size_t FCount = 0;
    size_t FBytes = 0;
};

TRunCache& RunCache() {
    // Never destroyed: runs may be given back while the program ends.
    static TRunCache* cache = new TRunCache;
    return *cache;
}

size_t RunSize(size_t size) {
    return (size + HugePageSize - 1) & ~(HugePageSize - 1);
}

} // namespace

void* AllocateBulk(size_t size) {
    if (size > static_cast<size_t>(-1) - 2 * HugePageSize) throw std::bad_alloc();
    if (HeapOnly || size < BulkMemoryThreshold) return ::operator new(size);
    const size_t run = RunSize(size);
    if (void* kept = RunCache().Take(run)) {
        RunsInUse += run;
        return kept;
    }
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
    if (HeapOnly || size < BulkMemoryThreshold) return ::operator delete(memory);
    const size_t run = RunSize(size);
    RunsInUse -= run;
    if (!RunCache().Keep(memory, run)) munmap(memory, run);
}

bool BulkMemoryTakesRuns() noexcept {
    return !HeapOnly;
}

size_t BulkMemoryInUse() noexcept {
    return RunsInUse;
}
