// Operations of the operators and account types, and the menu build of an account type.
#include "operators/AccountTypeService.h"
#include "operators/OperatorService.h"
#include "script/Operations.h"
#include "script/ScriptRunner.h"
#include "session/MenuSet.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QJsonArray>

namespace clgl {

namespace {
QJsonArray toArray(const QStringList& l)
{
    return QJsonArray::fromStringList(l);
}

int argInt(const QJsonObject& a, const QString& key, bool required = true, int fallback = 0)
{
    return int(argNumber(a, key, required, fallback));
}

OperatorRecord operatorArgs(const QJsonObject& a)
{
    OperatorRecord r;
    r.zh = argString(a, QStringLiteral("zh"));
    r.password = argString(a, QStringLiteral("password"), false);
    r.qslb = argInt(a, QStringLiteral("qslb"));
    r.note = argString(a, QStringLiteral("note"), false);
    r.sx = argBool(a, QStringLiteral("inEffect"), true);
    return r;
}

OpOutcome operatorAdd(Session& s, const QJsonObject& a)
{
    const int id = saveOperator(s, OperatorMode::New, operatorArgs(a));
    return {id > 0, QJsonObject{{QStringLiteral("zhid"), id}}};
}

OpOutcome operatorEdit(Session& s, const QJsonObject& a)
{
    OperatorRecord r = operatorArgs(a);
    r.zhid = argInt(a, QStringLiteral("zhid"));
    const int id = saveOperator(s, OperatorMode::Edit, r);
    return {id > 0, QJsonObject{{QStringLiteral("zhid"), id}}};
}

OpOutcome operatorDelete(Session& s, const QJsonObject& a)
{
    return {deleteOperator(s, argInt(a, QStringLiteral("zhid"))), {}};
}

OpOutcome operatorList(Session& s, const QJsonObject&)
{
    QJsonArray out;
    for (const OperatorNode& n : listOperators(s))
        out.append(QJsonObject{{QStringLiteral("zhid"), n.zhid}, {QStringLiteral("zh"), n.zh}});
    return {true, out};
}

OpOutcome operatorPassword(Session& s, const QJsonObject& a)
{
    const PasswordChange r =
        changePassword(s, argString(a, QStringLiteral("old"), false), argString(a, QStringLiteral("new"), false),
                       argString(a, QStringLiteral("confirm"), false));
    return {r == PasswordChange::Changed, {}};
}

OpOutcome projectOperatorsSet(Session& s, const QJsonObject& a)
{
    std::vector<ProjectOperator> rows;
    for (const QJsonValue& v : a.value(QStringLiteral("operators")).toArray()) {
        const QJsonObject o = v.toObject();
        ProjectOperator p;
        p.zhid = argInt(o, QStringLiteral("zhid"));
        p.zh = QStringLiteral("-"); // the name is read back from the operator
        p.xjgc = argBool(o, QStringLiteral("xjgc"));
        p.xgdj = argBool(o, QStringLiteral("xgdj"));
        p.cwgn = argBool(o, QStringLiteral("cwgn"));
        rows.push_back(p);
    }
    return {saveProjectOperators(s, argInt(a, QStringLiteral("xmid")), rows), {}};
}

OpOutcome accountTypeAdd(Session& s, const QJsonObject& a)
{
    const int lb = addAccountType(s, argString(a, QStringLiteral("name")), argInt(a, QStringLiteral("fw"), false, 1));
    return {lb > 0, QJsonObject{{QStringLiteral("lb"), lb}}};
}

OpOutcome accountTypeRename(Session& s, const QJsonObject& a)
{
    return {renameAccountType(s, argInt(a, QStringLiteral("lb")), argString(a, QStringLiteral("name"), false),
                              argInt(a, QStringLiteral("fw"), false, 1)),
            {}};
}

OpOutcome accountTypeDelete(Session& s, const QJsonObject& a)
{
    return {deleteAccountType(s, argInt(a, QStringLiteral("lb"))), {}};
}

// The command of a key or an id of the catalogue.
int commandIdOf(Session& s, const QJsonObject& a)
{
    if (a.contains(QStringLiteral("cdid")))
        return argInt(a, QStringLiteral("cdid"));
    const QString cd = argString(a, QStringLiteral("cd"));
    const QVariant id =
        s.db.scalar(QStringLiteral("SELECT id FROM stcd WHERE cd = :cd AND stlb = 1"), {{QStringLiteral("cd"), cd}});
    if (!id.isValid())
        throw ScriptError(QStringLiteral("unknown command: ") + cd);
    return id.toInt();
}

OpOutcome rightsSet(Session& s, const QJsonObject& a)
{
    const int lb = argInt(a, QStringLiteral("lb"));
    const int cdid = commandIdOf(s, a);
    ensureRights(s, lb);
    CommandRights r = loadRights(s.db, lb).value(cdid);
    r.xs = argBool(a, QStringLiteral("xs"), r.xs);
    r.add = argBool(a, QStringLiteral("new"), r.add);
    r.edit = argBool(a, QStringLiteral("edit"), r.edit);
    r.zf = argBool(a, QStringLiteral("zf"), r.zf);
    r.del = argBool(a, QStringLiteral("del"), r.del);
    return {setCommandRights(s, lb, cdid, r), {}};
}

OpOutcome rightsSetAll(Session& s, const QJsonObject& a)
{
    const int lb = argInt(a, QStringLiteral("lb"));
    ensureRights(s, lb);
    return {setAllRights(s, lb, argBool(a, QStringLiteral("grant"), true)), {}};
}

OpOutcome rightsGet(Session& s, const QJsonObject& a)
{
    const int lb = argInt(a, QStringLiteral("lb"));
    const int created = ensureRights(s, lb);
    const auto rights = loadRights(s.db, lb);
    QJsonArray rows;
    for (const RightsGridRow& g : rightsGridRows(s.db)) {
        const CommandRights r = rights.value(g.id);
        rows.append(QJsonObject{{QStringLiteral("cdid"), g.id},
                                {QStringLiteral("cd"), g.cd},
                                {QStringLiteral("mc"), g.mc},
                                {QStringLiteral("xs"), r.xs},
                                {QStringLiteral("new"), r.add},
                                {QStringLiteral("edit"), r.edit},
                                {QStringLiteral("zf"), r.zf},
                                {QStringLiteral("del"), r.del}});
    }
    return {true, QJsonObject{{QStringLiteral("created"), created}, {QStringLiteral("rows"), rows}}};
}

// checkqx for the signed-in operator's type, or for the type named by "qslb".
OpOutcome rightsCheck(Session& s, const QJsonObject& a)
{
    Session t = s;
    if (a.contains(QStringLiteral("qslb")))
        t.qslb = argInt(a, QStringLiteral("qslb"));
    const int v = checkqx(t, argString(a, QStringLiteral("cd")), argString(a, QStringLiteral("right")));
    return {true, QJsonObject{{QStringLiteral("granted"), v != 0}, {QStringLiteral("value"), v}}};
}

OpOutcome menuVisible(Session& s, const QJsonObject& a)
{
    const int qslb = a.contains(QStringLiteral("qslb")) ? argInt(a, QStringLiteral("qslb")) : s.qslb;
    return {true, QJsonObject{{QStringLiteral("form1"), toArray(visibleKeysFor(s.db, qslb, 1))},
                              {QStringLiteral("form2"), toArray(visibleKeysFor(s.db, qslb, 2))}}};
}
} // namespace

void registerOperatorOperations(OperationRegistry& r)
{
    r.add(QStringLiteral("operator.add"), operatorAdd);
    r.add(QStringLiteral("operator.edit"), operatorEdit);
    r.add(QStringLiteral("operator.delete"), operatorDelete);
    r.add(QStringLiteral("operator.list"), operatorList);
    r.add(QStringLiteral("operator.changePassword"), operatorPassword);
    r.add(QStringLiteral("operator.setProjectOperators"), projectOperatorsSet);
    r.add(QStringLiteral("accountType.add"), accountTypeAdd);
    r.add(QStringLiteral("accountType.rename"), accountTypeRename);
    r.add(QStringLiteral("accountType.delete"), accountTypeDelete);
    r.add(QStringLiteral("rights.get"), rightsGet);
    r.add(QStringLiteral("rights.set"), rightsSet);
    r.add(QStringLiteral("rights.setAll"), rightsSetAll);
    r.add(QStringLiteral("rights.check"), rightsCheck);
    r.add(QStringLiteral("menu.visible"), menuVisible);
}

} // namespace clgl
