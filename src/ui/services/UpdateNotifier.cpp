/*
 * Runs the update check with a notice window created only when first needed. When the check is
 * accepted, the package is downloaded through that same window and launched by the current
 * launcher.
 */
#include "ui/services/UpdateNotifier.h"

#include "services/UpdateCheck.h"
#include "ui/services/NoticeWindow.h"
#include "ui/shell/Application.h"
#include "ui/shell/MainWindow.h"

#include <QPointer>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// The launcher is a function-local static, so setLauncher replaces it for every later run.
UpdateNotifier::Launcher& launcher()
{
    static UpdateNotifier::Launcher l = [](Application& app, const QString& file) {
        // When the process cannot be started, the result is false and the main window stays open;
        // only a started package closes it.
        if (!QProcess::startDetached(file, {}))
            return false;
        app.mainWindow()->close();
        return true;
    };
    return l;
}

} // namespace

void UpdateNotifier::setLauncher(Launcher l)
{
    launcher() = std::move(l);
}

void UpdateNotifier::run(Application& app)
{
    // The QPointer becomes null when a self-deleting window closes, so window() builds a new one
    // instead of using the deleted one.
    QPointer<NoticeWindow> notice;
    auto window = [&app, &notice] {
        if (!notice) {
            notice = new NoticeWindow(app.mainWindow());
            notice->setAttribute(Qt::WA_DeleteOnClose);
        }
        return notice.data();
    };
    UpdateCheck check(app.home(), QUrl(app.site().updateBase), app.prompter());
    check.setNotice(
        [&window](const QString& l, const QString& r, const QString& news) { window()->showNotice(l, r, news); });
    const UpdateCheck::Result result = check.run();
    // The download reuses the notice window when it is still open, so the news stays visible above
    // the progress figures.
    if (result.accepted) {
        window()->download(result.packageUrl, result.packageSha256, app.home(), app.prompter(),
                           [&app](const QString& file) { return launcher()(app, file); });
    }
}

} // namespace clgl
