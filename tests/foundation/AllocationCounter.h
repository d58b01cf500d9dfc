// Counts operator new calls made while counting is on; the test program replaces the global allocator with
// a counting one (AllocationCounter.cpp), kept in its own file so that no caller inlines it.
#pragma once

namespace bf::testing {

class AllocationCounter {
  public:
    static void Start();
    static long Stop();  // allocations since Start
};

}  // namespace bf::testing
