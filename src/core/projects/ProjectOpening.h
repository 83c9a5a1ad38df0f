#pragma once

#include <QString>
#include <QStringList>

namespace clgl {

struct Session;

// The operator's rights on the opened project (xmqx). Without a row every right stays as the account
// type gives it.
struct ProjectRights {
    bool hasRow = false;
    bool xjgc = true; // "新建工程" and "项目信息" may be shown
    bool xgdj = true; // may modify saved documents
    bool cwgn = true; // the menu "财务处理" may be shown
};

// The signed-in operator's rights on a project.
ProjectRights projectRights(Session& s, int xmid);

struct OpenOutcome {
    bool opened = false;
    ProjectRights rights;
};

// Opens a project for the signed-in operator: refuses the open project ("该项目工程已打开。"), asks before
// leaving another one, and sets the project part of the session (ssgc, ssck, djsb, mbid, xgdj, project and
// warehouse names). The caller then rebuilds its menus and runs the reminders.
OpenOutcome openProject(Session& s, int xmid);

struct ReminderOutcome {
    QStringList texts;           // every reminder asked, in order
    bool openStockQuery = false; // the operator wants to see the stock outside its plan levels
    bool openTransfers = false;  // the operator wants to confirm the incoming transfers (and may)
    QStringList failures;        // the database's words on each reminder that could not be run
};

// The three reminders of an opened project, asked through the prompter: stock outside its plan levels,
// purchases due today (No stops that plan's reminder for good), unconfirmed incoming transfers.
// A reminder whose query fails is told (a warning) and skipped.
ReminderOutcome runReminders(Session& s);

// The purchase reminder's text for one plan.
QString purchaseReminderText(const QString& planName, const QString& planCode);

} // namespace clgl
