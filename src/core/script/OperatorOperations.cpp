// Operations of the operators and account types, and the menu build of an account type.
#include "operators/AccountTypeService.h"
#include "operators/OperatorService.h"
#include "projects/ProjectAccess.h"
#include "script/Operations.h"
#include "script/ScriptRunner.h"
#include "session/MenuSet.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
QJsonArray toArray(const QStringList& l)
{
    return QJsonArray::fromStringList(l);
}

// Reads the fields shared by add and edit: "zh" and "qslb" are required, password and note
// optional, and "inEffect" defaults to true; zhid is left for edit to set.
OperatorRecord operatorArgs(const QJsonObject& a)
{
    OperatorRecord r;
    r.zh = argString(a, u"zh"_s);
    r.password = argString(a, u"password"_s, false);
    r.qslb = argInt(a, u"qslb"_s);
    r.note = argString(a, u"note"_s, false);
    r.sx = argBool(a, u"inEffect"_s, true);
    return r;
}

OpOutcome operatorAdd(Session& s, const QJsonObject& a)
{
    // Success means saveOperator returned a positive id; the id is returned either way.
    const int id = saveOperator(s, OperatorMode::New, operatorArgs(a));
    return {id > 0, QJsonObject{{u"zhid"_s, id}}};
}

OpOutcome operatorEdit(Session& s, const QJsonObject& a)
{
    OperatorRecord r = operatorArgs(a);
    r.zhid = argInt(a, u"zhid"_s);
    const int id = saveOperator(s, OperatorMode::Edit, r);
    return {id > 0, QJsonObject{{u"zhid"_s, id}}};
}

OpOutcome operatorDelete(Session& s, const QJsonObject& a)
{
    return {deleteOperator(s, argInt(a, u"zhid"_s)), {}};
}

OpOutcome operatorList(Session& s, const QJsonObject&)
{
    // Listing needs the "xs" right on "mifczy"; the answer is each operator's zhid and zh.
    if (checkqx(s, u"mifczy"_s, u"xs"_s) == 0)
        return {false, kNoRightMessage};
    QJsonArray out;
    for (const OperatorNode& n : listOperators(s))
        out.append(QJsonObject{{u"zhid"_s, n.zhid}, {u"zh"_s, n.zh}});
    return {true, out};
}

OpOutcome operatorPassword(Session& s, const QJsonObject& a)
{
    // Old, new and confirm are optional here and are passed on as given; any result other than
    // Changed fails the step with no data.
    const PasswordChange r = changePassword(s, argString(a, u"old"_s, false), argString(a, u"new"_s, false),
                                            argString(a, u"confirm"_s, false));
    return {r == PasswordChange::Changed, {}};
}

OpOutcome projectOperatorsSet(Session& s, const QJsonObject& a)
{
    std::vector<ProjectOperator> rows;
    // Each entry gives its zhid and three flags; a bad entry throws before the access check below.
    for (const QJsonValue& v : a.value(u"operators"_s).toArray()) {
        const QJsonObject o = v.toObject();
        ProjectOperator p;
        p.zhid = argInt(o, u"zhid"_s);
        p.zh = u"-"_s; // the name is read back from the operator
        p.xjgc = argBool(o, u"xjgc"_s);
        p.xgdj = argBool(o, u"xgdj"_s);
        p.cwgn = argBool(o, u"cwgn"_s);
        rows.push_back(p);
    }
    const int xmid = argInt(a, u"xmid"_s);
    // The project's access check comes after the rows are parsed; a refusal returns its reason as
    // the data.
    if (const QString why = refuseProjectAccess(s, xmid); !why.isEmpty())
        return {false, why};
    return {saveProjectOperators(s, xmid, rows), {}};
}

OpOutcome accountTypeAdd(Session& s, const QJsonObject& a)
{
    // "fw" is optional and defaults to 1; success means a positive account type number.
    const int lb = addAccountType(s, argString(a, u"name"_s), argInt(a, u"fw"_s, false, 1));
    return {lb > 0, QJsonObject{{u"lb"_s, lb}}};
}

OpOutcome accountTypeRename(Session& s, const QJsonObject& a)
{
    // Here the name is optional and "fw" again defaults to 1.
    return {renameAccountType(s, argInt(a, u"lb"_s), argString(a, u"name"_s, false), argInt(a, u"fw"_s, false, 1)), {}};
}

OpOutcome accountTypeDelete(Session& s, const QJsonObject& a)
{
    return {deleteAccountType(s, argInt(a, u"lb"_s)), {}};
}

