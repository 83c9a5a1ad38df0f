// clgl: the desktop program.
#include "session/AppPaths.h"
#include "ui/session/Application.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("clgl"));
    QString home;
    const QStringList args = app.arguments();
    const int i = args.indexOf(QStringLiteral("--home"));
    if (i >= 0 && i + 1 < args.size())
        home = args[i + 1];
    clgl::Application shell(clgl::resolveHome(home));
    shell.start();
    return app.exec();
}
