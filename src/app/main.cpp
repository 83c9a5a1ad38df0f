// clgl: the desktop program.
#include "session/AppPaths.h"
#include "ui/shell/Application.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/QtTranslation.h"

#include <QApplication>
#include <QLocale>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    clgl::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(u"clgl"_s);
    // Dates are shown in the short form "yyyy-M-d" throughout the program.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Qt's own texts (standard buttons, dialogs) in Chinese like the rest of the program.
    clgl::installQtTranslation();
    QString home;
    const QStringList args = app.arguments();
    const int i = args.indexOf(u"--home"_s);
    if (i >= 0 && i + 1 < args.size())
        home = args[i + 1];
    clgl::Application shell(clgl::resolveHome(home));
    clgl::GuardedApplication::setPrompter(&shell.prompter());
    shell.start();
    return app.exec();
}
