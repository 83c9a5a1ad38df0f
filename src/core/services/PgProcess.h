#pragma once

#include "db/Database.h"

#include <QString>
#include <QStringList>

namespace clgl {

// Runs one of the server's command-line tools (pg_dump, pg_restore) against a database. The program
// gets an argument list (no shell); the password reaches it through PGPASSWORD in its own environment,
// never on its command line.
class PgProcess {
public:
    struct Result {
        bool started = false;
        int exitCode = -1;
        QByteArray output;
        QString errorText; // the tool's own error output, or why it could not run
        bool ok() const { return started && exitCode == 0; }
    };

    // The tool's path: on PATH, else the newest server installation's bin folder; empty when missing.
    static QString find(const QString& tool);
    // The connection arguments for `params` (host, port, user; no password), ending before the database.
    static QStringList connectionArgs(const ConnectionParams& params);
    // Runs tool with args; waits up to timeoutMs while the event loop keeps running.
    static Result run(const QString& tool, const QStringList& args, const ConnectionParams& params,
                      int timeoutMs = 30 * 60 * 1000);
};

} // namespace clgl
