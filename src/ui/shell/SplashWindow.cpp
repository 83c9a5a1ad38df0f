/*
 * Builds a frameless dialog that shows the given title in large bold white text on a blue
 * background, and arms a single-shot timer that accepts the dialog after the given number of
 * milliseconds.
 */
#include "ui/shell/SplashWindow.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

SplashWindow::SplashWindow(const QString& title, int ms, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(u"frmSplash"_s);
    setStyleSheet(u"background: #1f5f8b; color: white;"_s);
    auto* label = new QLabel(title, this);
    QFont f = label->font();
    // The title uses the label's default font enlarged by eight points.
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(48, 40, 48, 40);
    v->addWidget(label);
    // The timer takes the dialog as its context, so it does not fire if the dialog is destroyed
    // first.
    QTimer::singleShot(ms, this, &QDialog::accept);
}

} // namespace clgl
