// Operations of the services: the database backup, the weekly maintenance of a local database file and
// the version check.
#include "script/Operations.h"
#include "script/ScriptRunner.h"
#include "services/Backup.h"
#include "services/UpdateCheck.h"
#include "services/WeeklyMaintenance.h"
#include "session/Clock.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "session/SiteFile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Writes a backup either into a folder under a generated name or to one named file, and exactly
// one of the two must be given. A failure of the backup itself comes back as ok = false with its
// error, not as a ScriptError.
OpOutcome backupRun(Session& s, const QJsonObject& args)
{
    const QString file = argString(args, u"file"_s, false);
    const QString folder = argString(args, u"folder"_s, false);
    // Both empty or both given compare equal here, so {} and {"folder": …, "file": …} are both
    // refused.
    if (file.isEmpty() == folder.isEmpty())
        throw ScriptError(u"name either \"folder\" or \"file\""_s);
    Backup b(s);
    // toFile keeps the exact name asked for, while toFolder lets the backup choose a free dated
    // name in that folder.
    const BackupOutcome o = file.isEmpty() ? b.toFolder(folder) : b.toFile(file);
    if (!o.ok)
        return {false, o.error};
    // The window tells of a backup made with a warning.
    return {true, QJsonObject{{u"file"_s, QDir::toNativeSeparators(o.file)}}, {}, true};
}

// Only an operator whose qslb is 0 passes. Anyone else sees the no-right message as a prompt and
// also gets it as the step's error.
OpOutcome maintenanceWeekly(Session& s, const QJsonObject& args)
{
    // Run by the login window for everyone; from a script only the system administrator starts it.
    if (s.qslb != 0) {
        s.prompt.info(kNoRightMessage);
        return {false, kNoRightMessage};
    }
    // The maintenance runs as of today unless "date" names another day. That day is read first as
    // ISO and then as yyyy-M-d, so single-digit month and day forms are accepted as well.
    QDate day = s.clock.today();
    const QString text = argString(args, u"date"_s, false).trimmed();
    if (!text.isEmpty()) {
        day = QDate::fromString(text, Qt::ISODate);
        if (!day.isValid())
            day = QDate::fromString(text, u"yyyy-M-d"_s);
        if (!day.isValid())
            throw ScriptError(u"not a date: "_s + text);
    }
    // A fixed clock hands the chosen day to the maintenance, so a script can run it as of any day
    // without touching the session's clock.
    const FixedClock clock(day);
    const WeeklyMaintenance::Outcome o = WeeklyMaintenance(s.home, s.prompt, clock).run();
    // The state is reported by its position in this list. Only Failed fails the step, so "notDue"
    // and "alreadyDone" still count as success.
    static const char* const names[] = {"notLocal", "notDue", "alreadyDone", "done", "failed"};
    QJsonObject r{{u"state"_s, QString::fromLatin1(names[int(o.state)])}};
    // Only the copy's file name is reported, without its folder.
    if (!o.copy.isEmpty())
        r.insert(u"copy"_s, QFileInfo(o.copy).fileName());
    if (o.state == WeeklyMaintenance::State::Failed)
        r.insert(u"error"_s, o.error);
    return {o.state != WeeklyMaintenance::State::Failed, r};
}

// The start-up version check without its questions: the versions compared and the question it would ask.
OpOutcome updateCheck(Session& s, const QJsonObject& args)
{
    // The base comes from the argument, else from the site file. An empty base skips the http
    // check and reaches UpdateCheck as an empty URL.
    QString base = argString(args, u"base"_s, false).trimmed();
    if (base.isEmpty())
        base = readSiteFile(s.home).updateBase;
    const QUrl url(base);
    if (!base.isEmpty() && (!url.isValid() || !(url.scheme() == u"http"_s || url.scheme() == u"https"_s)))
        throw ScriptError(u"not an http address: "_s + base);
    UpdateCheck c(s.home, url, s.prompt);
    // A present ownVersion is read as a required argument and replaces the version that is
    // compared.
    if (args.contains(u"ownVersion"_s))
        c.setOwnVersion(argString(args, u"ownVersion"_s));
    const UpdateCheck::Result r = c.run(false);
    // A check error is shown to the operator and also becomes the step's message, prefixed with
    // the check-failed text.
    if (!r.error.isEmpty()) {
        const QString message = u"版本检查失败: "_s + r.error;
        s.prompt.info(message);
        return {false, message};
    }
    return {true, QJsonObject{{u"serverVersion"_s, r.serverVersion},
                              {u"ownVersion"_s, r.ownVersion},
                              {u"newer"_s, r.newer},
                              {u"question"_s, r.question},
                              {u"news"_s, r.news}}};
}

} // namespace

// Binds the names that scripts use to these handlers.
void registerServiceOperations(OperationRegistry& r)
{
    r.add(u"backup.run"_s, backupRun);
    r.add(u"maintenance.weekly"_s, maintenanceWeekly);
    r.add(u"update.check"_s, updateCheck);
}

} // namespace clgl
