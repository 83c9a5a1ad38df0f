/*
 * Exercises the import flow from file to database: `readSheet` reads the file, `guessColumns` maps
 * its columns to the target's fields, `previewImport` gives each sheet row a verdict, and
 * `runImport` writes the valid rows. The tests cover the catalogue, opening stock, receipt and
 * purchase-plan targets. They check the verdict messages, what lands in the tables and the audit
 * log, and that a refused save writes nothing. They also cover the `import.preview` and
 * `import.run` script operations and a schema upgrade from version 6.
 */
#include "ImportFiles.h"

#include "../stock/StockFixture.h"

#include "analysis/StockCheck.h"
#include "db/Schema.h"
#include "importing/ImportPlan.h"
#include "script/ScriptRunner.h"
#include "stock/DocumentChange.h"
#include "stock/StockQueries.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace clgl::test {

namespace {

// Turns UTF-16 literals into a QStringList, for header rows and expected column values.
QStringList texts(std::initializer_list<const char16_t*> list)
{
    QStringList out;
    for (const char16_t* t : list)
        out << QString::fromUtf16(t);
    return out;
}

} // namespace

// Builds on the stock fixture, which supplies the session `m_s`, the database `m_db`, the scripted
// prompt `m_prompt` and the `count`, `column` and `kc` helpers used below.
class ImportTest : public StockTest {
protected:
    ImportPreview preview(ImportTarget t, const QString& path)
    {
        // A read failure is only recorded as a non-fatal expectation; the preview still runs on
        // whatever `readSheet` returned.
        const SheetData d = readSheet(path);
        EXPECT_TRUE(d.ok()) << d.error.toStdString();
        return previewImport(*m_s, t, d, guessColumns(t, d));
    }
    // Each row's verdict: the sheet row and the message ("" for a row the import takes).
    static std::vector<std::pair<int, QString>> verdicts(const ImportPreview& p)
    {
        std::vector<std::pair<int, QString>> out;
        for (const ImportRow& r : p.rows)
            out.emplace_back(r.sheetRow, r.message);
        return out;
    }
    // Runs one script step through `runOperation` with the fixture's prompt, so answers queued in
    // `m_prompt` also apply to scripted runs.
    QJsonObject run(const QJsonObject& step) { return runOperation(*m_s, m_prompt, step); }

    // Each test writes its files into its own temporary folder.
    QTemporaryDir m_dir;
};

using Verdicts = std::vector<std::pair<int, QString>>;

