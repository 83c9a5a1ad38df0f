#pragma once

#include "session/FileChooser.h"

#include <QPointer>
#include <QWidget>

namespace clgl {

// The desktop form of the file chooser: the system's file dialogs, over the active window (else the
// parent widget).
class DialogFileChooser final : public FileChooser {
public:
    explicit DialogFileChooser(QWidget* parent = nullptr)
        : m_parent(parent)
    {
    }
    void setParentWidget(QWidget* parent) { m_parent = parent; }
    QString choose(const Request& r) override;

private:
    QPointer<QWidget> m_parent;
};

// The chooser every file dialog of the windows goes through: the system's dialogs unless a test set its
// own (nullptr: back to the dialogs).
FileChooser& fileChooser();
void setFileChooser(FileChooser* chooser);

} // namespace clgl
