#pragma once

#include <QDialog>

namespace clgl {

// The splash window shown after the sign-in; it closes itself.
class SplashWindow : public QDialog {
    Q_OBJECT
public:
    SplashWindow(const QString& title, int milliseconds, QWidget* parent = nullptr);
};

} // namespace clgl
