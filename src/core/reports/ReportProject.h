#pragma once

#include <QString>

namespace clgl {

struct Session;

// Puts a project into the session for printing from the command line: ssgc, ssck (the project's
// warehouse), djsb, mbid and the project and warehouse names. No questions, no reminders, no
// rights of its own: printing only reads. False when there is no such project.
bool setReportProject(Session& s, int xmid);

} // namespace clgl
