// The cost of leaving one statement: the logic and the screen work it asks for, on the fake
// window, at the first statement and near the last.
#include "../tests/examination/ExamRig.h"

#include <benchmark/benchmark.h>
#include <chrono>

static void BM_Advance(benchmark::State &state)
{
    const int statement = static_cast<int>(state.range(0));
    ExamRig rig;
    rig.StartTest();
    for (auto _ : state) {
        rig.Exam.Model().CurrentStatement = statement;
        rig.Screen.ClickAnswer(1);
        rig.Screen.Log.clear();
        const auto start = std::chrono::steady_clock::now();
        rig.Exam.sbEnterTaskClick();
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
}
BENCHMARK(BM_Advance)->Arg(1)->Arg(433)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly();

BENCHMARK_MAIN();
