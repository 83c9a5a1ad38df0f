/*
 * Picks the program folder from the option, the environment, the executable's folder or the
 * application-data folder, creates it, and returns its absolute path.
 */
#include "session/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace clgl {

QString resolveHome(const QString& homeOption)
{
    // Without an application object there is no executable folder, so that choice is skipped.
    return resolveHome(homeOption, QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
}

QString resolveHome(const QString& homeOption, const QString& exeDir)
{
    QString dir = homeOption;
    if (dir.isEmpty())
        dir = qEnvironmentVariable("CLGL_HOME");
    if (dir.isEmpty() && !exeDir.isEmpty()) {
        // A writable executable folder is used only when no ../share/clgl folder sits beside it.
        const bool installed = QFileInfo(QDir(exeDir).filePath(u"../share/clgl"_s)).isDir();
        if (!installed && QFileInfo(exeDir).isWritable())
            dir = exeDir;
    }
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

} // namespace clgl
