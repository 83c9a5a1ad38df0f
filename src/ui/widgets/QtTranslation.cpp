/*
 * Installs Qt's own Chinese translations into the running application, reporting whether that
 * succeeded.
 */
#include "ui/widgets/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace clgl {

bool installQtTranslation()
{
    auto* app = QCoreApplication::instance();
    // Without an application instance there is nothing to install into.
    if (!app)
        return false;
    auto* t = new QTranslator(app);
    if (!t->load(u"qtbase_zh_CN"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A translator whose catalogue failed to load is deleted rather than left attached to the
        // app.
        delete t;
        return false;
    }
    return QCoreApplication::installTranslator(t);
}

} // namespace clgl
