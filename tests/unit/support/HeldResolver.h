// A name lookup that the test holds: this file defines getaddrinfo for the whole program, so the
// lookups of kHeldHost, libcurl's resolver thread included, wait until ReleaseHeldLookups; every
// other name goes to the C library's resolver.
#pragma once

#include <chrono>

namespace testing_support {

inline constexpr char kHeldHost[] = "held-lookup.test";

// True once a lookup of kHeldHost is waiting; false when none came within the timeout.
bool WaitForHeldLookup(std::chrono::milliseconds timeout);
// Lets every held lookup (and every later one) fail as a name that does not exist.
void ReleaseHeldLookups();

}  // namespace testing_support
