#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace clgl {

// No keystroke is refused in silence: a key that a text box's validator refuses (a "−" or a letter in a
// number cell) shows why in the status bar of the main window (and as a tool tip at the box when there
// is none). Installed once on the application; a box may carry its own reason (setReason), a number box
// says what it takes.
class RefusedInput : public QObject {
    Q_OBJECT
public:
    // Installs the one watcher on the application (again is harmless).
    static void install();
    static RefusedInput* instance();
    // The reason a box gives for a refused key, in place of the one derived from its validator.
    static void setReason(QLineEdit* box, const QString& reason);
    // The reason for a refused key in this box.
    static QString reasonFor(const QLineEdit* box, const QString& key);
    // The last reason shown (empty before any).
    QString lastReason() const { return m_last; }

signals:
    void refused(const QString& reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(QLineEdit* box, const QString& reason);
    QString m_last;
};

} // namespace clgl