// A catalogue in a workbook written by the program's own writer: each row's verdict with its message;
// the valid rows go in whole, with the category the template lacks, in one transaction with its trail.
TEST_F(ImportTest, CatalogueRowsWithTheirVerdicts)
{
    // Adds a top-level category with id 7 (parent '-1'); the 水泥砖 row should be filed under this
    // existing id rather than a new category.
    m_db->exec(u"INSERT INTO material (id, pid, name, mbid) VALUES ('7', '-1', '水泥制品', 1)"_s);
    // With one header row, data rows are sheet rows 2 to 10. Sheet row 9 is entirely empty, and
    // sheet row 10 has no category.
    const QString path = writeWorkbook(
        m_dir.path(), u"catalogue.xlsx"_s,
        texts({u"材料类别", u"材料名称", u"规格型号", u"单位", u"换算单位", u"换算系数", u"单价(元)", u"备注"}),
        {{u"水泥制品"_s, u"水泥砖"_s, u"240×115×53"_s, u"块"_s, u""_s, u""_s, 0.85, u""_s},
         {u"钢材"_s, u"螺纹钢"_s, u"HRB400 Φ12"_s, u"吨"_s, u"根"_s, 111.1, 4100, u"进场复检"_s},
         {u"钢材"_s, u""_s, u"HRB400 Φ14"_s, u"吨"_s, u""_s, u""_s, u""_s, u""_s},
         {u"钢材"_s, u"盘圆"_s, u"Φ8"_s, u"吨"_s, u"米"_s, u"-3"_s, u""_s, u""_s},
         {u"钢材"_s, u"盘圆"_s, u"Φ6"_s, u"吨"_s, u""_s, u""_s, u"4千"_s, u""_s},
         {u"水泥制品"_s, u"水泥"_s, u"P.O42.5"_s, u"吨"_s, u""_s, u""_s, u""_s, u""_s},
         {u"钢材"_s, u"螺纹钢"_s, u"HRB400 Φ12"_s, u"吨"_s, u""_s, u""_s, u""_s, u""_s},
         {},
         {u""_s, u"镀锌铁丝"_s, u"18#"_s, u"公斤"_s, u""_s, u""_s, 7, u""_s}});
    const ImportPreview p = preview(ImportTarget::Catalogue, path);
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    // Sheet row 4 has no name. Row 5 has a negative conversion factor. Row 6 has a non-numeric
    // price. Row 7 matches a material already in the catalogue. Row 8 repeats row 3 within the
    // file. The empty row 9 gets no verdict at all.
    EXPECT_EQ(verdicts(p), (Verdicts{{2, u""_s},
                                     {3, u""_s},
                                     {4, u"材料名称不能为空"_s},
                                     {5, u"“换算系数”只能输入数字和小数点,不能输入负号或字母"_s},
                                     {6, u"请正确输入单价!"_s},
                                     {7, u"材料库已经存在名称与规格完全相同的材料"_s},
                                     {8, u"材料[螺纹钢 HRB400 Φ12]与第3行重复"_s},
                                     {10, u""_s}}));
    const int before = count(u"materialx"_s);

    // Only the three rows with an empty message are written: sheet rows 2, 3 and 10.
    const ImportOutcome o = runImport(*m_s, p);
    ASSERT_TRUE(o.ok) << o.message.toStdString();
    EXPECT_EQ(o.imported, 3);
    EXPECT_EQ(count(u"materialx"_s), before + 3);
    // A material's category is joined on both `pid` and `mbid`, so the category row must be in the
    // same catalogue.
    const auto rebar = m_db->row(u"SELECT m.id, m.unit, m.hsdw, m.hsxs, m.price, m.note, c.name AS category, c.pid "
                                 "FROM materialx m JOIN material c ON c.id = m.pid AND c.mbid = m.mbid "
                                 "WHERE m.name = '螺纹钢' AND m.mbid = 1"_s);
    ASSERT_TRUE(rebar);
    EXPECT_EQ(rebar->value(u"category"_s).toString(), u"钢材"_s);
    // The 钢材 category, missing from the catalogue, is created at the top level with parent '-1'.
    EXPECT_EQ(rebar->value(u"pid"_s).toString(), u"-1"_s);
    EXPECT_EQ(rebar->value(u"hsdw"_s).toString(), u"根"_s);
    EXPECT_DOUBLE_EQ(rebar->value(u"hsxs"_s).toDouble(), 111.1);
    EXPECT_DOUBLE_EQ(rebar->value(u"price"_s).toDouble(), 4100);
    EXPECT_EQ(rebar->value(u"note"_s).toString(), u"进场复检"_s);
    EXPECT_EQ(column(u"SELECT pid FROM materialx WHERE name = '水泥砖'"_s), QStringList{u"7"_s});
    // A row with no category is filed at the top level, under parent '-1'.
    EXPECT_EQ(column(u"SELECT pid FROM materialx WHERE name = '镀锌铁丝'"_s), QStringList{u"-1"_s});
    // Ids follow the generator: distinct, after the catalogue's largest.
    EXPECT_EQ(m_db->scalar(u"SELECT count(DISTINCT id) FROM materialx WHERE mbid = 1"_s).toInt(), before + 3);
    // The whole import leaves exactly one audit entry, the catalogue-import event, not one entry
    // per row.
    EXPECT_EQ(column(u"SELECT kind FROM auditlog ORDER BY seq"_s), QStringList{kCatalogueImportEvent});

    // The same file again: every row is already there.
    const ImportPreview again = preview(ImportTarget::Catalogue, path);
    // A second preview of the same file finds no valid row, and running it is refused with the
    // nothing-to-import message.
    EXPECT_EQ(again.valid(), 0);
    EXPECT_EQ(runImport(*m_s, again).message, u"没有可导入的行"_s);
}

