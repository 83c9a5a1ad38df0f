/*
 * Handles the three site records that copy the receipt lines of one supplier and period; per kind,
 * a field table and a kind row fix the grid columns, table, command and messages. drawRecordLines
 * reads receipt lines into grid lines. saveSiteRecord turns grid cells back into typed values and
 * stores them through DocumentWriter, and openSiteRecord reads them back with the same field
 * tables. Void, delete, the list and the author choices share table-driven helpers scoped by
 * project and warehouse, where ssgc -1 marks a voided record.
 */
#include "siterecords/SiteRecord.h"

#include "db/Database.h"
#include "documents/DocumentWriter.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "stock/LineChecks.h"
#include "util/Numbers.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Arrival record columns: the Computed ones come from the receipt line and the Typed ones are
// filled in on site. The save appends a line's values in this order, and the open reads each
// column by its key.
constexpr LineField<RecordLine> kArrivalFields[] = {
    {u"材料名称", u"clmc", EntryKind::Computed, 130, &RecordLine::clmc},
    {u"规格", u"spec", EntryKind::Computed, 90, &RecordLine::spec},
    {u"单位", u"dw", EntryKind::Computed, 50, &RecordLine::dw},
    {u"数量", u"sl", EntryKind::Computed, 70, &RecordLine::sl, Shown::Quantity},
    {u"单价", u"dj", EntryKind::Computed, 70, &RecordLine::dj, Shown::Money},
    {u"金额", u"je", EntryKind::Computed, 80, &RecordLine::je, Shown::Money},
    {u"到货日期", u"dhdate", EntryKind::Computed, 80, &RecordLine::date},
    {u"材料ID", u"clid", EntryKind::Hidden, 60, &RecordLine::clid},
    {u"外观检验", u"wgjy", EntryKind::Typed, 80, &RecordLine::wgjy},
    {u"项目验收人", u"xmysr", EntryKind::Typed, 80, &RecordLine::xmysr},
    {u"分包验收人", u"fbysr", EntryKind::Typed, 80, &RecordLine::fbysr},
    {u"使用工程", u"sygc", EntryKind::Typed, 90, &RecordLine::sygc},
    {u"施工队伍", u"sgdw", EntryKind::Typed, 90, &RecordLine::sgdw},
};

// The steel record keeps the receipt values and clid as the arrival record does, followed by the
// steel acceptance texts.
constexpr LineField<RecordLine> kSteelFields[] = {
    {u"材料名称", u"clmc", EntryKind::Computed, 110, &RecordLine::clmc},
    {u"规格", u"spec", EntryKind::Computed, 80, &RecordLine::spec},
    {u"单位", u"dw", EntryKind::Computed, 45, &RecordLine::dw},
    {u"数量", u"sl", EntryKind::Computed, 65, &RecordLine::sl, Shown::Quantity},
    {u"单价", u"dj", EntryKind::Computed, 65, &RecordLine::dj, Shown::Money},
    {u"金额", u"je", EntryKind::Computed, 75, &RecordLine::je, Shown::Money},
    {u"到货日期", u"dhdate", EntryKind::Computed, 80, &RecordLine::date},
    {u"材料ID", u"clid", EntryKind::Hidden, 60, &RecordLine::clid},
    {u"产地", u"cd", EntryKind::Typed, 70, &RecordLine::cd},
    {u"外观检验", u"wgjy", EntryKind::Typed, 70, &RecordLine::wgjy},
    {u"材质单号", u"czdh", EntryKind::Typed, 70, &RecordLine::czdh},
    {u"批号", u"ph", EntryKind::Typed, 60, &RecordLine::ph},
    {u"自编号", u"zbh", EntryKind::Typed, 60, &RecordLine::zbh},
    {u"复试编号", u"fsbh", EntryKind::Typed, 70, &RecordLine::fsbh},
    {u"收货人", u"shr", EntryKind::Typed, 60, &RecordLine::shr},
    {u"复试人", u"fsr", EntryKind::Typed, 60, &RecordLine::fsr},
    {u"使用单体及部位", u"sydw", EntryKind::Typed, 110, &RecordLine::sydw},
};

