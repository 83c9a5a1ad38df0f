#pragma once

#include "util/OutputFile.h"

#include <QPageLayout>
#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace clgl {

// Writes a PDF under the output-file rule: `paint` fills the pages of a writer set to the layout (300
// dots per inch) and returns how many it painted, 0 for a failure. Written under a temporary name beside
// the target and renamed over it only when complete: a failed or cut-short write leaves the file that
// was there. The number of pages, or 0 and why in *error.
int writePdfFile(const OwnFiles& own, const QString& file, const QPageLayout& layout, const QString& title,
                 const std::function<int(QPagedPaintDevice&)>& paint, QString* error);

} // namespace clgl
