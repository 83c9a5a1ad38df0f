#include "documents/DocumentWriter.h"
#include "core/stock/StockFixture.h"
#include "db/Schema.h"
#include "session/Numbering.h"
#include "siterecords/IssueList.h"
#include "siterecords/SiteRecord.h"

#include <QSet>

namespace clgl::test {

namespace {

template <typename Line> QStringList keysOf(LineFields<Line> fields)
{
    QStringList out;
    for (const auto& f : fields)
        out << f.key.toString();
    return out;
}

QStringList columnsOf(const DocumentKindInfo& k)
{
    QStringList out;
    for (QStringView c : k.columns)
        out << c.toString();
    return out;
}

} // namespace

// A type row is all the writer knows of a kind: every column it names must be the table's, its number
// letters those of the numbering, and the grid's line fields the columns the row ends with.
TEST(DocumentKindsTest, TypeRowsNameTheirTablesColumnsAndNumbers)
{
    ASSERT_EQ(documentKinds().size(), size_t(DocumentKind::PurchasePlan) + 1);
    QSet<QString> tables;
    for (const DocumentKindInfo& k : documentKinds()) {
        const QString table = k.table.toString();
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(documentKind(k.kind).table, k.table);
        EXPECT_EQ(&k - documentKinds().data(), int(k.kind));
        EXPECT_FALSE(tables.contains(table));
        tables.insert(table);
        EXPECT_EQ(docKindCode(table), k.prefix.toString());
        const TableDef* def = findTable(table);
        ASSERT_NE(def, nullptr);
        QSet<QString> known;
        for (const ColumnDef& c : def->columns)
            known.insert(c.name);
        QStringList written = {u"code"_s, u"xh"_s,   k.lineColumn.toString(), u"djdate"_s,
                               u"ssgc"_s, u"ssck"_s, k.author.toString()};
        if (k.ownIds)
            written << u"id"_s;
        written += columnsOf(k);
        for (const QString& c : written)
            EXPECT_TRUE(known.contains(c)) << c.toStdString();
        EXPECT_EQ(QSet<QString>(written.begin(), written.end()).size(), written.size()) << "a column twice";
    }
    for (const DocTypeInfo& t : docTypes()) {
        EXPECT_EQ(&documentKind(documentKindOf(t.type)), static_cast<const DocumentKindInfo*>(&t));
        EXPECT_EQ(columnsOf(t).mid(0, 8),
                  (QStringList{u"ondate"_s, u"name"_s, u"spec"_s, u"dw"_s, u"sl"_s, u"clid"_s, u"note"_s, u"zf"_s}));
    }

    const std::pair<RecordKind, DocumentKind> records[] = {{RecordKind::Arrival, DocumentKind::ArrivalRecord},
                                                           {RecordKind::Steel, DocumentKind::SteelRecord},
                                                           {RecordKind::Inspection, DocumentKind::Inspection}};
    for (const auto& [record, kind] : records) {
        const QStringList fields = keysOf(recordFields(record));
        EXPECT_EQ(columnsOf(documentKind(kind)).mid(columnsOf(documentKind(kind)).size() - fields.size()), fields);
        EXPECT_EQ(recordKind(record).table, documentKind(kind).table.toString());
    }
    const QStringList listFields = keysOf(issueListFields());
    const QStringList list = columnsOf(documentKind(DocumentKind::IssueList));
    EXPECT_EQ(list.mid(list.size() - listFields.size()), listFields);
}

class DocumentWriterTest : public StockTest {
protected:
    // A purchase plan line written through the writer alone: its type row's columns, in order.
    static QVariantList planRow(Database& db, const QString& name, const QString& clid, double quantity)
    {
        return {name,
                db.dialect().dateValue(QDate(2026, 8, 1)),
                u"张三"_s,
                QString(),
                u"材料"_s,
                QString(),
                u"个"_s,
                quantity,
                1.0,
                quantity,
                clid,
                QVariant(QMetaType::fromType<QString>()),
                0,
                QString(),
                QVariant(QMetaType::fromType<int>())};
    }
    std::vector<Row> planRows() { return m_db->rows(u"SELECT * FROM matercg ORDER BY cgh"_s); }
};

// New mode draws the next number of the day; rewrite mode keeps an opened document's number and the
// day it was first saved, and replaces its rows whole; a refusal inside the transaction writes nothing.
TEST_F(DocumentWriterTest, RewriteKeepsTheNumberAndDayAndReplacesTheRows)
{
    QString code;
    {
        DocumentWriter w(*m_s, DocumentKind::PurchasePlan);
        ASSERT_TRUE(w.allowed());
        w.begin();
        w.addRow(planRow(*m_db, u"first"_s, u"101"_s, 1));
        w.addRow(planRow(*m_db, u"first"_s, u"102"_s, 2));
        const SaveOutcome o = w.commit();
        ASSERT_TRUE(o.saved());
        EXPECT_EQ(o.lines, 2);
        code = o.code;
    }
    EXPECT_EQ(code, u"0A01CG202608270001"_s);
    const QDate firstDay = m_clock.today();

    m_clock.set(firstDay.addDays(3));
    {
        DocumentWriter w(*m_s, DocumentKind::PurchasePlan);
        w.begin();
        ASSERT_TRUE(w.reopen(code));
        EXPECT_TRUE(w.rewriting());
        for (const char* clid : {"103", "102", "101"})
            w.addRow(planRow(*m_db, u"second"_s, QString::fromLatin1(clid), 5));
        const SaveOutcome o = w.commit();
        ASSERT_TRUE(o.saved());
        EXPECT_EQ(o.code, code);
        EXPECT_EQ(o.lines, 3);
    }
    const auto rows = planRows();
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Row& r = rows[size_t(i)];
        EXPECT_EQ(r.value(u"code"_s).toString(), code);
        EXPECT_EQ(r.value(u"xh"_s).toInt(), 1);
        EXPECT_EQ(r.value(u"cgh"_s).toInt(), i + 1);
        EXPECT_EQ(m_db->dialect().toDate(r.value(u"djdate"_s)), firstDay);
        EXPECT_EQ(r.value(u"name"_s).toString(), u"second"_s);
        EXPECT_EQ(r.value(u"czy"_s).toString(), m_s->zh);
        EXPECT_EQ(r.value(u"ssgc"_s).toInt(), 1);
    }
    EXPECT_EQ(rows[0].value(u"clid"_s).toString(), u"103"_s);

