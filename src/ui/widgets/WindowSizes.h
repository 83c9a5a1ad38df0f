#pragma once

#include <QObject>
#include <QSize>
#include <QString>

class QWidget;

namespace clgl {

// Every window opens at a size that fits the screen (a window larger than the screen's free area is
// brought within it) and at the size it had when it was last closed on this seat. The sizes live in
// "windows.ini" in the program folder, one per window name.
class WindowSizes : public QObject {
    Q_OBJECT
public:
    // Watches every window of the application; the sizes are kept in `home`.
    static void install(const QString& home);
    // The remembered size of a window name (invalid when none).
    static QSize remembered(const QString& home, const QString& name);
    // The size a window of `wanted` size gets on a screen whose free area is `available`.
    static QSize fitted(QSize wanted, QSize available);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowSizes(QString home);
    QString m_home;
};

} // namespace clgl
