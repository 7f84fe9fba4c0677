/*
 * Times the database in process, without a network. Two benchmarks run on the same generated set
 * of 10,000 children: one reads it with an ordered, limited query, the other rewrites a single
 * leaf in it. The third goes through a MemoryDatabase with 1,000 listeners, and each timed write
 * there is followed by a drain of the main thread's queue, so delivery is part of the measured
 * time. Data is built before the timing loops, and the loops vary the written values so that
 * successive writes differ.
 */
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "services/db/Core.h"
#include "services/db/DbRef.h"
#include "services/db/MemoryDatabase.h"

#include <benchmark/benchmark.h>

#include <random>

using engine::Json;
using namespace services::db;

namespace {

std::string Numbered(const char* prefix, int i, const char* suffix = "")
{
    std::string s = prefix;
    s += std::to_string(i);
    s += suffix;
    return s;
}

// 10,000 children shaped like lobby entries: an integer sorting key, a name, a nested record.
std::shared_ptr<Core> WideCore()
{
    auto core = std::make_shared<Core>();
    // The fixed seed gives the same sequence on every run, so results from different runs compare
    // the same data.
    std::mt19937 rng(7);
    Json items = Json::object();
    for (int i = 0; i < 10000; ++i) {
        // Starting at 100000 keeps the number at six digits, so text order and numeric order of
        // the keys agree: "-Nk100000" to "-Nk109999". BM_WriteIntoWideNode relies on this form,
        // since its "-Nk100500" is the child made at i = 500. Sorting keys fall in 0 to 999999 and
        // may repeat.
        AppendMember(items, Numbered("-Nk", 100000 + i), Json{{"sortingKey", static_cast<int64_t>(rng() % 1000000)},
            {"name", Numbered("player", i)}, {"meta", {{"round", i % 7}, {"open", i % 2 == 0}}}});
    }
    (void)core->AdminSet("/items", items);
    return core;
}

void BM_QueryOrderByChildLimit10(benchmark::State& state)
{
    auto core = WideCore();
    Path path = Path::Parse("/items");
    QueryParams byKey = QueryParams().OrderByChild("sortingKey");
    // Argument 0 takes the first ten from the lowest sorting key up. Argument 1 starts at 500000,
    // the middle of the key range, so roughly half the children lie before the first result.
    QueryParams q = state.range(0) ? byKey.StartAt(500000).LimitToFirst(10) : byKey.LimitToFirst(10);
    for (auto _ : state) {
        Snapshot s = core->Get(path, q);
        benchmark::DoNotOptimize(s.Value());
    }
}
BENCHMARK(BM_QueryOrderByChildLimit10)->Arg(0)->Arg(1)->ArgNames({"startAt"})->Unit(benchmark::kMicrosecond);

// One write reaching 1,000 value listeners, through to the last callback: all on the written path (one shared
// view), or each on its own room under it (1,000 views, one multi-path update).
void BM_FanOutOneWriteTo1000Listeners(benchmark::State& state)
{
    engine::Log::SetEchoToStderr(false);
    auto db = MemoryDatabase::Create();
    const bool distinct = state.range(0) != 0;
    std::vector<ListenerHandle> handles;
    size_t calls = 0;
    for (int i = 0; i < 1000; ++i) {
        auto ref = distinct ? db->Ref(Numbered("/rooms/r", i)) : db->Ref("/room/state");
        handles.push_back(ref.OnValue({}, [&](const Snapshot& s) {
            benchmark::DoNotOptimize(s.Exists());
            ++calls;
        }));
    }
    // Callbacks queued by the registrations run here, before timing, and the count is zeroed
    // below, so that only those caused by the timed writes are reported.
    engine::MainThread::Drain();
    // Two prepared updates, one setting every turn to 0 and the other to 1. The loop alternates
    // them, so each write changes all 1,000 rooms without the cost of building the update being
    // timed.
    Json updates[2] = {Json::object(), Json::object()};
    for (int v = 0; v < 2; ++v)
        for (int i = 0; i < 1000; ++i)
            AppendMember(updates[v], Numbered("r", i, "/turn"), v);
    calls = 0;
    int64_t n = 0;
    for (auto _ : state) {
        ++n;
        if (distinct)
            (void)db->Ref("/rooms").UpdateChildren(updates[n % 2]);
        else
            (void)db->Ref("/room/state/turn").SetValue(n);
        engine::MainThread::Drain();
    }
    // Comes to 1000 when each listener is called exactly once per write.
    state.counters["callbacks/write"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FanOutOneWriteTo1000Listeners)->Arg(0)->Arg(1)->ArgNames({"distinctPaths"})->Unit(benchmark::kMicrosecond);

// One write into a node of 10,000 children: the copied path costs one children vector.
void BM_WriteIntoWideNode(benchmark::State& state)
{
    auto core = WideCore();
    int64_t n = 0;
    for (auto _ : state)
        (void)core->AdminSet("/items/-Nk100500/sortingKey", ++n);
}
BENCHMARK(BM_WriteIntoWideNode)->Unit(benchmark::kMicrosecond);

} // namespace
