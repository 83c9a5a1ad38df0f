// Several seats of one project on PostgreSQL: 1, 2 and 4 connections of this process, each in its own
// thread, saving receipts and issues of materials of their own. Opening the connections is not timed
// (start-up and sign-in are not what is measured). Reported per run: documents per second, the share of
// the seats' server time spent waiting on a lock, and the CPU used by this process and by the machine
// (the server is the difference, give or take what else runs).
#include "BenchServer.h"
#include "db/Database.h"
#include "session/Clock.h"
#include "session/Prompter.h"
#include "session/Session.h"
#include "setup/DatabaseSetup.h"
#include "stock/Issue.h"
#include "stock/Receipt.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <memory>
#include <thread>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

using namespace clgl;

namespace {

constexpr int kSeats = 4;
constexpr int kLines = 20;
constexpr int kDocumentsPerSeat = 30; // receipts and issues in turn

// Seconds of CPU used by this process so far.
double processCpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Seconds of CPU used by the whole machine so far (every core).
double machineCpu()
{
    QFile f(u"/proc/stat"_s);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readLine().simplified().split(' ');
    double busy = 0;
    for (int i = 1; i < parts.size(); ++i) {
        if (i != 4 && i != 5) // idle, iowait
            busy += parts[i].toDouble();
    }
    return busy / 100.0; // clock ticks
}

struct SeatsDb {
    QTemporaryDir home;
    ConnectionParams params;
    std::unique_ptr<Database> admin;
    bool ready = false;

    SeatsDb()
    {
        const auto server = bench::benchServer();
        if (!server)
            return;
        params = *server;
        admin = Database::open(params);
        params.database = u"clgl_bench_seats_%1"_s.arg(QCoreApplication::applicationPid());
        admin->exec(u"DROP DATABASE IF EXISTS "_s + params.database);
        admin->exec(u"CREATE DATABASE "_s + params.database);
        auto db = Database::open(params);
        initDatabase(*db, {home.path(), u"admin"_s, u"bench-pass"_s});
        bench::seedProject(*db, {u"mifrkd"_s, u"mifckd"_s}, kSeats * kLines);
        ready = true;
    }
    ~SeatsDb()
    {
        if (admin)
            admin->exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(params.database));
    }
};

std::unique_ptr<SeatsDb> g_db;

SeatsDb& fixture()
{
    if (!g_db) {
        g_db = std::make_unique<SeatsDb>();
        qAddPostRoutine([] { g_db.reset(); });
    }
    return *g_db;
}

// One seat: its connection, its operator and the open project, and its own materials.
struct Seat {
    std::unique_ptr<Database> db;
    FixedClock clock{QDate(2026, 1, 5)};
    ScriptedPrompter prompt{false};
    std::unique_ptr<Session> s;
    Receipt receipt;
    Issue issue;

    Seat(const ConnectionParams& params, const QString& home, int seat, int day)
    {
        db = Database::open(params);
        clock.set(clock.today().addDays(day));
        s = bench::adminSession(*db, prompt, clock, home);
        receipt.header.ondate = clock.today();
        receipt.header.supp = u"青山建材"_s;
        receipt.header.gysid = u"5"_s;
        issue.header.ondate = clock.today();
        issue.header.llr = u"张三"_s;
        for (int i = seat * kLines + 1; i <= (seat + 1) * kLines; ++i) {
            const QString id = QString::number(i), name = u"材料%1"_s.arg(i);
            receipt.lines.push_back(
                {.name = name, .sl = u"5"_s, .dw = u"吨"_s, .sum1 = u"12.5"_s, .clid = id, .pid = u"7"_s});
            issue.lines.push_back({.name = name, .sl = u"1"_s, .dw = u"吨"_s, .clid = id});
        }
    }
};

// A few hundred documents and the planner's statistics of them, as a database in use has.
void warmUp(SeatsDb& b)
{
    static bool done = false;
    if (done || !b.ready)
        return;
    done = true;
    Seat seat(b.params, b.home.path(), 0, 0);
    for (int i = 0; i < 150; ++i) {
        saveReceipt(*seat.s, seat.receipt);
        saveIssue(*seat.s, seat.issue);
    }
    for (const QString& table : {u"materin"_s, u"materout"_s, u"kc"_s})
        seat.db->exec(seat.db->dialect().analyze(table));
}

void seats(benchmark::State& state)
{
    SeatsDb& b = fixture();
    warmUp(b);
    if (!b.ready) {
        state.SkipWithError("CLGL_BENCH_PG is not set");
        return;
    }
    const int n = int(state.range(0));
    double documents = 0, seconds = 0, lockSamples = 0, activeSamples = 0, clientCpu = 0, allCpu = 0;
    int day = 0;
    for (auto _ : state) {
        ++day; // a day of its own per run keeps the numbers of a day few
        std::latch opened(n);
        std::atomic<bool> go = false, failed = false;
        std::vector<std::thread> threads;
        for (int k = 0; k < n; ++k) {
            threads.emplace_back([&, k] {
                Seat seat(b.params, b.home.path(), k, day);
                opened.count_down();
                while (!go.load())
                    std::this_thread::yield();
                for (int d = 0; d < kDocumentsPerSeat; ++d) {
                    const bool ok = d % 2 == 0 ? saveReceipt(*seat.s, seat.receipt).saved()
                                               : saveIssue(*seat.s, seat.issue).saved();
                    if (!ok)
                        failed = true;
                }
            });
        }
        opened.wait();
        // What the seats' server processes are doing, sampled from a connection of its own.
        std::atomic<bool> sampling = true;
        std::thread sampler([&] {
            auto watch = Database::open(b.params);
            while (sampling.load()) {
                const auto r = watch->row(u"SELECT count(*) FILTER (WHERE wait_event_type = 'Lock') AS waiting, "
                                          "count(*) FILTER (WHERE state = 'active') AS active FROM pg_stat_activity "
                                          "WHERE datname = current_database() AND pid <> pg_backend_pid()"_s);
                lockSamples += r->value(u"waiting"_s).toDouble();
                activeSamples += r->value(u"active"_s).toDouble();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        const double cpu0 = processCpu(), machine0 = machineCpu();
        const auto t0 = std::chrono::steady_clock::now();
        go = true;
        for (std::thread& t : threads)
            t.join();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        clientCpu += processCpu() - cpu0;
        allCpu += machineCpu() - machine0;
        sampling = false;
        sampler.join();
        if (failed)
            state.SkipWithError("a document was not saved");
        state.SetIterationTime(elapsed);
        documents += n * kDocumentsPerSeat;
        seconds += elapsed;
    }
    state.counters["docs_per_s"] = documents / seconds;
    state.counters["lock_wait_share"] = activeSamples > 0 ? lockSamples / activeSamples : 0;
    state.counters["client_cpu_cores"] = clientCpu / seconds;
    state.counters["machine_cpu_cores"] = allCpu / seconds;
}

const bool registered = [] {
    if (!qEnvironmentVariableIsEmpty("CLGL_BENCH_PG")) {
        for (int n : {1, 2, 4})
            benchmark::RegisterBenchmark("BM_Seats/postgres", seats)
                ->Arg(n)
                ->UseManualTime()
                ->Iterations(6)
                ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
