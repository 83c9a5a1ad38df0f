/*
 * Sets up the program's icons. It registers the compiled icon resources, switches to the Adwaita
 * theme when no theme or only hicolor is set, and maps tool-bar keys to freedesktop theme icon
 * names.
 */
#include "ui/widgets/AppIcons.h"

#include <QApplication>

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE has to be called outside any namespace, which is why this helper sits at file
// scope.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace clgl {

namespace {
struct ToolIcon {
    QStringView key;
    QStringView themeName;
};

constexpr ToolIcon kToolIcons[] = {
    {u"tolopen", u"document-open"},
    {u"tolrkd", u"go-down"},
    {u"tolckd", u"go-up"},
    {u"tolfkd", u"edit-undo"},
    {u"tolcdj", u"edit-find"},
    {u"tolckc", u"system-search"},
    {u"Tolpri", u"document-print-preview"},
    {u"toltel", u"help-browser"},
    {u"tolexit", u"application-exit"},
};
} // namespace

void AppIcons::install()
{
    initIconResources();
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == u"hicolor"_s)
        QIcon::setThemeName(u"Adwaita"_s);
    QApplication::setWindowIcon(appIcon());
}

QIcon AppIcons::appIcon()
{
    // Registration is repeated here so the icon also loads when appIcon is called before install.
    initIconResources();
    return QIcon(u":/clgl/icons/clgl.svg"_s);
}

QIcon AppIcons::toolIcon(const QString& key)
{
    for (const ToolIcon& t : kToolIcons) {
        // The comparison is exact and case-sensitive, so "Tolpri" matches only with its capital T.
        if (t.key == key)
            return QIcon::fromTheme(t.themeName.toString());
    }
    return {};
}

} // namespace clgl
