// clgl: the desktop program.
#include "session/AppPaths.h"
#include "ui/shell/Application.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/QtTranslation.h"
#include "util/Version.h"

#include <QApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QWidget>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

// Every window the program shows, by object name and caption; off unless QT_LOGGING_RULES asks for
// "clgl.windows.info=true" (support and the installation check follow a start with it).
Q_LOGGING_CATEGORY(lcWindows, "clgl.windows", QtWarningMsg)

namespace {

class WindowLog : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow())
                qCInfo(lcWindows).noquote() << "shown:" << w->objectName() << w->windowTitle();
        }
        return false;
    }
};

// "--version" anywhere but as the value of --home.
bool versionAsked(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--home") == 0)
            ++i;
        else if (std::strcmp(argv[i], "--version") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Answered before any window system is needed.
    if (versionAsked(argc, argv)) {
        std::printf("clgl %s\n", qPrintable(clgl::versionNumber()));
        return 0;
    }
    clgl::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(u"clgl"_s);
    QApplication::setApplicationVersion(clgl::versionNumber());
    if (lcWindows().isInfoEnabled())
        app.installEventFilter(new WindowLog(&app));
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
