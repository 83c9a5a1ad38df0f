#include "ui/widgets/PickerField.h"

#include <QLineEdit>
#include <QPalette>

using namespace Qt::StringLiterals;

namespace clgl {

// Turns a line edit into a display-only field that a picker button fills, with matching colour and
// tip.
void markPickerOnly(QLineEdit* field)
{
    field->setReadOnly(true);
    QPalette p = field->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    field->setPalette(p);
    field->setToolTip(u"只能通过右侧的选择按钮填写"_s);
}

} // namespace clgl
