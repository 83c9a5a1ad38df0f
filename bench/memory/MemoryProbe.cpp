// The program's peak memory with a large project open: signs in, opens the project as the project
// window does (its receipt, issue and return windows and its reminders), shows the material picker over
// the catalogue with a category and a name search listed, then prints the peak resident size.
//   clgl_memory --home DIR --user NAME   (the password in CLGL_PASSWORD; the newest project is opened)
#include "db/Database.h"
#include "session/Prompter.h"
#include "session/Session.h"
#include "ui/projects/ProjectOpener.h"
#include "ui/shell/Application.h"
#include "ui/shell/LoginWindow.h"
#include "ui/widgets/Guard.h"
#include "ui/widgets/MaterialPicker.h"

#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace clgl;

namespace {

// Peak and current resident size in MB.
std::pair<double, double> residentMb()
{
    QFile f(u"/proc/self/status"_s);
    double peak = 0, now = 0;
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> p = line.simplified().split(' ');
            if (p.size() >= 2 && p[0] == "VmHWM:")
                peak = p[1].toDouble() / 1024.0;
            if (p.size() >= 2 && p[0] == "VmRSS:")
                now = p[1].toDouble() / 1024.0;
        }
    }
    return {peak, now};
}

QString argument(const QStringList& args, const QString& name)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

// Closes any window that waits for an answer (the operator's project window, a message).
void closeModals()
{
    if (QWidget* w = QApplication::activeModalWidget(); w && !qobject_cast<MaterialPicker*>(w))
        w->close();
}

} // namespace

int main(int argc, char** argv)
{
    GuardedApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    const QString home = argument(args, u"--home"_s), user = argument(args, u"--user"_s);
    if (home.isEmpty() || user.isEmpty()) {
        std::fprintf(stderr, "usage: clgl_memory --home DIR --user NAME (password in CLGL_PASSWORD)\n");
        return 2;
    }
    Application app(home);
    app.setSplashDuration(0);
    ScriptedPrompter prompt(false);
    app.setPrompter(&prompt);
    if (!app.connectdb())
        return 1;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &closeModals);
    closer.start(50);

    LoginWindow* login = app.createLoginWindow();
    login->nameBox()->setText(user);
    login->passwordBox()->setText(qEnvironmentVariable("CLGL_PASSWORD"));
    if (login->logn() != 1) {
        std::fprintf(stderr, "sign-in failed\n");
        return 1;
    }
    delete login;
    const int xmid = app.database()->scalar(u"SELECT max(xmid) FROM xmb"_s).toInt();
    if (!openProjectInApp(app, xmid)) {
        std::fprintf(stderr, "the project did not open\n");
        return 1;
    }
    const auto opened = residentMb();

    MaterialPicker::setExecHook([](MaterialPicker& p) {
        p.show();
        QTreeWidgetItem* root = p.tree()->topLevelItem(0);
        QTreeWidgetItem* first = root && root->childCount() > 0 ? root->child(0) : root;
        if (first)
            p.openCategory(first);
        QCoreApplication::processEvents();
        p.search(u"生成材料1"_s); // some 11,000 of the generated names
        QCoreApplication::processEvents();
    });
    MaterialPicker::pickMany(
        *app.session(), PickMode::Catalogue, [](const PickedMaterial&) {}, u"材料入库"_s);
    const auto picker = residentMb();
    std::printf("after opening the project: %.1f MB resident\n", opened.second);
    std::printf("with the picker shown:     %.1f MB resident\n", picker.second);
    std::printf("peak:                      %.1f MB\n", picker.first);
    std::fflush(stdout);
    std::_Exit(0); // the measure is taken; no sign-out questions
}
