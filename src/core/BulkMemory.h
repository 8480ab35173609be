#pragma once
// Memory for large buffers that are filled soon after they are taken, such as
// the texts and records of a long result list. Taken from the system in
// 2 MiB-aligned runs with the advice to back them with huge pages where the
// system offers that: the first write to 10 MB then costs a handful of page
// faults instead of thousands. Runs given back are kept, up to 32 MiB, for the
// next request of their size. Smaller requests come from the ordinary heap.

#include <cstddef>
#include <new>

// From this size on, a request gets a run of its own.
constexpr size_t BulkMemoryThreshold = size_t{1} << 20;

// Raises std::bad_alloc when the system has no memory to give.
void* AllocateBulk(size_t size);
// Gives back what AllocateBulk(size) returned, with the same size.
void FreeBulk(void* memory, size_t size) noexcept;

// The octets of all runs taken and not yet given back, which the heap's own
// statistics do not see.
size_t BulkMemoryInUse() noexcept;

// False in a build under AddressSanitizer, where every request comes from the
// heap so that the sanitizer watches its bounds.
bool BulkMemoryTakesRuns() noexcept;

// An allocator for containers that grow large.
template <typename T> struct TBulkAllocator {
    using value_type = T;

    TBulkAllocator() = default;
    template <typename U> TBulkAllocator(const TBulkAllocator<U>&) noexcept {}

    T* allocate(size_t count) {
        if (count > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(AllocateBulk(count * sizeof(T)));
    }
    void deallocate(T* memory, size_t count) noexcept { FreeBulk(memory, count * sizeof(T)); }

    template <typename U> bool operator==(const TBulkAllocator<U>&) const noexcept { return true; }
};
