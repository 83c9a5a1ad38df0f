// Benchmarks over generated data. Run: build/bin/clgl_bench (CLGL_BENCH_PG="host=… port=… user=… password=…"
// adds the PostgreSQL figures).
#include <QCoreApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
