#pragma once

#include "catalogue/MaterialService.h"
#include "util/OutputFile.h"

#include <QPageLayout>
#include <QString>

#include <vector>

class QPagedPaintDevice;

namespace clgl {

// Labels for the shelves and bundles of a store: each with the material's name, 规格 and unit
// and a QR code of its id (materialLabelCode), which a document grid takes from a hand scanner.
// Three across and eight down on an A4 sheet, in the order given.
constexpr int kLabelColumns = 3;
constexpr int kLabelRows = 8;

QPageLayout materialLabelPageLayout();
// Paints the labels on the device, a new page after every 24; the number of pages.
int paintMaterialLabels(QPagedPaintDevice& device, const std::vector<MaterialRecord>& materials);
// The labels as a PDF file, under the output-file rule; the number of pages, or 0 and why.
int writeMaterialLabelsPdf(const std::vector<MaterialRecord>& materials, const QString& file, QString* error = nullptr,
                           const OwnFiles& own = {});

} // namespace clgl
