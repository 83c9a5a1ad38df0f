#pragma once

#include "db/Database.h"

#include <QString>

#include <memory>
#include <optional>

namespace clgl {

class Prompter;

// Reversible scrambling of the values kept in set.ini (not a cipher).
QString encodeset(const QString& text);
QString decodeset(const QString& text);

// The contents of set.ini.
struct ConnectionSettings {
    bool network = true; // "网络数据": the database server; else "本地数据": a file in the program folder
    QString server;      // host or host:port
    QString login;
    QString password;
    QString database;    // database name, or the file name of the local database
    bool csMode = false; // "采用C/S模式"

    bool operator==(const ConnectionSettings&) const = default;
};

QString setIniPath(const QString& home);
// Line 1 of set.ini for these settings (values encoded).
QString connectionLine(const ConnectionSettings& s);
// Reads the two lines as the connection routine does: the kind by the word SERVER, values by key.
ConnectionSettings parseConnection(const QString& line1, const QString& line2);
// The kind as the settings window sees it: "{SQL SERVER}" in line 1.
bool settingsWindowSeesNetwork(const QString& line1);
std::optional<ConnectionSettings> readSetIni(const QString& home);
std::optional<QStringList> readSetIniLines(const QString& home);
// Writes set.ini anew, readable by its owner only. False when the file cannot be written.
bool writeSetIni(const QString& home, const ConnectionSettings& s);

// The server link's TLS settings, kept in tls.ini beside set.ini (whose two lines stay as they are): lines
// "key=value" with the keys sslmode, sslrootcert, sslcert and sslkey of libpq, file names relative to the
// program folder; "#" starts a comment. No file: the library's default.
QString tlsIniPath(const QString& home);
// Puts the TLS settings of the program folder into server parameters; a file that cannot be read or holds
// an unknown key leaves the parameters refusing to connect (ConnectionParams::settingsError).
void applyTlsIni(ConnectionParams& p, const QString& home);

// What the settings name, as connection parameters (the network kind with the TLS settings of tls.ini).
ConnectionParams connectionParams(const ConnectionSettings& s, const QString& home);

// Opens the shared connection from set.ini, telling the operator what went wrong.
// Null when set.ini is missing or the connection fails (the message has been shown).
std::unique_ptr<Database> connectdb(const QString& home, Prompter& prompt);

// Prepares a freshly opened connection: checks the schema and creates the private work tables.
// Throws DbError when the database has no tables of this system.
void prepareConnection(Database& db);

} // namespace clgl
