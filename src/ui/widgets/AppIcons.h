#pragma once

#include <QIcon>
#include <QString>

namespace clgl {

// The program's own icon and the tool-bar icons, taken from the free icon theme the install script
// brings ("Adwaita"); a missing theme leaves the buttons with their text alone.
class AppIcons {
public:
    // Sets the icon theme and the icon of every window of the program.
    static void install();
    static QIcon appIcon();
    // The icon of a tool-bar key; a null icon for keys without one.
    static QIcon toolIcon(const QString& key);
};

} // namespace clgl