// Opening stock from a .csv in GBK: each refusal with the message of a typed receipt line, the valid
// lines saved as one "期初入库" receipt that `check` finds exact; a second import of the same materials is
// refused, and the receipt owes nothing to anyone.
TEST_F(ImportTest, OpeningStockFromGbkCsv)
{
    // The first line is a title and the second is the header, so the data starts at sheet row 3.
    // The first verdict's `sheetRow` of 3 shows the header was found below the title.
    const QString csv = u"期初库存表\n"
                        "材料名称,规格,单位,库存数量,单价,金额\n"
                        "水泥,P.O42.5,吨,12,400,4800\n"
                        "中砂,,立方米,30.5,,2745\n"
                        "碎石,5-20mm,立方米,十,128,\n"
                        "水泥砂浆,M10,立方米,3,210,\n"
                        ",,吨,3,1,\n"
                        "水泥,P.O42.5,吨,1,400,\n"
                        "C30混凝土,,立方米,2,300,500\n"
                        "碎石,5-20mm,立方米,-2,128,\n"_s;
    const QString path = writeFile(m_dir.path(), u"opening.csv"_s, gbk(csv));
    const ImportPreview p = preview(ImportTarget::OpeningStock, path);
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    // 十 in sheet row 5 and the negative quantity in row 10 get the same missing-quantity message.
    // Row 9 fails the amount check because 2 × 300 = 600, not 500. Row 4 has no price, which is
    // derived as 2745 / 30.5 = 90.
    EXPECT_EQ(verdicts(p), (Verdicts{{3, u""_s},
                                     {4, u""_s},
                                     {5, u"请录入材料数量!"_s},
                                     {6, u"材料[水泥砂浆 M10]不在本项目的材料库中"_s},
                                     {7, u"材料名称不能为空"_s},
                                     {8, u"材料[水泥 P.O42.5]与第3行重复"_s},
                                     {9, u"金额与数量×单价不符"_s},
                                     {10, u"请录入材料数量!"_s}}));
    // A price worked out from the amount.
    EXPECT_DOUBLE_EQ(p.rows[1].price, 90);

    // Queues a "no" answer for the first question the run asks.
    m_prompt.setAnswers({false});
    const ImportOutcome o = runImport(*m_s, p, {QDate(2026, 8, 1)});
    ASSERT_TRUE(o.ok) << o.message.toStdString();
    EXPECT_EQ(o.imported, 2);
    const std::vector<Row> lines = documentLines(*m_s, o.code);
    ASSERT_EQ(lines.size(), 2u);
    for (const Row& l : lines) {
        EXPECT_EQ(l.value(u"rklx"_s).toString(), kOpeningStock);
        // Nothing is owed on the receipt. Every line carries the receipt total 7545, the sum of
        // 4800 (12 × 400) and 2745.
        EXPECT_EQ(l.value(u"qkje"_s).toDouble(), 0);
        EXPECT_EQ(l.value(u"yfje"_s).toDouble(), 7545);
        // An opening-stock receipt has no supplier.
        EXPECT_EQ(l.value(u"supp"_s).toString(), QString());
    }
    EXPECT_EQ(kc(u"101"_s).value(u"kcsl"_s).toDouble(), 12);
    EXPECT_EQ(kc(u"102"_s).value(u"kcsl"_s).toDouble(), 30.5);
    EXPECT_DOUBLE_EQ(kc(u"102"_s).value(u"jjje"_s).toDouble(), 2745);
    // An empty result from `checkStockRows` means the stock rows agree with the receipts.
    EXPECT_TRUE(checkStockRows(*m_db).empty());
    // The import is logged as an ordinary document save, not as the catalogue-import event.
    EXPECT_EQ(column(u"SELECT kind FROM auditlog ORDER BY seq"_s), QStringList{u"保存单据"_s});

    const ImportPreview again = preview(ImportTarget::OpeningStock, path);
    // A second import is refused row by row because opening stock for these materials now exists.
    EXPECT_EQ(again.rows[0].message, u"材料[水泥 P.O42.5]已经录入期初库存"_s);
    EXPECT_EQ(again.valid(), 0);

    // A line added to it later is opening stock too, and the receipt still owes nothing.
    m_s->project.xgdj = true;
    // Rebuilds the saved lines as edited grid rows. Dates become yyyy-M-d text, nulls become empty
    // strings, and everything else becomes its text. Each row keeps its `id`, so the lines are
    // updated rather than added.
    std::vector<EditedLine> grid;
    for (const Row& r : lines) {
        EditedLine e;
        e.id = r.value(u"id"_s).toLongLong();
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            e.cells.insert(it.key(), it.value().typeId() == QMetaType::QDate
                                         ? it.value().toDate().toString(u"yyyy-M-d"_s)
                                     : it.value().isNull() ? QString()
                                                           : it.value().toString());
        grid.push_back(e);
    }
    // A line with no `id` is new. It adds 10 × 128 = 1280 to the receipt.
    EditedLine added;
    added.cells = {{u"name"_s, u"碎石"_s}, {u"clid"_s, u"103"_s}, {u"spec"_s, u"5-20mm"_s},    {u"dw"_s, u"立方米"_s},
                   {u"sl"_s, u"10"_s},     {u"sum1"_s, u"128"_s}, {u"ondate"_s, u"2026-8-1"_s}};
    grid.push_back(added);
    // From here on, every question is answered "yes".
    m_prompt.setDefaultAnswer(true);
    const SaveOutcome changed = modifyDocument(*m_s, o.code, grid);
    ASSERT_TRUE(changed.saved()) << int(changed.status) << changed.message.toStdString();
    const std::vector<Row> after = documentLines(*m_s, o.code);
    ASSERT_EQ(after.size(), 3u);
    for (const Row& l : after) {
        EXPECT_EQ(l.value(u"rklx"_s).toString(), kOpeningStock) << l.value(u"name"_s).toString().toStdString();
        EXPECT_EQ(l.value(u"qkje"_s).toDouble(), 0);
        // The new total is 7545 + 1280 = 8825, and it is repeated on all three lines.
        EXPECT_EQ(l.value(u"yfje"_s).toDouble(), 8825);
    }
    EXPECT_TRUE(checkStockRows(*m_db).empty());
}

