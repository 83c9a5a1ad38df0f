#pragma once

#include <QString>

class QWidget;

namespace clgl {

struct Session;

// Shows the report of a key (a number is a report id, any other text a report name) in the preview
// window "报表预览", modally over parent. code: the document number the report is for, if any.
void showReportPreview(QWidget* parent, Session& s, const QString& key, const QString& code = {});

} // namespace clgl
