/*
 * Runs another seat as a separate clgl-admin process. The script is saved as compact JSON in the
 * program folder, and the tool is started with that file and the test administrator's credentials.
 * Its standard output is later split into one JSON object per non-blank line.
 */
#include "support/Seats.h"

#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace clgl::test {

QString adminTool()
{
    return QCoreApplication::applicationDirPath() + u"/clgl-admin"_s;
}

std::unique_ptr<QProcess> startSeat(const QString& home, const QJsonArray& script, const QString& name)
{
    const QString path = QDir(home).filePath(name + u".json"_s);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(QJsonDocument(script).toJson(QJsonDocument::Compact));
    f.close();
    auto p = std::make_unique<QProcess>();
    p->setProgram(adminTool());
    p->setArguments({u"--home"_s, home, u"run"_s, u"--user"_s, kAdminName, u"--password"_s, kAdminPassword, path});
    p->start();
    // Only the start is awaited, for up to 10 seconds; the caller waits for the process to finish.
    EXPECT_TRUE(p->waitForStarted(10000)) << p->program().toStdString();
    return p;
}

std::vector<QJsonObject> seatResults(QProcess& p)
{
    std::vector<QJsonObject> out;
    // Reads whatever output is buffered, so it belongs after the process has finished; a line that
    // is not valid JSON yields an empty object.
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        if (!line.trimmed().isEmpty())
            out.push_back(QJsonDocument::fromJson(line).object());
    }
    return out;
}

} // namespace clgl::test
