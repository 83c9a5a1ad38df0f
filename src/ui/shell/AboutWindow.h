#pragma once

#include <QDialog>

namespace clgl {

class Application;

// "关于青杉软件": the program's title, its version number and the site's texts from reg.ini.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(Application& app, QWidget* parent = nullptr);
};

// The online-service window: the online-service address of reg.ini, opened with the desktop's browser.
class OnlineServiceWindow : public QDialog {
    Q_OBJECT
public:
    explicit OnlineServiceWindow(Application& app, QWidget* parent = nullptr);
};

} // namespace clgl
