/*
 * Stores payees of several types in the project's pay table and keeps a shared directory, paylist,
 * keyed by payee number. A Payee holds id, type and number plus a data map over payeeDataColumns.
 * payeeFrom fills that map from a row, dataBinds turns it back into bind values, and insertInto
 * builds its INSERT from the same column list, so reads and writes cover the same fields. Changes
 * are gated by mayChange on the staff key for kStaff and on the suppliers key for every other
 * type.
 */
#include "parties/Payees.h"

#include "db/Database.h"
#include "projects/ProjectAccess.h"
#include "session/Session.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
const QString kHintTitle = u"温馨提示"_s;

// Every type except kStaff uses the suppliers key.
QString keyOf(int type)
{
    return type == payee::kStaff ? keys::kStaff : keys::kSuppliers;
}

Payee payeeFrom(const Row& r)
{
    Payee p;
    p.id = r.value(u"id"_s).toInt();
    p.type = r.value(u"type"_s).toInt();
    p.payeeNo = r.value(u"payeeno"_s).toString();
    // bmid is read as an int and every other column as a string, with NULL becoming an empty
    // string.
    for (const QString& c : payeeDataColumns()) {
        const QVariant v = r.value(c);
        p.data.insert(c, c == u"bmid"_s ? QVariant(v.toInt()) : QVariant(v.isNull() ? QString() : v.toString()));
    }
    return p;
}

// The payee number is trimmed. bmid is bound as an int and every other field as a string.
QVariantMap dataBinds(const Payee& p)
{
    QVariantMap b;
    for (const QString& c : payeeDataColumns()) {
        const QVariant v = p.data.value(c);
        b.insert(c, c == u"bmid"_s ? QVariant(v.toInt()) : QVariant(v.toString()));
    }
    b.insert(u"payeeno"_s, p.payeeNo.trimmed());
    b.insert(u"type"_s, p.type);
    return b;
}

QString columnList(const QStringList& cols, const QString& prefix = {})
{
    QStringList out;
    for (const QString& c : cols)
        out << prefix + c;
    return out.join(u", "_s);
}

// Columns and placeholders (":" plus the column name) come from one list. xmid is added only when
// the binds hold it, which is how paylist rows are written without it.
void insertInto(Database& db, const QString& table, QVariantMap binds)
{
    QStringList cols = payeeDataColumns();
    cols << u"payeeno"_s << u"type"_s;
    if (binds.contains(u"xmid"_s))
        cols << u"xmid"_s;
    db.exec(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, columnList(cols), columnList(cols, u":"_s)), binds);
}
} // namespace

QString payeePrefix(int type)
{
    static const QStringList prefixes = {u"LY-"_s, u"FB-"_s, u"GY-"_s, u"ZL-"_s, u"FW-"_s,
                                         u"ZF-"_s, u"XL-"_s, u"JF-"_s, u"ZZ-"_s};
    // Types 0 to 8 map to their prefix; any other type gets an empty prefix.
    return type >= 0 && type < prefixes.size() ? prefixes.at(type) : QString();
}

// One fixed list serves as both the read order and the column order of every INSERT and UPDATE
// here.
const QStringList& payeeDataColumns()
{
    static const QStringList cols = {u"payeename"_s, u"address"_s, u"bankmc"_s, u"bankbh"_s, u"bankdz"_s, u"dep"_s,
                                     u"tel"_s,       u"fax"_s,     u"note"_s,   u"sex"_s,    u"age"_s,    u"zw"_s,
                                     u"bm"_s,        u"bmid"_s,    u"jjr"_s,    u"jjtel"_s,  u"jjadd"_s};
    return cols;
}

std::vector<PayeeLine> listPayees(Session& s, int type)
{
    std::vector<PayeeLine> out;
    // Only the open project's payees of this type, ordered by number and then id.
    const auto rows = s.db.rows(u"SELECT id, payeeno, payeename, tel, address, bankmc, bankbh FROM pay "
                                "WHERE xmid = :x AND type = :t ORDER BY payeeno, id"_s,
                                {{u"x"_s, s.project.ssgc}, {u"t"_s, type}});
    for (const Row& r : rows) {
        out.push_back({r.value(u"id"_s).toInt(), r.value(u"payeeno"_s).toString(), r.value(u"payeename"_s).toString(),
                       r.value(u"tel"_s).toString(), r.value(u"address"_s).toString(), r.value(u"bankmc"_s).toString(),
                       r.value(u"bankbh"_s).toString()});
    }
    return out;
}

