/*
 * Shows the system's open, save and folder dialogs over the active window, falling back to the
 * widget this chooser was given, and keeps one process-wide chooser that can be swapped out.
 */
#include "ui/widgets/DialogFileChooser.h"

#include <QApplication>
#include <QFileDialog>

namespace clgl {

QString DialogFileChooser::choose(const Request& r)
{
    QWidget* parent = QApplication::activeWindow();
    if (!parent)
        parent = m_parent;
    switch (r.kind) {
    case Kind::Open:
        return QFileDialog::getOpenFileName(parent, r.title, r.start, r.filter);
    case Kind::Save:
        return QFileDialog::getSaveFileName(parent, r.title, r.start, r.filter);
    case Kind::Folder:
        return QFileDialog::getExistingDirectory(parent, r.title, r.start);
    }
    return {};
}

namespace {
FileChooser* g_chooser = nullptr;
}

FileChooser& fileChooser()
{
    static DialogFileChooser dialogs;
    // A null override yields the static dialog chooser, so setFileChooser(nullptr) goes back to
    // the system dialogs.
    return g_chooser ? *g_chooser : dialogs;
}

void setFileChooser(FileChooser* chooser)
{
    g_chooser = chooser;
}

} // namespace clgl
