#include "catalogue/MixRatioService.h"

#include "db/Database.h"
#include "session/Numbering.h"
#include "session/Rights.h"
#include "session/Session.h"

namespace clgl {

namespace {
const QString kCommand = QStringLiteral("mifpb");

QVariantMap here(Session& s)
{
    return {{QStringLiteral("g"), s.ssgc.toInt()}, {QStringLiteral("k"), s.ssck}};
}
} // namespace

std::vector<MixRatio> mixRatios(Session& s)
{
    std::vector<MixRatio> out;
    for (const Row& r : s.db.rows(QStringLiteral("SELECT id, clid, clmc, spec, dw, czy FROM clpb WHERE ssgc = :g AND "
                                                 "ssck = :k ORDER BY %1")
                                      .arg(s.db.dialect().textAsInteger(QStringLiteral("id"))),
                                  here(s))) {
        out.push_back({r.value(QStringLiteral("id")).toString(), r.value(QStringLiteral("clid")).toString(),
                       r.value(QStringLiteral("clmc")).toString(), r.value(QStringLiteral("spec")).toString(),
                       r.value(QStringLiteral("dw")).toString(), r.value(QStringLiteral("czy")).toString()});
    }
    return out;
}

std::vector<MixComponent> mixComponents(Session& s, const QString& ratioId)
{
    QVariantMap b = here(s);
    b.insert(QStringLiteral("p"), ratioId.trimmed());
    std::vector<MixComponent> out;
    for (const Row& r : s.db.rows(QStringLiteral("SELECT clid, clmc, spec, sl, dw FROM pbmx WHERE ssck = :k AND "
                                                 "ssgc = :g AND pbid = :p"),
                                  b)) {
        const QVariant sl = r.value(QStringLiteral("sl"));
        out.push_back({r.value(QStringLiteral("clid")).toString(), r.value(QStringLiteral("clmc")).toString(),
                       r.value(QStringLiteral("spec")).toString(),
                       sl.isNull() ? QString() : QString::number(sl.toDouble(), 'g', 15),
                       r.value(QStringLiteral("dw")).toString()});
    }
    return out;
}

bool canBeComposite(Session& s, const QString& clid)
{
    QVariantMap b = here(s);
    b.insert(QStringLiteral("c"), clid.trimmed());
    if (s.db.row(QStringLiteral("SELECT clid FROM kc WHERE clid = :c AND ssgc = :g AND ssck = :k"), b)) {
        s.prompt.info(QStringLiteral("该材料有库存记录,不能作为主配材料"));
        return false;
    }
    return true;
}

MixSaveResult saveMixRatio(Session& s, const MixComposite& c, const std::vector<MixComponent>& lines)
{
    MixSaveResult out;
    if (c.clid.trimmed().isEmpty()) {
        s.prompt.info(QStringLiteral("请选择要配成材料!"));
        return out;
    }
    std::vector<MixComponent> parts;
    for (size_t i = 0; i < lines.size(); ++i) {
        const MixComponent& l = lines[i];
        if (l.clmc.trimmed().isEmpty() || l.clid.trimmed().isEmpty())
            continue;
        bool ok = false;
        const double sl = l.sl.trimmed().toDouble(&ok);
        if (!ok || !(sl > 0)) {
            s.prompt.info(QStringLiteral("请正确输入所需数量."));
            out.badLine = int(i);
            return out;
        }
        parts.push_back(l);
    }
    if (parts.size() < 2) {
        s.prompt.info(QStringLiteral("配比包含材料至少要有两种"));
        return out;
    }
    if (!checkqx(s, kCommand, QStringLiteral("new")))
        return out;

    Transaction tx(s.db);
    QVariantMap b = here(s);
    b.insert(QStringLiteral("c"), c.clid.trimmed());
    const auto existing = s.db.row(QStringLiteral("SELECT id FROM clpb WHERE clid = :c AND ssgc = :g AND ssck = :k%1")
                                       .arg(s.db.dialect().forUpdate()),
                                   b);
    QString headerId;
    if (existing) {
        const QString label = c.clmc + QLatin1Char('(') + c.spec + QLatin1Char(')');
        if (!s.prompt.ask(QStringLiteral("材料:[") + label + QStringLiteral("]已经设置了配比材料,是否进行更新?")))
            return out;
        headerId = existing->value(QStringLiteral("id")).toString();
        QVariantMap d = here(s);
        d.insert(QStringLiteral("p"), headerId);
        s.db.exec(QStringLiteral("DELETE FROM pbmx WHERE pbid = :p AND ssgc = :g AND ssck = :k"), d);
    } else {
        headerId = nextid(s.db, QStringLiteral("id"), QStringLiteral("clpb"));
        s.db.exec(QStringLiteral("INSERT INTO clpb (id, clid, clmc, spec, dw, ssgc, ssck, czy) "
                                 "VALUES (:id, :c, :mc, :sp, :dw, :g, :k, :czy)"),
                  {{QStringLiteral("id"), headerId},
                   {QStringLiteral("c"), c.clid.trimmed()},
                   {QStringLiteral("mc"), c.clmc.trimmed()},
                   {QStringLiteral("sp"), c.spec.trimmed()},
                   {QStringLiteral("dw"), c.dw.trimmed()},
                   {QStringLiteral("g"), s.ssgc.toInt()},
                   {QStringLiteral("k"), s.ssck},
                   {QStringLiteral("czy"), s.zh}});
    }
    std::vector<QVariantMap> rows;
    for (const MixComponent& l : parts) {
        rows.push_back({{QStringLiteral("p"), headerId},
                        {QStringLiteral("c"), l.clid.trimmed()},
                        {QStringLiteral("mc"), l.clmc.trimmed()},
                        {QStringLiteral("sp"), l.spec.trimmed()},
                        {QStringLiteral("sl"), l.sl.trimmed().toDouble()},
                        {QStringLiteral("dw"), l.dw.trimmed()},
                        {QStringLiteral("g"), s.ssgc.toInt()},
                        {QStringLiteral("k"), s.ssck}});
    }
    s.db.execMany(QStringLiteral("INSERT INTO pbmx (pbid, clid, clmc, spec, sl, dw, ssgc, ssck) "
                                 "VALUES (:p, :c, :mc, :sp, :sl, :dw, :g, :k)"),
                  rows);
    tx.commit();
    s.prompt.info(QStringLiteral("保存成功"));
    out.saved = true;
    out.headerId = headerId;
    return out;
}

bool deleteMixRatio(Session& s, const QString& ratioId)
{
    const QString id = ratioId.trimmed();
    if (id.isEmpty() || !checkqx(s, kCommand, QStringLiteral("del")) ||
        !s.prompt.ask(QStringLiteral("确定要删除该配方吗？")))
        return false;
    Transaction tx(s.db);
    QVariantMap b = here(s);
    b.insert(QStringLiteral("p"), id);
    s.db.exec(QStringLiteral("DELETE FROM pbmx WHERE pbid = :p AND ssgc = :g AND ssck = :k"), b);
    s.db.exec(QStringLiteral("DELETE FROM clpb WHERE id = :p AND ssgc = :g AND ssck = :k"), b);
    tx.commit();
    return true;
}

} // namespace clgl
