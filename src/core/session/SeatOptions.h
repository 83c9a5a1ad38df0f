#pragma once

#include <QString>

namespace clgl {

// The options of one seat, kept in the program folder's "windows.ini" beside the windows' sizes.
// "打开工程时显示工程概览": opening a project also opens the overview (off unless set).
bool overviewAtOpening(const QString& home);
void setOverviewAtOpening(const QString& home, bool on);

} // namespace clgl
