// Benchmarks over generated data. Run: build/bin/clgl_bench (CLGL_BENCH_PG="host=… port=… user=… password=…"
// adds the PostgreSQL figures).
#include <QGuiApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    // the printed forms measure and paint text: a GUI application, on the offscreen platform unless told
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