    // A refusal inside the transaction: the old rows stay, the message is shown once the lock is let go.
    m_prompt.clear();
    {
        DocumentWriter w(*m_s, DocumentKind::PurchasePlan);
        w.begin();
        ASSERT_TRUE(w.reopen(code));
        w.addRow(planRow(*m_db, u"third"_s, u"101"_s, 9));
        const SaveOutcome o = w.refuse(u"不能保存"_s, 0);
        EXPECT_EQ(o.status, SaveOutcome::Status::Refused);
        EXPECT_EQ(o.failedLine, 0);
    }
    EXPECT_EQ(m_prompt.texts(), QStringList{u"不能保存"_s});
    EXPECT_EQ(column(u"SELECT DISTINCT name FROM matercg"_s), QStringList{u"second"_s});

    // A document voided meanwhile cannot be reopened; a new one is drawn under today's first number.
    m_db->exec(u"UPDATE matercg SET ssgc = -1 WHERE code = :c"_s, {{u"c"_s, code}});
    DocumentWriter w(*m_s, DocumentKind::PurchasePlan);
    w.begin();
    EXPECT_FALSE(w.reopen(code));
    EXPECT_FALSE(w.rewriting());
    w.addRow(planRow(*m_db, u"fourth"_s, u"101"_s, 1));
    EXPECT_EQ(w.commit().code, u"0A01CG202608300001"_s);
}

// Kinds that number their rows' ids themselves take them above the table's largest, a rewrite too.
TEST_F(DocumentWriterTest, OwnIdsFollowTheTablesLargest)
{
    const auto save = [&](const QString& opened) {
        DocumentWriter w(*m_s, DocumentKind::IssueList);
        w.begin();
        if (!opened.isEmpty()) {
            EXPECT_TRUE(w.reopen(opened));
        }
        QVariantList v;
        for (size_t i = 0; i < documentKind(DocumentKind::IssueList).columns.size(); ++i)
            v << QVariant();
        w.addRow(v);
        w.addRow(v);
        return w.commit().code;
    };
    m_db->exec(u"INSERT INTO materfl (id, code, ssgc, ssck, flh, xh) VALUES (40, 'other', 2, 2, 1, 1)"_s);
    const QString code = save({});
    EXPECT_EQ(column(u"SELECT id FROM materfl WHERE code = :c ORDER BY id"_s, {{u"c"_s, code}}),
              (QStringList{u"41"_s, u"42"_s}));
    save(code);
    EXPECT_EQ(column(u"SELECT id FROM materfl WHERE code = :c ORDER BY id"_s, {{u"c"_s, code}}),
              (QStringList{u"41"_s, u"42"_s}));
}

} // namespace clgl::test
