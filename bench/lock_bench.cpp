// lock_bench.cpp - the kit's API lock: one uncontended enter and leave, the same nested inside
// a held lock, a cheap kit entry that takes it, and a std::recursive_mutex pair as the peer
// (the form the lock had before). Compare the pair against the peer within one run. While
// the process has one thread, as on the headless face, the lock's ends are plain stores; the
// Threaded runs keep a second thread alive, as the real face does, and run last.
#include <benchmark/benchmark.h>

#include <future>
#include <mutex>
#include <thread>

#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/kit_host.h"

namespace {

std::recursive_mutex peerLock;

// Out of line, as the kit's entries are.
[[gnu::noinline]] void PeerEnter() { peerLock.lock(); }
[[gnu::noinline]] void PeerLeave() { peerLock.unlock(); }

// Runs body while a second thread waits for it to end.
template <typename Body>
void WithSecondThread(Body body) {
    std::promise<void> done;
    std::thread other([finished = done.get_future()] { finished.wait(); });
    body();
    done.set_value();
    other.join();
}

// One enter and leave a pass, of the kit's lock or the peer; Threaded keeps a second thread
// alive meanwhile.
template <void (*Enter)(), void (*Leave)(), bool Threaded>
void BM_Pair(benchmark::State &state) {
    const auto loop = [&] {
        for (auto _ : state) {
            Enter();
            Leave();
        }
    };
    if constexpr (Threaded) WithSecondThread(loop);
    else loop();
}

BENCHMARK_TEMPLATE(BM_Pair, EnterKitLock, LeaveKitLock, false)
    ->Name("BM_KitLockPair")->Repetitions(5)->ReportAggregatesOnly(true);

// The enter and leave are inline: without the barriers the compiler folds the nested pair
// into nothing. Between kit calls the depth lives in memory, so each end here loads, tests
// and stores it as a nested entry in the kit does.
void BM_KitLockNestedPair(benchmark::State &state) {
    EnterKitLock();
    for (auto _ : state) {
        EnterKitLock();
        benchmark::ClobberMemory();
        LeaveKitLock();
        benchmark::ClobberMemory();
    }
    LeaveKitLock();
}
BENCHMARK(BM_KitLockNestedPair)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_TEMPLATE(BM_Pair, PeerEnter, PeerLeave, false)
    ->Name("BM_RecursiveMutexPair")->Repetitions(5)->ReportAggregatesOnly(true);

// A kit entry with the lock and almost nothing else.
void BM_IsWindowActive(benchmark::State &state) {
    KitUseHeadless(true);
    StartKit();
    for (auto _ : state) benchmark::DoNotOptimize(IsWindowActive());
    EndKit();
}
BENCHMARK(BM_IsWindowActive)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_TEMPLATE(BM_Pair, EnterKitLock, LeaveKitLock, true)
    ->Name("BM_KitLockPairThreaded")->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_TEMPLATE(BM_Pair, PeerEnter, PeerLeave, true)
    ->Name("BM_RecursiveMutexPairThreaded")->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
