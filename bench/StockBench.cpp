// Saving a 20-line receipt (checks, number under lock, lines, stock rows, budget lines, prices, one
// transaction) next to inserting the same 20 lines with plain prepared statements in one transaction.
#include "db/Database.h"
#include "setup/DatabaseSetup.h"
#include "session/Clock.h"
#include "session/Prompter.h"
#include "session/Session.h"
#include "stock/Receipt.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

using namespace clgl;

namespace {

constexpr int kLines = 20;

// A database with a project, the rights to save receipts and 20 materials, on one engine.
struct BenchDb {
    QTemporaryDir home;
    ConnectionParams params;
    std::unique_ptr<Database> admin; // PostgreSQL: the server's own database, to drop ours at the end
    std::unique_ptr<Database> db;
    FixedClock clock{QDate(2026, 1, 5)};
    ScriptedPrompter prompt{false};
    std::unique_ptr<Session> s;
    int saves = 0;

    explicit BenchDb(bool postgres)
    {
        if (!postgres) {
            params = ConnectionParams::sqlite(QDir(home.path()).filePath(u"bench.db"_s));
        } else {
            params.engine = Engine::Postgres;
            for (const QString& part : qEnvironmentVariable("CLGL_BENCH_PG").split(u' ', Qt::SkipEmptyParts)) {
                const QString k = part.section(u'=', 0, 0), v = part.section(u'=', 1);
                if (k == u"host"_s)
                    params.host = v;
                else if (k == u"port"_s)
                    params.port = v.toInt();
                else if (k == u"user"_s)
                    params.user = v;
                else if (k == u"password"_s)
                    params.password = v;
            }
            ConnectionParams server = params;
            server.database = u"postgres"_s;
            admin = Database::open(server);
            params.database = u"clgl_bench_%1"_s.arg(QCoreApplication::applicationPid());
            admin->exec(u"DROP DATABASE IF EXISTS "_s + params.database);
            admin->exec(u"CREATE DATABASE "_s + params.database);
        }
        db = Database::open(params);
        initDatabase(*db, {home.path(), u"admin"_s, u"bench-pass"_s});
        db->exec(u"INSERT INTO xmb (xmid, xmmc, noid, id1, sortid, fwid) VALUES (1, '一号工程', 0, 0, 1, 1)"_s);
        db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
                 "VALUES (1, 0, 0, 'mifrkd', '', '', 0, 1, 0, 1, 1, 1, 1)"_s);
        std::vector<QVariantMap> materials;
        for (int i = 1; i <= kLines; ++i)
            materials.push_back({{u"id"_s, QString::number(i)}, {u"n"_s, u"材料%1"_s.arg(i)}, {u"p"_s, 10.0 + i}});
        db->execMany(u"INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) "
                     "VALUES (:id, '7', :n, '', '吨', :p, 1)"_s,
                     materials);
        s = std::make_unique<Session>(*db, prompt, clock, home.path());
        s->zhid = u"1"_s;
        s->zh = u"admin"_s;
        s->qslb = 0;
        s->project.ssgc = 1;
        s->project.ssck = 1;
        s->project.djsb = u"0A01"_s;
        s->project.mbid = 1;
    }
    ~BenchDb()
    {
        s.reset();
        db.reset();
        if (admin)
            admin->exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(params.database));
    }

    Receipt receipt() const
    {
        Receipt r;
        r.header.ondate = clock.today();
        r.header.supp = u"青山建材"_s;
        r.header.gysid = u"5"_s;
        r.header.yfje = u"100"_s;
        for (int i = 1; i <= kLines; ++i) {
            ReceiptLine l;
            l.clid = QString::number(i);
            l.name = u"材料%1"_s.arg(i);
            l.dw = u"吨"_s;
            l.pid = u"7"_s;
            l.sl = u"2.5"_s;
            l.sum1 = QString::number(10 + i);
            r.lines.push_back(l);
        }
        return r;
    }

    // A new day every few thousand documents keeps the daily sequence below its limit.
    void nextDocument()
    {
        if (++saves % 5000 == 0)
            clock.set(clock.today().addDays(1));
    }
};

std::unique_ptr<BenchDb> g_dbs[2];

BenchDb& bench(bool postgres)
{
    auto& d = g_dbs[postgres ? 1 : 0];
    if (!d) {
        d = std::make_unique<BenchDb>(postgres);
        // Closed while the application object still exists.
        qAddPostRoutine([] {
            g_dbs[0].reset();
            g_dbs[1].reset();
        });
    }
    return *d;
}

void saveReceipt20(benchmark::State& state, bool postgres)
{
    BenchDb& b = bench(postgres);
    const Receipt r = b.receipt();
    for (auto _ : state) {
        b.nextDocument();
        if (!saveReceipt(*b.s, r).saved())
            state.SkipWithError("the receipt was not saved");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void plainInsert20(benchmark::State& state, bool postgres)
{
    BenchDb& b = bench(postgres);
    const Receipt r = b.receipt();
    const QVariant day = b.db->dialect().dateValue(b.clock.today());
    for (auto _ : state) {
        b.nextDocument();
        std::vector<QVariantMap> rows;
        int clh = 0;
        for (const ReceiptLine& l : r.lines) {
            rows.push_back({{u"code"_s, u"0A01IN202601059999"_s},
                            {u"clh"_s, ++clh},
                            {u"xh"_s, 9999},
                            {u"ondate"_s, day},
                            {u"name"_s, l.name},
                            {u"spec"_s, l.spec},
                            {u"dw"_s, l.dw},
                            {u"sl"_s, 2.5},
                            {u"clid"_s, l.clid},
                            {u"note"_s, l.note},
                            {u"writer"_s, u"admin"_s},
                            {u"djdate"_s, day},
                            {u"sum1"_s, l.sum1.toDouble()},
                            {u"sum2"_s, 2.5 * l.sum1.toDouble()},
                            {u"supp"_s, r.header.supp},
                            {u"gysid"_s, 5},
                            {u"fp"_s, QString()},
                            {u"zp"_s, QString()},
                            {u"ysdh"_s, QString()},
                            {u"zje"_s, 100.0},
                            {u"yfje"_s, 100.0},
                            {u"qkje"_s, 0.0},
                            {u"hsdw"_s, QString()},
                            {u"hsxs"_s, QVariant(QMetaType::fromType<double>())},
                            {u"hssl"_s, 0.0}});
        }
        Transaction tx(*b.db);
        b.db->execMany(u"INSERT INTO materin (code, clh, xh, ondate, name, spec, dw, sl, clid, note, writer, ssgc, "
                       "ssck, zf, djdate, sum1, sum2, supp, gysid, fp, zp, ysdh, zje, yfje, qkje, hsdw, hsxs, hssl) "
                       "VALUES (:code, :clh, :xh, :ondate, :name, :spec, :dw, :sl, :clid, :note, :writer, 2, 1, 0, "
                       ":djdate, :sum1, :sum2, :supp, :gysid, :fp, :zp, :ysdh, :zje, :yfje, :qkje, :hsdw, :hsxs, "
                       ":hssl)"_s,
                       rows);
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

const bool registered = [] {
    benchmark::RegisterBenchmark("BM_StockReceiptSave20/sqlite", saveReceipt20, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_StockPlainInsert20/sqlite", plainInsert20, false)->Unit(benchmark::kMicrosecond);
    if (!qEnvironmentVariableIsEmpty("CLGL_BENCH_PG")) {
        benchmark::RegisterBenchmark("BM_StockReceiptSave20/postgres", saveReceipt20, true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_StockPlainInsert20/postgres", plainInsert20, true)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
