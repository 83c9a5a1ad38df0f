#include "parties/Payees.h"

#include "db/Database.h"
#include "projects/ProjectAccess.h"
#include "session/Session.h"

namespace clgl {

namespace {
const QString kHintTitle = QStringLiteral("温馨提示");

QString keyOf(int type)
{
    return type == payee::kStaff ? keys::kStaff : keys::kSuppliers;
}

Payee payeeFrom(const Row& r)
{
    Payee p;
    p.id = r.value(QStringLiteral("id")).toInt();
    p.type = r.value(QStringLiteral("type")).toInt();
    p.payeeNo = r.value(QStringLiteral("payeeno")).toString();
    for (const QString& c : payeeDataColumns()) {
        const QVariant v = r.value(c);
        p.data.insert(c, c == QStringLiteral("bmid") ? QVariant(v.toInt())
                                                     : QVariant(v.isNull() ? QString() : v.toString()));
    }
    return p;
}

QVariantMap dataBinds(const Payee& p)
{
    QVariantMap b;
    for (const QString& c : payeeDataColumns()) {
        const QVariant v = p.data.value(c);
        b.insert(c, c == QStringLiteral("bmid") ? QVariant(v.toInt()) : QVariant(v.toString()));
    }
    b.insert(QStringLiteral("payeeno"), p.payeeNo.trimmed());
    b.insert(QStringLiteral("type"), p.type);
    return b;
}

QString columnList(const QStringList& cols, const QString& prefix = {})
{
    QStringList out;
    for (const QString& c : cols)
        out << prefix + c;
    return out.join(QStringLiteral(", "));
}

void insertInto(Database& db, const QString& table, QVariantMap binds)
{
    QStringList cols = payeeDataColumns();
    cols << QStringLiteral("payeeno") << QStringLiteral("type");
    if (binds.contains(QStringLiteral("xmid")))
        cols << QStringLiteral("xmid");
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columnList(cols), columnList(cols, QStringLiteral(":"))),
            binds);
}
} // namespace

QString payeePrefix(int type)
{
    static const QStringList prefixes = {QStringLiteral("LY-"), QStringLiteral("FB-"), QStringLiteral("GY-"),
                                         QStringLiteral("ZL-"), QStringLiteral("FW-"), QStringLiteral("ZF-"),
                                         QStringLiteral("XL-"), QStringLiteral("JF-"), QStringLiteral("ZZ-")};
    return type >= 0 && type < prefixes.size() ? prefixes.at(type) : QString();
}

const QStringList& payeeDataColumns()
{
    static const QStringList cols = {QStringLiteral("payeename"), QStringLiteral("address"), QStringLiteral("bankmc"),
                                     QStringLiteral("bankbh"),    QStringLiteral("bankdz"),  QStringLiteral("dep"),
                                     QStringLiteral("tel"),       QStringLiteral("fax"),     QStringLiteral("note"),
                                     QStringLiteral("sex"),       QStringLiteral("age"),     QStringLiteral("zw"),
                                     QStringLiteral("bm"),        QStringLiteral("bmid"),    QStringLiteral("jjr"),
                                     QStringLiteral("jjtel"),     QStringLiteral("jjadd")};
    return cols;
}

std::vector<PayeeLine> listPayees(Session& s, int type)
{
    std::vector<PayeeLine> out;
    const auto rows = s.db.rows(QStringLiteral("SELECT id, payeeno, payeename, tel, address, bankmc, bankbh FROM pay "
                                               "WHERE xmid = :x AND type = :t ORDER BY payeeno, id"),
                                {{QStringLiteral("x"), s.ssgc.toInt()}, {QStringLiteral("t"), type}});
    for (const Row& r : rows) {
        out.push_back({r.value(QStringLiteral("id")).toInt(), r.value(QStringLiteral("payeeno")).toString(),
                       r.value(QStringLiteral("payeename")).toString(), r.value(QStringLiteral("tel")).toString(),
                       r.value(QStringLiteral("address")).toString(), r.value(QStringLiteral("bankmc")).toString(),
                       r.value(QStringLiteral("bankbh")).toString()});
    }
    return out;
}

QString nextPayeeNo(Session& s, int type)
{
    // The numeric maximum, so that GY-10000 follows GY-9999.
    qint64 max = 0;
    for (const Row& r :
         s.db.rows(QStringLiteral("SELECT payeeno FROM pay WHERE type = :t"), {{QStringLiteral("t"), type}})) {
        QString no = r.value(QStringLiteral("payeeno")).toString();
        const int dash = no.indexOf(u'-');
        if (dash < 0)
            continue;
        no = no.mid(dash + 1);
        const int paren = no.indexOf(u'(');
        if (paren >= 0)
            no = no.left(paren);
        max = std::max(max, no.trimmed().toLongLong());
    }
    QString no = payeePrefix(type) + QString::number(max + 1).rightJustified(4, u'0');
    if (!s.isNetwork())
        no += u'(' + s.ssgc + u')';
    return no;
}

std::optional<Payee> findPayee(Session& s, int id)
{
    if (auto r = s.db.row(QStringLiteral("SELECT * FROM pay WHERE id = :id AND xmid = :x"),
                          {{QStringLiteral("id"), id}, {QStringLiteral("x"), s.ssgc.toInt()}}))
        return payeeFrom(*r);
    return std::nullopt;
}

