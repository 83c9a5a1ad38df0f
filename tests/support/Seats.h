#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <memory>
#include <vector>

namespace clgl::test {

// The command-line tool beside the test binaries (the tests' build declares it a dependency).
QString adminTool();

// Another seat: a clgl-admin process running `script` (steps of the scripting entry) against the
// database of the program folder `home`, signed in as the test administrator. The script is written to
// `home` as `<name>.json`. Started; wait for it with waitForFinished.
std::unique_ptr<QProcess> startSeat(const QString& home, const QJsonArray& script, const QString& name);

// The answers a finished seat printed, one per step.
std::vector<QJsonObject> seatResults(QProcess& p);

} // namespace clgl::test