QString nextPayeeNo(Session& s, int type)
{
    // The numeric maximum, so that GY-10000 follows GY-9999.
    qint64 max = 0;
    // Scans this type's numbers in every project. For example, GY-0012(3) keeps the text after the
    // dash, 0012(3), which is cut at the parenthesis to 0012 and read as 12. Numbers without a
    // dash are skipped, and text that does not parse counts as 0.
    for (const Row& r : s.db.rows(u"SELECT payeeno FROM pay WHERE type = :t"_s, {{u"t"_s, type}})) {
        QString no = r.value(u"payeeno"_s).toString();
        const int dash = no.indexOf(u'-');
        if (dash < 0)
            continue;
        no = no.mid(dash + 1);
        const int paren = no.indexOf(u'(');
        if (paren >= 0)
            no = no.left(paren);
        max = std::max(max, no.trimmed().toLongLong());
    }
    // The number is padded to at least four digits: max 12 gives GY-0013, max 9999 gives GY-10000,
    // and no rows give 0001.
    QString no = payeePrefix(type) + QString::number(max + 1).rightJustified(4, u'0');
    // Outside network mode the project id is appended, e.g. GY-0013(3) for project 3.
    if (!s.isNetwork())
        no += u'(' + QString::number(s.project.ssgc) + u')';
    return no;
}

std::optional<Payee> findPayee(Session& s, int id)
{
    // Only finds payees of the open project.
    if (auto r =
            s.db.row(u"SELECT * FROM pay WHERE id = :id AND xmid = :x"_s, {{u"id"_s, id}, {u"x"_s, s.project.ssgc}}))
        return payeeFrom(*r);
    return std::nullopt;
}

std::vector<DirectoryLine> searchDirectory(Database& db, int type, const QString& text)
{
    QString sql = u"SELECT payeeno, payeename FROM paylist WHERE type = :t"_s;
    QVariantMap b{{u"t"_s, type}};
    // Empty text lists the whole type.
    if (!text.isEmpty()) {
        sql += u" AND payeename LIKE :n ESCAPE '!'"_s;
        QString esc = text;
        // '!' is doubled first so the escapes added next are not escaped again. For example, 5%_!
        // becomes the pattern %5!%!_!!%.
        esc.replace(u'!', u"!!"_s).replace(u'%', u"!%"_s).replace(u'_', u"!_"_s);
        b.insert(u"n"_s, u'%' + esc + u'%');
    }
    std::vector<DirectoryLine> out;
    for (const Row& r : db.rows(sql + u" ORDER BY payeeno"_s, b))
        out.push_back({r.value(u"payeeno"_s).toString(), r.value(u"payeename"_s).toString()});
    return out;
}

std::optional<Payee> directoryEntry(Database& db, const QString& payeeNo)
{
    // The directory is looked up by the trimmed number only, whatever the type.
    if (auto r = db.row(u"SELECT * FROM paylist WHERE payeeno = :n"_s, {{u"n"_s, payeeNo.trimmed()}}))
        return payeeFrom(*r);
    return std::nullopt;
}

