#pragma once

#include <functional>

class QWidget;

namespace clgl {

class Application;

// Opening a project in the running program: the session values and rights (core), the windows of the
// previous project closed, the menus and report menu rebuilt (Application::projectOpened), the project
// rights applied to the menus, then `beforeWindows` (the project window closes itself there), the
// receipt, issue and return windows the operator may use, and the reminders.
// Returns false when the project was not opened.
bool openProjectInApp(Application& app, int xmid, const std::function<void()>& beforeWindows = {});

// Shows the project window modally (open for operators, manage for the administrator).
void showProjectWindow(Application& app, QWidget* parent = nullptr);

} // namespace clgl