// Only the booked amount is entered on an inspection, as digits; its receipt date column is
// jcdate, not dhdate.
constexpr LineField<RecordLine> kInspectionFields[] = {
    {u"材料名称", u"clmc", EntryKind::Computed, 140, &RecordLine::clmc},
    {u"规格", u"spec", EntryKind::Computed, 100, &RecordLine::spec},
    {u"单位", u"dw", EntryKind::Computed, 60, &RecordLine::dw},
    {u"数量", u"sl", EntryKind::Computed, 80, &RecordLine::sl, Shown::Quantity},
    {u"单价", u"dj", EntryKind::Computed, 80, &RecordLine::dj, Shown::Money},
    {u"金额", u"je", EntryKind::Computed, 90, &RecordLine::je, Shown::Money},
    {u"进仓日期", u"jcdate", EntryKind::Computed, 90, &RecordLine::date},
    {u"材料ID", u"clid", EntryKind::Hidden, 60, &RecordLine::clid},
    {u"入账金额", u"rzje", EntryKind::Digits, 90, &RecordLine::rzje, Shown::Money},
};

// Cells under these keys are parsed as numbers by the save and turned back into text through
// cellText by the open.
bool isNumberKey(QStringView key)
{
    return key == u"sl" || key == u"dj" || key == u"je" || key == u"rzje";
}

// Cells under these keys are parsed as dates by the save and shown through dateText by the open.
bool isDateKey(QStringView key)
{
    return key == u"dhdate" || key == u"jcdate";
}

QString dateText(const QDate& d)
{
    // An invalid date gives an empty cell; a valid one shows month and day without leading zeros.
    return d.isValid() ? d.toString(u"yyyy-M-d"_s) : QString();
}

// Used for both number and date cells; the message ends with the field's caption.
QString refusalOfNumber(QStringView caption)
{
    return u"请正确输入"_s + caption.toString();
}

} // namespace

const RecordKindInfo& recordKind(RecordKind k)
{
    // Copies a document kind's names into owned strings and adds the record's own date column,
    // author column and missing-class message.
    const auto info = [](DocumentKind kind, const QString& dateColumn, const QString& author,
                         const QString& classMissing) {
        const DocumentKindInfo& d = documentKind(kind);
        return RecordKindInfo{kind,
                              d.table.toString(),
                              d.command.toString(),
                              d.lineColumn.toString(),
                              d.caption.toString(),
                              d.report.toString(),
                              dateColumn,
                              author,
                              classMissing};
    };
    // Built once; the rows follow the order of RecordKind, because the lookup below indexes by its
    // value.
    static const RecordKindInfo kinds[] = {
        info(DocumentKind::ArrivalRecord, u"dhdate"_s, u"writer"_s, u"请选择材料类别"_s),
        info(DocumentKind::SteelRecord, u"dhdate"_s, u"writer"_s, QString()),
        info(DocumentKind::Inspection, u"jcdate"_s, u"dyr"_s, u"请选择点验的材料类别"_s),
    };
    return kinds[int(k)];
}

LineFields<RecordLine> recordFields(RecordKind k)
{
    // Inspection breaks out of the switch, so the final return also covers any value outside the
    // enum.
    switch (k) {
    case RecordKind::Arrival:
        return kArrivalFields;
    case RecordKind::Steel:
        return kSteelFields;
    case RecordKind::Inspection:
        break;
    }
    return kInspectionFields;
}

std::vector<MaterialClass> recordClasses(Session& s, RecordKind k)
{
    std::vector<MaterialClass> out;
    for (const Row& r :
         s.db.rows(u"SELECT id, mc FROM stfl WHERE mbid = :mb ORDER BY id"_s, {{u"mb"_s, s.project.mbid}})) {
        const int id = r.value(u"id"_s).toInt();
        // The arrival record drops the steel class, the steel record keeps only that class, and
        // the inspection keeps every class of the template.
        if ((k == RecordKind::Arrival && id == kSteelClass) || (k == RecordKind::Steel && id != kSteelClass))
            continue;
        out.push_back({id, r.value(u"mc"_s).toString()});
    }
    return out;
}

