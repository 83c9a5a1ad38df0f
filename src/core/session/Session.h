#pragma once

#include "db/Database.h"
#include "session/Clock.h"
#include "session/Prompter.h"

#include <QString>

namespace clgl {

class RowSource;

// The ids of the things a session works in: one type per id wherever it is kept or passed.
using ProjectId = int;   // xmb.xmid, kept as ssgc in the data tables
using WarehouseId = int; // ck.id, kept as ssck
using TemplateId = int;  // mbfile.mbid

// The project an operator works in, as the project opening sets it: one value, replaced whole.
struct OpenProject {
    ProjectId ssgc = 0; // 0 = no project open
    WarehouseId ssck = 0;
    TemplateId mbid = 0;
    QString djsb;      // document-number prefix
    bool xgdj = false; // the operator may modify saved documents of this project
    QString name;
    QString warehouseName;

    bool isOpen() const { return ssgc != 0; }
};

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

    // the open project; empty until a project is opened
    OpenProject project;

    // shell
    QString appTitle;
    int callMode = 0;
    int printTarget = 0;
    bool closingFlag = false;
    bool csMode = false;
    RowSource* relay = nullptr; // the data relay of C/S mode, while the program runs one

    bool signedIn() const { return qslb >= 0 && !zhid.isEmpty(); }
    bool projectOpen() const { return project.isOpen(); }
    bool isNetwork() const { return db.engine() == Engine::Postgres; }
};

QString builtInAppTitle();

} // namespace clgl
