#include "services/WeeklyMaintenance.h"

#include "db/Database.h"
#include "services/Backup.h"
#include "session/Clock.h"
#include "session/ConnectionSettings.h"
#include "session/LoginService.h"
#include "session/Prompter.h"
#include "util/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace clgl {

WeeklyMaintenance::WeeklyMaintenance(QString home, Prompter& prompt, const Clock& clock)
    : m_home(std::move(home))
    , m_prompt(prompt)
    , m_clock(clock)
{
}

bool WeeklyMaintenance::isMaintenanceDay(const QDate& day)
{
    return day.dayOfWeek() == Qt::Monday || day.dayOfWeek() == Qt::Saturday;
}

QString WeeklyMaintenance::copyName(const QDate& day, const QString& ext)
{
    return day.toString(u"yyyy-M-d"_s) + ext;
}

WeeklyMaintenance::Outcome WeeklyMaintenance::run()
{
    Outcome o;
    const auto settings = readSetIni(m_home);
    if (!settings || settings->network)
        return o;
    const QDate today = m_clock.today();
    o.state = State::NotDue;
    const ConnectionParams params = connectionParams(*settings, m_home);
    const QFileInfo file(params.file);
    if (!isMaintenanceDay(today) || !file.isFile())
        return o;
    const QString copy =
        file.dir().filePath(copyName(today, file.suffix().isEmpty() ? QString() : u'.' + file.suffix()));
    if (QFileInfo::exists(copy)) {
        o.state = State::AlreadyDone;
        return o;
    }
    try {
        auto db = Database::open(params);
        db->exec(u"PRAGMA busy_timeout = %1"_s.arg(m_busyMs));
        // The copy is taken through the database, so rows still in its write-ahead log are in it too; it
        // follows the rule of every file the program writes (a temporary renamed, its owner's only).
        OutputOptions options;
        options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        options.replace = false;
        QString error;
        const bool copied = writeOutputFile(
            OwnFiles{m_home, params.file}, copy,
            [&](const QString& temp) {
                try {
                    db->exec(u"VACUUM INTO :f"_s, {{u"f"_s, temp}});
                } catch (const DbError& e) {
                    return e.message();
                }
                return Backup::checkSqliteFile(temp);
            },
            &error, options);
        if (!copied)
            throw DbError(error);
        o.copy = copy;
        // Compaction in place: one transaction of the engine, so a failure leaves the file as it was.
        db->exec(u"VACUUM"_s);
        o.state = State::Done;
    } catch (const DbError& e) {
        o.state = State::Failed;
        o.error = e.message();
        m_prompt.info(u"错误提示:"_s + e.message());
    }
    return o;
}

void weeklyLocalMaintenance(const QString& home, Prompter& prompt, const Clock& clock)
{
    WeeklyMaintenance(home, prompt, clock).run();
}

} // namespace clgl