std::optional<std::vector<RecordLine>> drawRecordLines(Session& s, RecordKind k, const DrawQuery& q)
{
    const RecordKindInfo& info = recordKind(k);
    if (!mayQuery(s, info.command))
        return std::nullopt;
    bool ok = false;
    // The id is trimmed and read as an integer, so an empty or non-numeric supplier id is refused.
    const int gysid = q.gysid.trimmed().toInt(&ok);
    if (!ok) {
        s.prompt.info(u"请选择供货单位"_s);
        return std::nullopt;
    }
    // The steel record always draws from the steel class. The other kinds take the chosen class,
    // and the arrival record refuses the steel class just as it refuses a missing one.
    int flid = kSteelClass;
    if (k != RecordKind::Steel) {
        flid = q.flid.trimmed().toInt(&ok);
        if (!ok || (k == RecordKind::Arrival && flid == kSteelClass)) {
            s.prompt.info(info.classMissing);
            return std::nullopt;
        }
    }
    // An invalid bound gets the same message as a reversed period.
    if (!q.from.isValid() || !q.to.isValid() || q.to < q.from) {
        s.prompt.info(u"起始日期小于截止日期"_s);
        return std::nullopt;
    }
    const Dialect& dl = s.db.dialect();
    std::vector<RecordLine> out;
    // The class comes from the material row in the project's template. A receipt with zf NULL
    // counts as live and only zf = 1 is left out. Both ends of the period are included.
    for (const Row& r :
         s.db.rows(u"SELECT m.name, m.spec, m.dw, m.sl, m.sum1, m.sum2, m.clid, m.ondate FROM materin m "
                   "JOIN materialx x ON x.id = m.clid AND x.mbid = :mb WHERE m.ssgc = :g AND m.ssck = :k "
                   "AND x.flbh = :fl AND COALESCE(m.zf, 0) <> 1 AND m.gysid = :gys AND m.ondate BETWEEN :a AND :b "
                   "ORDER BY m.ondate, m.id"_s,
                   {{u"mb"_s, s.project.mbid},
                    {u"g"_s, s.project.ssgc},
                    {u"k"_s, s.project.ssck},
                    {u"fl"_s, flid},
                    {u"gys"_s, gysid},
                    {u"a"_s, dl.dateValue(q.from)},
                    {u"b"_s, dl.dateValue(q.to)}})) {
        RecordLine l;
        l.clmc = r.value(u"name"_s).toString();
        l.spec = r.value(u"spec"_s).toString();
        l.dw = r.value(u"dw"_s).toString();
        l.sl = siterecords::cellText(r.value(u"sl"_s));
        l.dj = siterecords::cellText(r.value(u"sum1"_s));
        l.je = siterecords::cellText(r.value(u"sum2"_s));
        l.date = dateText(dl.toDate(r.value(u"ondate"_s)));
        l.clid = r.value(u"clid"_s).toString();
        // An inspection's booked amount starts as the receipt amount, so a line left untouched
        // books in full.
        if (k == RecordKind::Inspection)
            l.rzje = l.je;
        out.push_back(l);
    }
    return out;
}

BookedAmount checkBookedAmount(Session& s, const QString& rzje, const QString& je)
{
    // An empty cell books 0 and is accepted.
    if (rzje.trimmed().isEmpty())
        return {true, u"0"_s};
    const auto v = numberValue(rzje, kAmountRule);
    if (!v) {
        s.prompt.info(u"请正确输入入账金额"_s);
        return {false, rzje};
    }
    // A line amount that does not parse counts as 0, so any positive booked amount is then
    // refused.
    const double amount = numberValue(je, kSignedRule).value_or(0);
    // The two are compared at cents: a booked 100.004 against an amount of 100 rounds to 100.00 on
    // both sides and is accepted, and the cell keeps 100.004.
    if (roundMoney(*v) > roundMoney(amount)) {
        s.prompt.info(u"入账金额不能大于实际金额"_s);
        return {false, je.trimmed()};
    }
    return {true, rzje.trimmed()};
}

