#include "ui/shell/Application.h"
#include "ui/shell/Commands.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/ReportPreview.h"

using namespace Qt::StringLiterals;

namespace clgl {

void registerReportCommands(CommandRegistry& r)
{
    // The entries of "报表输出": "Report-" + the report's id.
    r.addPrefix(u"Report-"_s, Needs::Project,
                [](Application& app, Session& s, const QString& id) { showReportPreview(app.mainWindow(), s, id); });
}

} // namespace clgl
