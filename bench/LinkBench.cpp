// A seat over a slow link: sign-in (connection included), project opening with its reminders, a 20-line
// receipt, and on the generated project of GeneratedBench.h the stock query of a window opened afresh (its
// first screen: valued, every row read) and the document query by date, each through a loopback forwarder
// that holds the data for half the round trip in each direction (0, 10, 30 and 50 ms round trip). Each
// figure reports the statements the connection sent ("round_trips", the driver's own five settings
// statements at connection not included). PostgreSQL only.
#include "BenchServer.h"
#include "GeneratedBench.h"
#include "LatencyProxy.h"
#include "analysis/StockQuery.h"
#include "db/Database.h"
#include "projects/ProjectOpening.h"
#include "session/Clock.h"
#include "session/ConnectionSettings.h"
#include "session/LoginService.h"
#include "session/Prompter.h"
#include "session/Session.h"
#include "setup/DatabaseSetup.h"
#include "stock/DocumentQuery.h"
#include "stock/Receipt.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace clgl;

namespace {

constexpr int kRoundTripsMs[] = {0, 10, 30, 50};

struct LinkDb {
    QTemporaryDir home;
    ConnectionParams params;
    std::unique_ptr<Database> admin;
    FixedClock clock{QDate(2026, 1, 5)};
    ScriptedPrompter prompt{false};

    LinkDb()
    {
        params = *bench::benchServer();
        admin = Database::open(params);
        params.database = u"clgl_link_%1"_s.arg(QCoreApplication::applicationPid());
        admin->exec(u"DROP DATABASE IF EXISTS "_s + params.database);
        admin->exec(u"CREATE DATABASE "_s + params.database);
        auto db = Database::open(params);
        initDatabase(*db, {home.path(), u"admin"_s, u"bench-pass"_s});
        bench::seedProject(*db, {u"mifrkd"_s}, 20);
        db->exec(u"INSERT INTO xmsy (xmid, ckid) VALUES (1, 1)"_s); // the project's warehouse, for its opening
    }
    ~LinkDb() { admin->exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(params.database)); }

    // A seat's connection through the proxy, signed in as the administrator: the statements it took.
    std::unique_ptr<Database> signIn(const bench::LatencyProxy& proxy, std::unique_ptr<Session>& s)
    {
        ConnectionParams p = params;
        p.host = u"127.0.0.1"_s;
        p.port = proxy.port();
        auto db = Database::open(p);
        prepareConnection(*db);
        s = std::make_unique<Session>(*db, prompt, clock, home.path());
        if (logn(*s, {u"admin"_s, u"bench-pass"_s}, u"bench"_s) != SignInResult::Ok)
            throw DbError(u"the bench could not sign in"_s);
        return db;
    }

    Receipt receipt() const
    {
        Receipt r;
        r.header.ondate = clock.today();
        r.header.supp = u"青山建材"_s;
        r.header.gysid = u"5"_s;
        r.header.yfje = u"100"_s;
        for (int i = 1; i <= 20; ++i)
            r.lines.push_back({.name = u"材料%1"_s.arg(i),
                               .sl = u"2.5"_s,
                               .dw = u"吨"_s,
                               .sum1 = QString::number(10 + i),
                               .clid = QString::number(i),
                               .pid = u"7"_s});
        return r;
    }
};

LinkDb& linkDb()
{
    static std::unique_ptr<LinkDb> d;
    if (!d) {
        d = std::make_unique<LinkDb>();
        qAddPostRoutine([] { d.reset(); });
    }
    return *d;
}

std::unique_ptr<bench::LatencyProxy> proxyFor(benchmark::State& state)
{
    const ConnectionParams& p = linkDb().params;
    return std::make_unique<bench::LatencyProxy>(p.host, quint16(p.port), int(state.range(0) / 2));
}