SaveOutcome saveSiteRecord(Session& s, RecordKind k, SiteRecord& record)
{
    const RecordKindInfo& info = recordKind(k);
    DocumentWriter w(s, info.kind);
    if (!w.allowed())
        return w.noRight();
    // Lengths count QString characters. The inspector's length is checked for every kind, though
    // only the inspection stores it.
    if (record.note.size() > siterecords::kNoteLength)
        return refuseSave(s, u"备注不能超过100个字"_s);
    if (record.dyr.size() > 50)
        return refuseSave(s, u"点验人不能超过50个字"_s);

    // The lines worth storing: those with a material id, their numbers and dates as the parser reads them.
    const LineFields<RecordLine> fields = recordFields(k);
    const Dialect& dl = s.db.dialect();
    std::vector<QVariantList> values;
    QStringList clids;
    // Loops by index so a refusal can report the failing line.
    for (int i = 0; i < int(record.lines.size()); ++i) {
        RecordLine& l = record.lines[size_t(i)];
        // A line without a material id is not stored, whatever else it holds.
        if (l.clid.trimmed().isEmpty())
            continue;
        if (k == RecordKind::Inspection) {
            // The booked cell is rewritten in the caller's record either way, so after a refusal
            // for being above the amount it holds the line amount. The message was already shown
            // by the check, so this returns Refused directly instead of going through refuseSave.
            const BookedAmount b = checkBookedAmount(s, l.rzje, l.je);
            l.rzje = b.cell;
            if (!b.ok) {
                SaveOutcome o;
                o.status = SaveOutcome::Status::Refused;
                o.failedLine = i;
                return o;
            }
        }
        QVariantList v;
        for (const LineField<RecordLine>& f : fields) {
            const QString cell = (l.*f.member).trimmed();
            if (isNumberKey(f.key)) {
                // An empty number cell is stored as a NULL double, not as 0.
                if (cell.isEmpty()) {
                    v << QVariant(QMetaType::fromType<double>());
                    continue;
                }
                const auto n = numberValue(cell, kAmountRule);
                if (!n)
                    return refuseSave(s, refusalOfNumber(f.caption), i);
                v << *n;
            } else if (isDateKey(f.key)) {
                if (cell.isEmpty()) {
                    v << dl.dateValue({});
                    continue;
                }
                const auto d = cellDate(cell);
                if (!d)
                    return refuseSave(s, refusalOfNumber(f.caption), i);
                v << dl.dateValue(*d);
            } else {
                // Only clid is trimmed before storing; other text cells keep their spaces.
                v << (f.key == u"clid" ? cell : l.*f.member);
            }
        }
        clids << l.clid.trimmed();
        values.push_back(v);
    }
    const QString opened = record.code.trimmed();
    // With nothing to store, a new record returns the default outcome without a message. An opened
    // one is refused, since saving would leave it without lines.
    if (values.empty()) {
        if (opened.isEmpty())
            return {};
        return refuseSave(s, info.word + u"中没有材料,不能保存;如要去掉整张单据,请删除本单"_s);
    }
    // All material ids are checked before the transaction begins.
    if (const QString why = unknownMaterials(s, clids); !why.isEmpty())
        return refuseSave(s, why);

    w.begin();
    // Inside the transaction, an opened record must still exist and be live; one voided or deleted
    // in the meantime refuses the save.
    if (!opened.isEmpty() && !w.reopen(opened))
        return w.refuse(u"单号为{"_s + opened + u"}的"_s + info.word + u"已被作废或删除"_s);
    for (const QVariantList& v : values) {
        // Every stored row repeats the record's header values in this order, then the line's field
        // values. Non-steel kinds add the class, and the inspection also adds the inspector.
        QVariantList r = {dl.dateValue(record.ondate), record.supp, intOrNull(record.gysid), dl.dateValue(record.date1),
                          dl.dateValue(record.date2),  record.note};
        if (k != RecordKind::Steel)
            r << record.flmc << intOrNull(record.flid);
        if (k == RecordKind::Inspection)
            r << record.dyr;
        w.addRow(r + v);
    }
    const SaveOutcome out = w.commit();
    // The success message appears only when the commit reports the record saved.
    if (out.saved())
        s.prompt.info(u"保存成功"_s);
    return out;
}

