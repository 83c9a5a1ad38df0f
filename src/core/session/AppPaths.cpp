#include "session/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace clgl {

QString resolveHome(const QString& homeOption)
{
    QString dir = homeOption;
    if (dir.isEmpty())
        dir = qEnvironmentVariable("CLGL_HOME");
    if (dir.isEmpty() && QCoreApplication::instance()) {
        const QString exeDir = QCoreApplication::applicationDirPath();
        if (QFileInfo(exeDir).isWritable())
            dir = exeDir;
    }
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

} // namespace clgl