// A refusal of the save writes nothing: a receipt without its supplier, opening stock without the right.
TEST_F(ImportTest, NothingIsWrittenWhenTheSaveRefuses)
{
    const QString path = writeWorkbook(m_dir.path(), u"note.xlsx"_s, texts({u"材料名称", u"规格", u"数量", u"单价"}),
                                       {{u"水泥"_s, u"P.O42.5"_s, 5, 400}, {u"碎石"_s, u"5-20mm"_s, 8, 128}});
    const ImportPreview note = preview(ImportTarget::Receipt, path);
    EXPECT_EQ(note.valid(), 2);
    // A receipt without a supplier is refused before anything is written: `materin` and `kc` stay
    // empty.
    EXPECT_EQ(runImport(*m_s, note).message, u"请选择供应商!"_s);
    EXPECT_EQ(count(u"materin"_s), 0);
    EXPECT_EQ(count(u"kc"_s), 0);

    // Changes the session's rights through the fixture so that the opening-stock target is
    // refused.
    grantRights(false, true);
    m_prompt.setAnswers({});
    const ImportPreview opening = preview(ImportTarget::OpeningStock, path);
    // The missing right shows up as the preview's error, and running that preview fails as well.
    EXPECT_EQ(opening.error, u"对不起!您没有这个操作权限"_s);
    EXPECT_FALSE(runImport(*m_s, opening).ok);
    EXPECT_EQ(count(u"materin"_s), 0);
}