// The command of a key or an id of the catalogue.
int commandIdOf(Session& s, const QJsonObject& a)
{
    // "cdid" wins when present; otherwise "cd" is looked up among stcd commands with stlb = 1, and
    // an unknown key throws.
    if (a.contains(u"cdid"_s))
        return argInt(a, u"cdid"_s);
    const QString cd = argString(a, u"cd"_s);
    const QVariant id = s.db.scalar(u"SELECT id FROM stcd WHERE cd = :cd AND stlb = 1"_s, {{u"cd"_s, cd}});
    if (!id.isValid())
        throw ScriptError(u"unknown command: "_s + cd);
    return id.toInt();
}

OpOutcome rightsSet(Session& s, const QJsonObject& a)
{
    const int lb = argInt(a, u"lb"_s);
    const int cdid = commandIdOf(s, a);
    // ensureRights runs before the load; a command with no stored rights loads as a default
    // CommandRights.
    ensureRights(s, lb);
    CommandRights r = loadRights(s.db, lb).value(cdid);
    // Each flag changes only when the step gives it and otherwise keeps its loaded value, so
    // {"lb": 3, "cdid": 7, "del": false} changes del alone.
    r.xs = argBool(a, u"xs"_s, r.xs);
    r.add = argBool(a, u"new"_s, r.add);
    r.edit = argBool(a, u"edit"_s, r.edit);
    r.zf = argBool(a, u"zf"_s, r.zf);
    r.del = argBool(a, u"del"_s, r.del);
    return {setCommandRights(s, lb, cdid, r), {}};
}

OpOutcome rightsSetAll(Session& s, const QJsonObject& a)
{
    const int lb = argInt(a, u"lb"_s);
    ensureRights(s, lb);
    // "grant" defaults to true, so the step sets every right unless it says otherwise.
    return {setAllRights(s, lb, argBool(a, u"grant"_s, true)), {}};
}

OpOutcome rightsGet(Session& s, const QJsonObject& a)
{
    const int lb = argInt(a, u"lb"_s);
    // The number ensureRights reports is returned as "created".
    const int created = ensureRights(s, lb);
    const auto rights = loadRights(s.db, lb);
    QJsonArray rows;
    // One row for each command of the rights grid, filled with default rights where the type has
    // none stored.
    for (const RightsGridRow& g : rightsGridRows(s.db)) {
        const CommandRights r = rights.value(g.id);
        rows.append(QJsonObject{{u"cdid"_s, g.id},
                                {u"cd"_s, g.cd},
                                {u"mc"_s, g.mc},
                                {u"xs"_s, r.xs},
                                {u"new"_s, r.add},
                                {u"edit"_s, r.edit},
                                {u"zf"_s, r.zf},
                                {u"del"_s, r.del}});
    }
    return {true, QJsonObject{{u"created"_s, created}, {u"rows"_s, rows}}};
}

// checkqx for the signed-in operator's type, or for the type named by "qslb".
OpOutcome rightsCheck(Session& s, const QJsonObject& a)
{
    // A copy of the session, so checking another type's "qslb" leaves the caller's session
    // unchanged.
    Session t = s;
    if (a.contains(u"qslb"_s))
        t.qslb = argInt(a, u"qslb"_s);
    const int v = checkqx(t, argString(a, u"cd"_s), argString(a, u"right"_s));
    // The raw checkqx value is returned along with "granted", which is true for any nonzero value.
    return {true, QJsonObject{{u"granted"_s, v != 0}, {u"value"_s, v}}};
}

OpOutcome menuVisible(Session& s, const QJsonObject& a)
{
    // Defaults to the signed-in type; form1 and form2 are the visible keys for menu sets 1 and 2.
    const int qslb = a.contains(u"qslb"_s) ? argInt(a, u"qslb"_s) : s.qslb;
    return {true, QJsonObject{{u"form1"_s, toArray(visibleKeysFor(s.db, qslb, 1))},
                              {u"form2"_s, toArray(visibleKeysFor(s.db, qslb, 2))}}};
}
} // namespace

void registerOperatorOperations(OperationRegistry& r)
{
    r.add(u"operator.add"_s, operatorAdd);
    r.add(u"operator.edit"_s, operatorEdit);
    r.add(u"operator.delete"_s, operatorDelete);
    r.add(u"operator.list"_s, operatorList);
    r.add(u"operator.changePassword"_s, operatorPassword);
    r.add(u"operator.setProjectOperators"_s, projectOperatorsSet);
    r.add(u"accountType.add"_s, accountTypeAdd);
    r.add(u"accountType.rename"_s, accountTypeRename);
    r.add(u"accountType.delete"_s, accountTypeDelete);
    r.add(u"rights.get"_s, rightsGet);
    r.add(u"rights.set"_s, rightsSet);
    r.add(u"rights.setAll"_s, rightsSetAll);
    r.add(u"rights.check"_s, rightsCheck);
    r.add(u"menu.visible"_s, menuVisible);
}

} // namespace clgl
