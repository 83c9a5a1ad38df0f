#pragma once

#include <QString>

#include <functional>

namespace clgl {

class Application;

// The start-up version check of the running program: the version file of the update directory named in
// reg.ini, the news in the notice window, the upgrade question and the download of the package.
class UpdateNotifier {
public:
    // What runs a downloaded and verified package (true = started). The default starts it and closes the
    // main window; tests replace it.
    using Launcher = std::function<bool(Application& app, const QString& file)>;
    static void setLauncher(Launcher l);

    // Runs the check once; nothing is shown when there is no news and no newer version.
    static void run(Application& app);
};

} // namespace clgl