// A delivery note's lines for the receipt window and a purchase plan's lines: the catalogue's names, the
// note's unit and quantity, and a plan saved whole.
TEST_F(ImportTest, DeliveryNoteAndPlanLines)
{
    const QString path = writeWorkbook(
        m_dir.path(), u"note.xlsx"_s, texts({u"序号", u"品名", u"规格", u"单位", u"数量", u"单价", u"金额"}),
        {{1, u"水泥"_s, u"P.O42.5"_s, u"袋"_s, 40, 21, 840}, {2, u"中砂"_s, QVariant(), QVariant(), 6, 95, 570}});
    const ImportPreview note = preview(ImportTarget::Receipt, path);
    // Builds lines for the receipt window from the preview without saving anything.
    const std::vector<ReceiptLine> lines = receiptLinesOf(note);
    ASSERT_EQ(lines.size(), 2u);
    // The material is matched to catalogue id 101 by name and spec.
    EXPECT_EQ(lines[0].clid, u"101"_s);
    // The note's own unit is kept even when it differs from the catalogue's unit.
    EXPECT_EQ(lines[0].dw, u"袋"_s);
    EXPECT_EQ(lines[0].sl, u"40"_s);
    // A line with no unit takes the catalogue's unit.
    EXPECT_EQ(lines[1].dw, u"立方米"_s);
    // `sum1` holds the unit price 95, not the amount 570.
    EXPECT_EQ(lines[1].sum1, u"95"_s);

    const ImportPreview plan = preview(ImportTarget::PurchasePlan, path);
    ASSERT_EQ(plan.valid(), 2);
    ImportHeader h;
    // A default header has no plan name, so the save is refused and `matercg` stays empty.
    EXPECT_FALSE(runImport(*m_s, plan, h).ok); // no plan name: "请输入计划名称"
    EXPECT_EQ(count(u"matercg"_s), 0);
    h.name = u"九月采购"_s;
    const ImportOutcome o = runImport(*m_s, plan, h);
    ASSERT_TRUE(o.ok) << o.message.toStdString();
    // The quantities come back in `cgh` order, one plan line per sheet line.
    EXPECT_EQ(column(u"SELECT jhsl FROM matercg WHERE code = :c ORDER BY cgh"_s, {{u"c"_s, o.code}}),
              texts({u"40", u"6"}));
}

// The template of each target holds its headers; read back, every column is matched to its field.
TEST_F(ImportTest, TemplatesRoundTrip)
{
    for (const ImportTarget t :
         {ImportTarget::Catalogue, ImportTarget::OpeningStock, ImportTarget::PurchasePlan, ImportTarget::Receipt}) {
        // Each template is named after its target's key.
        const QString path = m_dir.filePath(importTarget(t).key.toString() + u".xlsx"_s);
        ASSERT_TRUE(writeImportTemplate(t, path));
        const SheetData d = readSheet(path);
        // A template holds only its header row.
        ASSERT_EQ(d.rows.size(), 1u);
        const ImportColumns c = guessColumns(t, d);
        EXPECT_EQ(c.headerRow, 0);
        for (size_t f = 0; f < importTarget(t).fields.size(); ++f) {
            EXPECT_EQ(d.rows[0].at(qsizetype(f)), importTarget(t).fields[f].caption.toString());
            // Each field is found in the column at its own position, with the header on row 0.
            EXPECT_EQ(c.columns[f], int(f));
        }
    }
}