void signInOverLink(benchmark::State& state)
{
    LinkDb& l = linkDb();
    auto proxy = proxyFor(state);
    qint64 trips = 0;
    for (auto _ : state) {
        std::unique_ptr<Session> s;
        auto db = l.signIn(*proxy, s);
        trips += db->roundTrips();
        state.PauseTiming();
        s.reset();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["round_trips"] = double(trips) / double(state.iterations());
}

void openProjectOverLink(benchmark::State& state)
{
    LinkDb& l = linkDb();
    auto proxy = proxyFor(state);
    std::unique_ptr<Session> s;
    auto db = l.signIn(*proxy, s);
    const qint64 start = db->roundTrips();
    for (auto _ : state) {
        s->project = {};
        if (!openProject(*s, 1).opened) {
            state.SkipWithError(l.prompt.texts().join(u' ').toStdString().c_str());
            break;
        }
        runReminders(*s);
    }
    state.counters["round_trips"] = double(db->roundTrips() - start) / double(state.iterations());
}

void receiptOverLink(benchmark::State& state)
{
    LinkDb& l = linkDb();
    auto proxy = proxyFor(state);
    std::unique_ptr<Session> s;
    auto db = l.signIn(*proxy, s);
    // The project of seedProject(), as bench::adminSession() opens it.
    s->project.ssgc = 1;
    s->project.ssck = 1;
    s->project.djsb = u"0A01"_s;
    s->project.mbid = 1;
    const Receipt r = l.receipt();
    saveReceipt(*s, r); // steady state: the statements are prepared
    const qint64 start = db->roundTrips();
    for (auto _ : state) {
        if (!saveReceipt(*s, r).saved()) {
            state.SkipWithError(l.prompt.texts().join(u' ').toStdString().c_str());
            break;
        }
    }
    state.counters["round_trips"] = double(db->roundTrips() - start) / double(state.iterations());
}

// A seat of the generated project through the proxy: the administrator's session as the analysis benchmarks
// have it, on a connection of its own.
struct GeneratedSeat {
    std::unique_ptr<bench::LatencyProxy> proxy;
    std::unique_ptr<Database> db;
    std::unique_ptr<Session> s;

    explicit GeneratedSeat(benchmark::State& state)
    {
        bench::AnalysisDb& g = bench::fixture(true);
        proxy = std::make_unique<bench::LatencyProxy>(g.params.host, quint16(g.params.port), int(state.range(0) / 2));
        ConnectionParams p = g.params;
        p.host = u"127.0.0.1"_s;
        p.port = proxy->port();
        db = Database::open(p);
        prepareConnection(*db);
        s = std::make_unique<Session>(*db, g.prompt, g.clock, g.home.path());
        s->zhid = g.s->zhid;
        s->zh = g.s->zh;
        s->qslb = g.s->qslb;
        s->project = g.s->project;
    }
};

void stockQueryOverLink(benchmark::State& state)
{
    GeneratedSeat seat(state);
    size_t rows = 0;
    const qint64 start = seat.db->roundTrips();
    for (auto _ : state) {
        StockQuery q(*seat.s);
        const auto r = q.run({});
        rows = r ? r->table.rows.size() : 0;
    }
    state.counters["round_trips"] = double(seat.db->roundTrips() - start) / double(state.iterations());
    state.counters["rows"] = double(rows);
}

void documentQueryOverLink(benchmark::State& state)
{
    GeneratedSeat seat(state);
    DocQuery q;
    q.type = DocType::Receipt;
    q.by = QueryBy::Date;
    q.date = QDate(2025, 6, 16); // a day in the middle of the generated three years
    queryDocuments(*seat.s, q);  // steady state: the statements are prepared
    size_t rows = 0;
    const qint64 start = seat.db->roundTrips();
    for (auto _ : state)
        rows = queryDocuments(*seat.s, q).rows.size();
    state.counters["round_trips"] = double(seat.db->roundTrips() - start) / double(state.iterations());
    state.counters["rows"] = double(rows);
}

const bool registered = [] {
    if (!bench::benchServer())
        return false;
    using Fn = void (*)(benchmark::State&);
    const std::pair<const char*, Fn> benches[] = {{"BM_Link_SignIn", signInOverLink},
                                                  {"BM_Link_ProjectOpen", openProjectOverLink},
                                                  {"BM_Link_Receipt20", receiptOverLink},
                                                  {"BM_Link_StockQuery", stockQueryOverLink},
                                                  {"BM_Link_DocumentQueryByDate", documentQueryOverLink}};
    for (auto [name, fn] : benches) {
        auto* b =
            benchmark::RegisterBenchmark(name, fn)->ArgName("rtt_ms")->Unit(benchmark::kMillisecond)->Iterations(5);
        for (int ms : kRoundTripsMs)
            b->Arg(ms);
    }
    return true;
}();

} // namespace