bool savePayee(Session& s, const Payee& p, PayeeMode mode)
{
    // Checks run in order: name, number, then for staff both a department name and a positive
    // bmid, and only after these the right.
    if (p.name().trimmed().isEmpty()) {
        s.prompt.info(u"名称不能为空!"_s, kHintTitle);
        return false;
    }
    if (p.payeeNo.trimmed().isEmpty()) {
        s.prompt.info(u"编号不能为空!"_s, kHintTitle);
        return false;
    }
    if (p.type == payee::kStaff &&
        (p.data.value(u"bm"_s).toString().trimmed().isEmpty() || p.data.value(u"bmid"_s).toInt() <= 0)) {
        s.prompt.info(u"请选择员工所在的部门!"_s, kHintTitle);
        return false;
    }
    if (!mayChange(s, keyOf(p.type), mode == PayeeMode::Add ? u"new"_s : u"edit"_s))
        return false;

    QVariantMap b = dataBinds(p);
    b.insert(u"xmid"_s, s.project.ssgc);
    Transaction tx(s.db);
    if (mode == PayeeMode::Add) {
        // An add is refused only when the project already has a payee of this type with the same
        // name and the same number.
        if (s.db.row(
                u"SELECT id FROM pay WHERE xmid = :x AND payeename = :n AND payeeno = :no AND type = :t"_s,
                {{u"x"_s, s.project.ssgc}, {u"n"_s, p.name()}, {u"no"_s, p.payeeNo.trimmed()}, {u"t"_s, p.type}})) {
            s.prompt.info(u"提示！当前名称已存在！"_s);
            return false;
        }
        insertInto(s.db, u"pay"_s, b);
    } else {
        QStringList sets;
        for (const QString& c : payeeDataColumns())
            sets << c + u" = :"_s + c;
        // An edit matches the row by number, type and project and overwrites every data column
        // from p.
        const int changed =
            s.db.exec(u"UPDATE pay SET %1 WHERE payeeno = :payeeno AND type = :type AND xmid = :xmid"_s.arg(
                          sets.join(u", "_s)),
                      b)
                .numRowsAffected();
        // When no row matched, the edit inserts instead, so editing a number not yet stored
        // creates it.
        if (changed <= 0)
            insertInto(s.db, u"pay"_s, b);
    }
    // The directory gets an entry only for a number it lacks, and an existing entry is left as it
    // is. xmid is removed first so insertInto leaves that column out.
    if (!directoryEntry(s.db, p.payeeNo)) {
        b.remove(u"xmid"_s);
        insertInto(s.db, u"paylist"_s, b);
    }
    tx.commit();
    return true;
}

bool deletePayee(Session& s, int id)
{
    const auto p = findPayee(s, id);
    if (!p)
        return false;
    if (!mayChange(s, keyOf(p->type), u"del"_s))
        return false;
    if (!s.prompt.ask(u"是否删除["_s + p->payeeNo + u']'))
        return false;
    Transaction tx(s.db);
    const QVariantMap b{{u"n"_s, p->payeeNo}};
    // Both deletes match the payee number alone, so every pay row and directory entry with that
    // number goes.
    s.db.exec(u"DELETE FROM pay WHERE payeeno = :n"_s, b);
    s.db.exec(u"DELETE FROM paylist WHERE payeeno = :n"_s, b);
    tx.commit();
    return true;
}

std::vector<PartyNode> projectSuppliers(Session& s)
{
    std::vector<PartyNode> out;
    // Type 2 payees of the open project, with names trimmed.
    for (const Row& r : s.db.rows(u"SELECT id, payeename FROM pay WHERE xmid = :x AND type = 2 ORDER BY id"_s,
                                  {{u"x"_s, s.project.ssgc}}))
        out.push_back({r.value(u"id"_s).toInt(), r.value(u"payeename"_s).toString().trimmed()});
    return out;
}

std::vector<PartyNode> departmentStaff(Session& s, int bmid)
{
    std::vector<PartyNode> out;
    // Staff (type 0) of one department in the open project; names are not trimmed.
    for (const Row& r : s.db.rows(u"SELECT id, payeename FROM pay WHERE bmid = :b AND xmid = :x AND type = 0 "
                                  "ORDER BY id"_s,
                                  {{u"b"_s, bmid}, {u"x"_s, s.project.ssgc}}))
        out.push_back({r.value(u"id"_s).toInt(), r.value(u"payeename"_s).toString()});
    return out;
}

std::optional<StaffChoice> staffMember(Session& s, int id)
{
    // The lookup does not filter on type. It returns the name, department name, id and bmid of a
    // row in the open project.
    const auto r = s.db.row(u"SELECT payeename, bm, id, bmid FROM pay WHERE id = :id AND xmid = :x"_s,
                            {{u"id"_s, id}, {u"x"_s, s.project.ssgc}});
    if (!r)
        return std::nullopt;
    return StaffChoice{r->value(u"payeename"_s).toString(), r->value(u"bm"_s).toString(), r->value(u"id"_s).toInt(),
                       r->value(u"bmid"_s).toInt()};
}

} // namespace clgl