// The scripting entry: a preview lists each row's verdict; a run that leaves rows out is not ok, names
// them, and has imported the others; a sheet without a needed column is refused.
TEST_F(ImportTest, ScriptSteps)
{
    // A UTF-8 catalogue with three data rows; sheet row 3 has an empty name.
    const QString path =
        writeFile(m_dir.path(), u"cat.csv"_s, u"名称,规格,单位\n钢管,Φ48×3.5,米\n,Φ48,米\n扣件,直角,个\n"_s.toUtf8());
    const QJsonObject preview = run(QJsonObject{
        {u"op"_s, u"import.preview"_s}, {u"args"_s, QJsonObject{{u"target"_s, u"catalogue"_s}, {u"path"_s, path}}}});
    ASSERT_TRUE(preview[u"ok"_s].toBool()) << QJsonDocument(preview).toJson().toStdString();
    const QJsonObject r = preview[u"result"_s].toObject();
    EXPECT_EQ(r[u"valid"_s].toInt(), 2);
    EXPECT_EQ(r[u"rows"_s].toArray().at(1)[u"message"_s].toString(), u"材料名称不能为空"_s);
    EXPECT_EQ(r[u"columns"_s].toObject()[u"name"_s].toInt(), 0);
    // A preview writes nothing: the four materials are those already in the database.
    EXPECT_EQ(count(u"materialx"_s), 4);

    const QJsonObject ran = run(QJsonObject{
        {u"op"_s, u"import.run"_s}, {u"args"_s, QJsonObject{{u"target"_s, u"catalogue"_s}, {u"path"_s, path}}}});
    EXPECT_FALSE(ran[u"ok"_s].toBool());
    // The message names the refused row by its sheet row. The two valid rows are still imported,
    // which takes the count from 4 to 6.
    EXPECT_EQ(ran[u"message"_s].toString(), u"第3行: 材料名称不能为空"_s);
    EXPECT_EQ(ran[u"result"_s].toObject()[u"imported"_s].toInt(), 2);
    EXPECT_EQ(count(u"materialx"_s), 6);

    // Each case must fail, and its message must contain the given fragment, such as the name of
    // the bad argument.
    const struct {
        const char* label;
        QJsonObject args;
        QString message;
    } refusals[] = {
        {"unknown target", {{u"target"_s, u"stock"_s}, {u"path"_s, path}}, u"target"_s},
        {"no quantity column",
         {{u"target"_s, u"opening"_s}, {u"path"_s, path}},
         u"表格中没有[数量]列,请选择对应的列"_s},
        {"a column of no field",
         {{u"target"_s, u"catalogue"_s}, {u"path"_s, path}, {u"columns"_s, QJsonObject{{u"qty"_s, 1}}}},
         u"columns.qty"_s},
        {"a missing file",
         {{u"target"_s, u"catalogue"_s}, {u"path"_s, m_dir.filePath(u"none.csv"_s)}},
         u"无法打开文件"_s},
        {"a supplier of no row", {{u"target"_s, u"receipt"_s}, {u"path"_s, path}, {u"gysid"_s, 999}}, u"gysid"_s},
    };
    for (const auto& c : refusals) {
        const QJsonObject out = run(QJsonObject{{u"op"_s, u"import.run"_s}, {u"args"_s, c.args}});
        EXPECT_FALSE(out[u"ok"_s].toBool()) << c.label;
        EXPECT_TRUE(out[u"message"_s].toString().contains(c.message))
            << c.label << " " << out[u"message"_s].toString().toStdString();
    }
    // None of the refused runs wrote a material.
    EXPECT_EQ(count(u"materialx"_s), 6);
}

// A database of version 6 gains the receipt kind; its receipts stay deliveries.
TEST_F(ImportTest, UpgradeAddsTheReceiptKind)
{
    stockUp(u"101"_s, 3);
    // Turns the database back into a version-6 one: the receipt-kind column is dropped and the
    // stored version is set to 6.
    m_db->exec(u"ALTER TABLE materin DROP COLUMN rklx"_s);
    m_db->exec(u"UPDATE clgl_version SET version = 6"_s);
    upgradeSchema(*m_db);
    EXPECT_EQ(storedSchemaVersion(*m_db), currentSchemaVersion());
    // After the upgrade the old receipt's kind is NULL, which COALESCE shows as '-'.
    EXPECT_EQ(column(u"SELECT COALESCE(rklx, '-') FROM materin"_s), QStringList{u"-"_s});
}

} // namespace clgl::test
