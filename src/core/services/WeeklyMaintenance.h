#pragma once

#include <QDate>
#include <QString>

namespace clgl {

class Clock;
class Prompter;

// The weekly care of a local database file, run by the login window before it connects: on a Monday or
// a Saturday, once a day, a consistent copy named after the day ("yyyy-M-d" and the file's extension)
// beside the file, then compaction in place with VACUUM. It works on the file set.ini names; a busy or
// failing database is reported ("错误提示:") and left as it was, and the sign-in goes on.
class WeeklyMaintenance {
public:
    enum class State { NotLocal, NotDue, AlreadyDone, Done, Failed };
    struct Outcome {
        State state = State::NotLocal;
        QString copy; // the day's copy (when one was made)
        QString error;
    };

    WeeklyMaintenance(QString home, Prompter& prompt, const Clock& clock);

    Outcome run();

    static bool isMaintenanceDay(const QDate& day);
    // "yyyy-M-d" + ext (ext with its dot).
    static QString copyName(const QDate& day, const QString& ext);
    // How long the compaction waits for another seat's lock before it gives up.
    void setBusyTimeout(int ms) { m_busyMs = ms; }

private:
    QString m_home;
    Prompter& m_prompt;
    const Clock& m_clock;
    int m_busyMs = 3000;
};

} // namespace clgl
