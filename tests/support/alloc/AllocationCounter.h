// Counts operator new calls made while counting is on. Linking bf_test_alloc replaces the global allocator
// with a counting one (AllocationCounter.cpp): its own library, so no caller inlines it and only the test
// programs that count allocations carry it.
#pragma once

namespace bf::testing {

class AllocationCounter {
  public:
    static void Start();
    static long Stop();  // allocations since Start
};

}  // namespace bf::testing
