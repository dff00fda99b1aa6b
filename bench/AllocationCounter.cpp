/*
 * Defines the C allocation functions in the program itself, so that calls to them pass through
 * Count() before glibc's allocator does the work. The preprocessor block first decides whether
 * this is possible; if not, the replacements are left out and the counter stays at 0.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VQ_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
// Tested in a nested #if, because a compiler without __has_feature could not parse the call.
#define VQ_COUNT_ALLOCATIONS 0
#endif
#endif
#if !defined(VQ_COUNT_ALLOCATIONS) && defined(__GLIBC__)
#define VQ_COUNT_ALLOCATIONS 1
#elif !defined(VQ_COUNT_ALLOCATIONS)
#define VQ_COUNT_ALLOCATIONS 0
#endif

namespace {
// Initialized at compile time, so allocations made before main(), by other static constructors,
// are counted too.
std::atomic<std::uint64_t> allocations{0};
}

bool AllocationsCounted() { return VQ_COUNT_ALLOCATIONS; }

std::uint64_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }

#if VQ_COUNT_ALLOCATIONS

// glibc's own allocator under its internal names; malloc and friends below count and
// hand on to them, so every block still comes from (and goes back to) glibc.
// NOLINTBEGIN(bugprone-reserved-identifier): they are glibc's names, declared as it has them.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {
// Relaxed order is enough for a bare total. This must not allocate, or malloc would call itself
// without end.
void Count() { allocations.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

extern "C" {

void* malloc(std::size_t size) noexcept {
  Count();
  return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
  Count();
  return __libc_calloc(count, size);
}

// Counts one per call, also when the block is resized in place.
void* realloc(void* block, std::size_t size) noexcept {
  Count();
  return __libc_realloc(block, size);
}

void free(void* block) noexcept { __libc_free(block); }

void* memalign(std::size_t alignment, std::size_t size) noexcept {
  Count();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  Count();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
  // A refused alignment is not counted: 24 is a multiple of 8, but 24 & 23 is 16, so it is no
  // power of two.
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  Count();
  void* allocated = __libc_memalign(alignment, size);
  if (allocated == nullptr) return ENOMEM;
  *block = allocated;
  return 0;
}

}  // extern "C"

#endif
