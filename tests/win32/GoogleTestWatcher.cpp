// Linked into every Windows test program: GoogleTest's watcher thread is
// started, and has finished starting, before the first test runs.
//
// On Windows, GoogleTest's first SCOPED_TRACE (or failure) on a thread
// starts a thread that waits for that thread to end. A program whose tests
// take a few milliseconds then exits while that thread is still starting,
// and Wine (8.0), which kills a process's other threads as it exits, kills
// it there: the thread's SIGQUIT handler faults and the whole process dies
// of SIGSEGV, after every test has passed. Started here, the thread is
// waited for until it runs the program's own code (its TLS callback below,
// called once the thread's start-up is over); from there on it is killed
// cleanly.
#include <gtest/gtest.h>

#include "platform/win32/WindowsApi.h"

namespace {

// Manual-reset, so that a thread that attaches before the wait still counts.
HANDLE threadAttached = CreateEventW(nullptr, TRUE, FALSE, nullptr);

void NTAPI OnThreadEvent(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH && threadAttached != nullptr) SetEvent(threadAttached);
}

class WatcherStarted : public testing::Environment {
 public:
  void SetUp() override {
    { SCOPED_TRACE("starts GoogleTest's watcher thread"); }
    // Bounded: a GoogleTest that starts no thread costs the wait once.
    if (threadAttached != nullptr) WaitForSingleObject(threadAttached, 10000);
  }
};

testing::Environment* const watcherStarted = testing::AddGlobalTestEnvironment(new WatcherStarted);

}  // namespace

// The program's TLS callbacks lie between .CRT$XLA and .CRT$XLZ.
extern "C" __attribute__((section(".CRT$XLF"), used))
const PIMAGE_TLS_CALLBACK evalonOnThreadEvent = OnThreadEvent;