std::vector<DirectoryLine> searchDirectory(Database& db, int type, const QString& text)
{
    QString sql = QStringLiteral("SELECT payeeno, payeename FROM paylist WHERE type = :t");
    QVariantMap b{{QStringLiteral("t"), type}};
    if (!text.isEmpty()) {
        sql += QStringLiteral(" AND payeename LIKE :n ESCAPE '!'");
        QString esc = text;
        esc.replace(u'!', QStringLiteral("!!")).replace(u'%', QStringLiteral("!%")).replace(u'_', QStringLiteral("!_"));
        b.insert(QStringLiteral("n"), u'%' + esc + u'%');
    }
    std::vector<DirectoryLine> out;
    for (const Row& r : db.rows(sql + QStringLiteral(" ORDER BY payeeno"), b))
        out.push_back({r.value(QStringLiteral("payeeno")).toString(), r.value(QStringLiteral("payeename")).toString()});
    return out;
}

std::optional<Payee> directoryEntry(Database& db, const QString& payeeNo)
{
    if (auto r = db.row(QStringLiteral("SELECT * FROM paylist WHERE payeeno = :n"),
                        {{QStringLiteral("n"), payeeNo.trimmed()}}))
        return payeeFrom(*r);
    return std::nullopt;
}

bool savePayee(Session& s, const Payee& p, PayeeMode mode)
{
    if (p.name().trimmed().isEmpty()) {
        s.prompt.info(QStringLiteral("名称不能为空!"), kHintTitle);
        return false;
    }
    if (p.payeeNo.trimmed().isEmpty()) {
        s.prompt.info(QStringLiteral("编号不能为空!"), kHintTitle);
        return false;
    }
    if (p.type == payee::kStaff && (p.data.value(QStringLiteral("bm")).toString().trimmed().isEmpty() ||
                                    p.data.value(QStringLiteral("bmid")).toInt() <= 0)) {
        s.prompt.info(QStringLiteral("请选择员工所在的部门!"), kHintTitle);
        return false;
    }
    if (!mayChange(s, keyOf(p.type), mode == PayeeMode::Add ? QStringLiteral("new") : QStringLiteral("edit")))
        return false;

    QVariantMap b = dataBinds(p);
    b.insert(QStringLiteral("xmid"), s.ssgc.toInt());
    Transaction tx(s.db);
    if (mode == PayeeMode::Add) {
        if (s.db.row(
                QStringLiteral("SELECT id FROM pay WHERE xmid = :x AND payeename = :n AND payeeno = :no AND type = :t"),
                {{QStringLiteral("x"), s.ssgc.toInt()},
                 {QStringLiteral("n"), p.name()},
                 {QStringLiteral("no"), p.payeeNo.trimmed()},
                 {QStringLiteral("t"), p.type}})) {
            s.prompt.info(QStringLiteral("提示！当前名称已存在！"));
            return false;
        }
        insertInto(s.db, QStringLiteral("pay"), b);
    } else {
        QStringList sets;
        for (const QString& c : payeeDataColumns())
            sets << c + QStringLiteral(" = :") + c;
        const int changed =
            s.db.exec(QStringLiteral("UPDATE pay SET %1 WHERE payeeno = :payeeno AND type = :type AND xmid = :xmid")
                          .arg(sets.join(QStringLiteral(", "))),
                      b)
                .numRowsAffected();
        if (changed <= 0)
            insertInto(s.db, QStringLiteral("pay"), b);
    }
    if (!directoryEntry(s.db, p.payeeNo)) {
        b.remove(QStringLiteral("xmid"));
        insertInto(s.db, QStringLiteral("paylist"), b);
    }
    tx.commit();
    return true;
}

bool deletePayee(Session& s, int id)
{
    const auto p = findPayee(s, id);
    if (!p)
        return false;
    if (!mayChange(s, keyOf(p->type), QStringLiteral("del")))
        return false;
    if (!s.prompt.ask(QStringLiteral("是否删除[") + p->payeeNo + u']'))
        return false;
    Transaction tx(s.db);
    const QVariantMap b{{QStringLiteral("n"), p->payeeNo}};
    s.db.exec(QStringLiteral("DELETE FROM pay WHERE payeeno = :n"), b);
    s.db.exec(QStringLiteral("DELETE FROM paylist WHERE payeeno = :n"), b);
    tx.commit();
    return true;
}

std::vector<PartyNode> projectSuppliers(Session& s)
{
    std::vector<PartyNode> out;
    for (const Row& r :
         s.db.rows(QStringLiteral("SELECT id, payeename FROM pay WHERE xmid = :x AND type = 2 ORDER BY id"),
                   {{QStringLiteral("x"), s.ssgc.toInt()}}))
        out.push_back(
            {r.value(QStringLiteral("id")).toInt(), r.value(QStringLiteral("payeename")).toString().trimmed()});
    return out;
}

std::vector<PartyNode> departmentStaff(Session& s, int bmid)
{
    std::vector<PartyNode> out;
    for (const Row& r :
         s.db.rows(QStringLiteral("SELECT id, payeename FROM pay WHERE bmid = :b AND xmid = :x AND type = 0 "
                                  "ORDER BY id"),
                   {{QStringLiteral("b"), bmid}, {QStringLiteral("x"), s.ssgc.toInt()}}))
        out.push_back({r.value(QStringLiteral("id")).toInt(), r.value(QStringLiteral("payeename")).toString()});
    return out;
}

std::optional<StaffChoice> staffMember(Session& s, int id)
{
    const auto r = s.db.row(QStringLiteral("SELECT payeename, bm, id, bmid FROM pay WHERE id = :id AND xmid = :x"),
                            {{QStringLiteral("id"), id}, {QStringLiteral("x"), s.ssgc.toInt()}});
    if (!r)
        return std::nullopt;
    return StaffChoice{r->value(QStringLiteral("payeename")).toString(), r->value(QStringLiteral("bm")).toString(),
                       r->value(QStringLiteral("id")).toInt(), r->value(QStringLiteral("bmid")).toInt()};
}

} // namespace clgl
