#pragma once

// Window tests: typing into a line grid and picking materials as an operator would.

#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/MaterialPicker.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTableWidgetItem>

namespace clgl::test {

// The next material picker that opens picks the first row found for each of these names, in turn.
inline void pickByName(QStringList names)
{
    MaterialPicker::setExecHook([names](MaterialPicker& p) {
        for (const QString& n : names) {
            p.search(n);
            p.pickRow(0);
        }
    });
}

// Types `text` into the cell of the column `key` of row `row`.
inline void type(EditorGrid& g, int row, const QString& key, const QString& text)
{
    g.item(row, g.columnOf(key))->setText(text);
}

// Types text key by key, as an input method hands over characters beyond Latin-1.
inline void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

} // namespace clgl::test
