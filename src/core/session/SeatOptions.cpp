/*
 * Reads and writes the seat's overview-at-opening option in windows.ini under the program folder,
 * through QSettings in INI format.
 */
#include "session/SeatOptions.h"

#include <QDir>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
const QString kOverviewKey = u"options/overviewAtOpening"_s;

QString seatIni(const QString& home)
{
    return QDir(home).filePath(u"windows.ini"_s);
}
} // namespace

bool overviewAtOpening(const QString& home)
{
    // Without a program folder, the option reads as off and writing is skipped.
    if (home.isEmpty())
        return false;
    return QSettings(seatIni(home), QSettings::IniFormat).value(kOverviewKey, false).toBool();
}

void setOverviewAtOpening(const QString& home, bool on)
{
    if (home.isEmpty())
        return;
    QSettings ini(seatIni(home), QSettings::IniFormat);
    // QSettings may defer the write to disk until ini is destroyed at the end of the function.
    ini.setValue(kOverviewKey, on);
}

} // namespace clgl
