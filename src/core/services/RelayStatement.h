#pragma once

#include <QString>
#include <QVariantMap>

namespace clgl {

// The relay takes statements as text, so a reading statement with :name placeholders is rendered with
// its bound values as literals here, in one place: texts quoted with every quote doubled, numbers only
// when finite, dates as 'yyyy-MM-dd', NULL for null. Placeholders inside quoted literals or quoted
// identifiers are left alone. Throws std::invalid_argument for a placeholder without a value or a value
// that has no safe literal form.
QString renderStatement(const QString& sql, const QVariantMap& binds);

} // namespace clgl
