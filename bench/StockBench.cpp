// Saving a 20-line receipt (checks, number under lock, lines, stock rows, budget lines, prices, one
// transaction) next to inserting the same 20 lines with plain prepared statements in one transaction.
#include "db/Database.h"
#include "db/DatabaseSetup.h"
#include "session/Clock.h"
#include "session/Prompter.h"
#include "session/Session.h"
#include "stock/Receipt.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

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
            params = ConnectionParams::sqlite(QDir(home.path()).filePath(QStringLiteral("bench.db")));
        } else {
            params.engine = Engine::Postgres;
            for (const QString& part : qEnvironmentVariable("CLGL_BENCH_PG").split(u' ', Qt::SkipEmptyParts)) {
                const QString k = part.section(u'=', 0, 0), v = part.section(u'=', 1);
                if (k == QStringLiteral("host"))
                    params.host = v;
                else if (k == QStringLiteral("port"))
                    params.port = v.toInt();
                else if (k == QStringLiteral("user"))
                    params.user = v;
                else if (k == QStringLiteral("password"))
                    params.password = v;
            }
            ConnectionParams server = params;
            server.database = QStringLiteral("postgres");
            admin = Database::open(server);
            params.database = QStringLiteral("clgl_bench_%1").arg(QCoreApplication::applicationPid());
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + params.database);
            admin->exec(QStringLiteral("CREATE DATABASE ") + params.database);
        }
        db = Database::open(params);
        initDatabase(*db, {home.path(), QStringLiteral("admin"), QStringLiteral("bench-pass")});
        db->exec(
            QStringLiteral("INSERT INTO xmb (xmid, xmmc, noid, id1, sortid, fwid) VALUES (1, '一号工程', 0, 0, 1, 1)"));
        db->exec(QStringLiteral("INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
                                "VALUES (1, 0, 0, 'mifrkd', '', '', 0, 1, 0, 1, 1, 1, 1)"));
        std::vector<QVariantMap> materials;
        for (int i = 1; i <= kLines; ++i)
            materials.push_back({{QStringLiteral("id"), QString::number(i)},
                                 {QStringLiteral("n"), QStringLiteral("材料%1").arg(i)},
                                 {QStringLiteral("p"), 10.0 + i}});
        db->execMany(QStringLiteral("INSERT INTO materialx (id, pid, name, spec, unit, price, mbid) "
                                    "VALUES (:id, '7', :n, '', '吨', :p, 1)"),
                     materials);
        s = std::make_unique<Session>(*db, prompt, clock, home.path());
        s->zhid = QStringLiteral("1");
        s->zh = QStringLiteral("admin");
        s->qslb = 0;
        s->ssgc = QStringLiteral("1");
        s->ssck = 1;
        s->djsb = QStringLiteral("0A01");
        s->mbid = QStringLiteral("1");
    }
    ~BenchDb()
    {
        s.reset();
        db.reset();
        if (admin)
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(params.database));
    }

    Receipt receipt() const
    {
        Receipt r;
        r.header.ondate = clock.today();
        r.header.supp = QStringLiteral("青山建材");
        r.header.gysid = QStringLiteral("5");
        r.header.yfje = QStringLiteral("100");
        for (int i = 1; i <= kLines; ++i) {
            ReceiptLine l;
            l.clid = QString::number(i);
            l.name = QStringLiteral("材料%1").arg(i);
            l.dw = QStringLiteral("吨");
            l.pid = QStringLiteral("7");
            l.sl = QStringLiteral("2.5");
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
            rows.push_back({{QStringLiteral("code"), QStringLiteral("0A01IN202601059999")},
                            {QStringLiteral("clh"), ++clh},
                            {QStringLiteral("xh"), 9999},
                            {QStringLiteral("ondate"), day},
                            {QStringLiteral("name"), l.name},
                            {QStringLiteral("spec"), l.spec},
                            {QStringLiteral("dw"), l.dw},
                            {QStringLiteral("sl"), 2.5},
                            {QStringLiteral("clid"), l.clid},
                            {QStringLiteral("note"), l.note},
                            {QStringLiteral("writer"), QStringLiteral("admin")},
                            {QStringLiteral("djdate"), day},
                            {QStringLiteral("sum1"), l.sum1.toDouble()},
                            {QStringLiteral("sum2"), 2.5 * l.sum1.toDouble()},
                            {QStringLiteral("supp"), r.header.supp},
                            {QStringLiteral("gysid"), 5},
                            {QStringLiteral("fp"), QString()},
                            {QStringLiteral("zp"), QString()},
                            {QStringLiteral("ysdh"), QString()},
                            {QStringLiteral("zje"), 100.0},
                            {QStringLiteral("yfje"), 100.0},
                            {QStringLiteral("qkje"), 0.0},
                            {QStringLiteral("hsdw"), QString()},
                            {QStringLiteral("hsxs"), QVariant(QMetaType::fromType<double>())},
                            {QStringLiteral("hssl"), 0.0}});
        }
        Transaction tx(*b.db);
        b.db->execMany(
            QStringLiteral(
                "INSERT INTO materin (code, clh, xh, ondate, name, spec, dw, sl, clid, note, writer, ssgc, "
                "ssck, zf, djdate, sum1, sum2, supp, gysid, fp, zp, ysdh, zje, yfje, qkje, hsdw, hsxs, hssl) "
                "VALUES (:code, :clh, :xh, :ondate, :name, :spec, :dw, :sl, :clid, :note, :writer, 2, 1, 0, "
                ":djdate, :sum1, :sum2, :supp, :gysid, :fp, :zp, :ysdh, :zje, :yfje, :qkje, :hsdw, :hsxs, "
                ":hssl)"),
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