std::optional<SiteRecord> openSiteRecord(Session& s, RecordKind k, const QString& code)
{
    const RecordKindInfo& info = recordKind(k);
    // A result of 0 from checkqx means the right is refused.
    if (checkqx(s, info.command, u"edit"_s) == 0)
        return std::nullopt;
    // Rows of a voided record carry ssgc -1, so they are not found here. Lines come back by line
    // number, then by id.
    const auto rows = s.db.rows(u"SELECT * FROM %1 WHERE code = :c AND ssgc = :g AND ssck = :k ORDER BY %2, id"_s.arg(
                                    info.table, info.lineColumn),
                                {{u"c"_s, code.trimmed()}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
    if (rows.empty())
        return std::nullopt;
    const Dialect& dl = s.db.dialect();
    // The header values repeat on every row, so the first row supplies them.
    const Row& h = rows.front();
    SiteRecord r;
    r.code = h.value(u"code"_s).toString();
    r.ondate = dl.toDate(h.value(u"ondate"_s));
    r.supp = h.value(u"supp"_s).toString();
    r.gysid = siterecords::cellText(h.value(u"gysid"_s));
    r.date1 = dl.toDate(h.value(u"date1"_s));
    r.date2 = dl.toDate(h.value(u"date2"_s));
    r.note = h.value(u"note"_s).toString();
    r.flmc = h.value(u"flmc"_s).toString();
    r.flid = siterecords::cellText(h.value(u"flid"_s));
    r.dyr = h.value(u"dyr"_s).toString();
    for (const Row& row : rows) {
        RecordLine l;
        // Uses the same field table as the save, so each cell is filled from the column its key
        // names.
        for (const LineField<RecordLine>& f : recordFields(k)) {
            const QVariant v = row.value(f.key.toString());
            if (isNumberKey(f.key))
                l.*f.member = siterecords::cellText(v);
            else if (isDateKey(f.key))
                l.*f.member = dateText(dl.toDate(v));
            else
                l.*f.member = v.toString();
        }
        r.lines.push_back(l);
    }
    return r;
}

bool voidSiteRecord(Session& s, RecordKind k, const QString& code)
{
    const RecordKindInfo& info = recordKind(k);
    return siterecords::voidRecord(s, info.table, info.command,
                                   u"确定要作废单号为{"_s + code + u"}的"_s + info.word + u"吗?"_s, code);
}

bool deleteSiteRecord(Session& s, RecordKind k, const QString& code)
{
    const RecordKindInfo& info = recordKind(k);
    return siterecords::deleteRecord(s, info.table, info.command,
                                     u"确定要删除单号为{"_s + code + u"}的"_s + info.word + u"吗?"_s, code);
}

std::vector<PlanSummary> siteRecords(Session& s, RecordKind k, const PlanListQuery& q, int limit)
{
    const RecordKindInfo& info = recordKind(k);
    const QString name = k == RecordKind::Inspection ? u"flmc"_s : QString();
    return siterecords::list(s, {info.table, name, info.authorColumn, u"writer"_s, info.authorColumn}, q, limit);
}

QStringList siteRecordAuthors(Session& s, RecordKind k)
{
    const RecordKindInfo& info = recordKind(k);
    return siterecords::distinctValues(s, info.table, info.authorColumn);
}

namespace siterecords {

bool voidRecord(Session& s, const QString& table, const QString& command, const QString& question, const QString& code)
{
    // The question is asked only after the right passes. A refusal or a "no" returns false with
    // nothing changed.
    if (checkqx(s, command, u"zf"_s) == 0 || !s.prompt.ask(question))
        return false;
    Transaction tx(s.db);
    // Voiding sets ssgc to -1, which takes the rows out of every query here that matches on the
    // open project.
    QSqlQuery q = s.db.exec(u"UPDATE %1 SET ssgc = -1 WHERE code = :c AND ssgc = :g AND ssck = :k"_s.arg(table),
                            {{u"c"_s, code.trimmed()}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
    // False when no row had that code in this project and warehouse; the transaction commits in
    // either case.
    const bool done = q.numRowsAffected() > 0;
    tx.commit();
    return done;
}

bool deleteRecord(Session& s, const QString& table, const QString& command, const QString& question,
                  const QString& code)
{
    if (checkqx(s, command, u"del"_s) == 0 || !s.prompt.ask(question))
        return false;
    Transaction tx(s.db);
    // Removes every line of the record at once; the result is true only if at least one row went.
    QSqlQuery q = s.db.exec(u"DELETE FROM %1 WHERE code = :c AND ssgc = :g AND ssck = :k"_s.arg(table),
                            {{u"c"_s, code.trimmed()}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}});
    const bool done = q.numRowsAffected() > 0;
    tx.commit();
    return done;
}

std::vector<PlanSummary> list(Session& s, const ListColumns& c, const PlanListQuery& q, int limit)
{
    QVariantMap b{{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}};
    QString where;
    QString text = q.text;
    switch (q.kind) {
    case PlanListQuery::Kind::ByCode:
        where = u" AND code LIKE :t"_s;
        break;
    case PlanListQuery::Kind::ByName:
        // ByName with no name column adds no filter, so every record is listed.
        if (!c.name.isEmpty())
            where = u" AND %1 LIKE :t"_s.arg(c.name);
        break;
    case PlanListQuery::Kind::ByAuthor:
        where = u" AND %1 LIKE :t"_s.arg(c.filter);
        break;
    case PlanListQuery::Kind::ByDate:
        where = u" AND ondate = :d"_s;
        b.insert(u"d"_s, s.db.dialect().dateValue(q.date));
        break;
    case PlanListQuery::Kind::All:
        break;
    }
    // Backslash is escaped first so the escapes added for % and _ are not doubled. Searching for
    // 50% binds %50\%% and matches the literal percent sign.
    if (where.contains(u":t"_s)) {
        text.replace(u'\\', u"\\\\"_s).replace(u'%', u"\\%"_s).replace(u'_', u"\\_"_s);
        b.insert(u"t"_s, u'%' + text + u'%');
        where += u" ESCAPE '\\'"_s;
    }
    // Each record's header repeats on its lines, so MAX over the grouped rows yields that header.
    // With no name column, the name is an empty string.
    const QString name = c.name.isEmpty() ? u"''"_s : u"MAX(%1)"_s.arg(c.name);
    std::vector<PlanSummary> out;
    for (const Row& r : s.db.rows(u"SELECT code, %1 AS name, MAX(ondate) AS ondate, MAX(note) AS note, MAX(%2) AS "
                                  "author, MAX(%3) AS czy FROM %4 WHERE ssgc = :g AND ssck = :k%5 GROUP BY code "
                                  "ORDER BY code DESC"_s.arg(name, c.author, c.czy, c.table, where),
                                  b)) {
        // The limit is applied while reading, after the newest-first ordering, so the rows kept
        // have the highest codes.
        if (limit > 0 && int(out.size()) >= limit)
            break;
        out.push_back({r.value(u"code"_s).toString(), r.value(u"name"_s).toString(),
                       s.db.dialect().toDate(r.value(u"ondate"_s)), r.value(u"note"_s).toString(),
                       r.value(u"author"_s).toString(), r.value(u"czy"_s).toString()});
    }
    return out;
}

QStringList distinctValues(Session& s, const QString& table, const QString& column)
{
    QStringList out;
    // NULLs are left out, but empty strings are kept as a choice.
    for (const Row& r : s.db.rows(u"SELECT DISTINCT %1 AS a FROM %2 WHERE ssgc = :g AND ssck = :k AND %1 IS NOT NULL "
                                  "ORDER BY a"_s.arg(column, table),
                                  {{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}}))
        out << r.value(u"a"_s).toString();
    return out;
}

QString cellText(const QVariant& v)
{
    // NULL gives an empty cell, not 0.
    if (v.isNull())
        return {};
    // Plain decimals, as a cell holds them and the number parser reads them: never "1e-06".
    QString t = QString::number(v.toDouble(), 'g', 15);
    // For example, 0.000001 comes out as 1e-06, is rewritten as 0.000001000000 and trimmed to
    // 0.000001. Likewise, 1e-15 becomes 0.000000000000 and trims to 0.
    if (t.contains(u'e')) {
        t = QString::number(v.toDouble(), 'f', 12);
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    // A tiny negative value trims to -0, as -0.0 itself prints, and is shown as 0.
    return t == u"-0"_s ? u"0"_s : t;
}

} // namespace siterecords
} // namespace clgl
