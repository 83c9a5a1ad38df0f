#pragma once

#include "db/Database.h"
#include "session/Clock.h"
#include "session/Prompter.h"

#include <QString>

namespace clgl {

// The values every service works with: who is signed in, which project is open, and the seams
// (database, prompter, clock, program folder) the services reach the outside through.
struct Session {
    Session(Database& database, Prompter& prompter, const Clock& clock, QString homeDir)
        : db(database)
        , prompt(prompter)
        , clock(clock)
        , home(std::move(homeDir))
    {
    }

    Database& db;
    Prompter& prompt;
    const Clock& clock;
    QString home; // the program folder

    // operator
    QString zhid;
    QString zh;
    int qslb = -1; // account type; -1 = nobody signed in, 0 = system administrator

    // open project
    QString ssgc; // project id, empty until a project is opened
    int ssck = 0; // warehouse id
    QString djsb; // document-number prefix
    QString mbid; // catalogue template id
    bool xgdj = false;
    QString projectName;
    QString warehouseName;

    // shell
    QString appTitle;
    int callMode = 0;
    int printTarget = 0;
    bool closingFlag = false;
    bool csMode = false;

    bool signedIn() const { return qslb >= 0 && !zhid.isEmpty(); }
    bool projectOpen() const { return !ssgc.isEmpty(); }
    bool isNetwork() const { return db.engine() == Engine::Postgres; }
};

QString builtInAppTitle();

} // namespace clgl
