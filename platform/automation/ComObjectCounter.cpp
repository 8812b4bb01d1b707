#include "ComObjectCounter.h"

#include <atomic>

namespace {

// Atomic because a library may release objects from a thread of its own.
std::atomic<long>& counter() noexcept
{
    static std::atomic<long> live{0};
    return live;
}

} // namespace

long ComObjectCounter::live() noexcept { return counter().load(); }

void ComObjectCounter::created() noexcept { ++counter(); }

void ComObjectCounter::destroyed() noexcept { --counter(); }
