/*
 * Turns a "description|pattern" filter string into Qt's name filters by walking its fields in
 * pairs.
 */
#include "platform/qt/services/file_dialog_filter.h"

namespace pictavo::qt {
namespace {

QString QtPatterns(const QString& patterns) {
  QStringList parts;
  for (const QString& part : patterns.split(u';', Qt::SkipEmptyParts)) {
    const QString trimmed = part.trimmed();
    if (!trimmed.isEmpty()) parts << trimmed;
  }
  return parts.join(u' ');
}

}  // namespace

QStringList NameFiltersOf(const std::string& filter) {
  const QStringList fields = QString::fromStdString(filter).split(u'|');
  QStringList filters;
  // A last field without a partner is ignored, and a pair without patterns is skipped.
  for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
    QString description = fields[i].trimmed();
    const QString patterns = QtPatterns(fields[i + 1]);
    if (patterns.isEmpty()) continue;
    // A description that already shows its patterns in parentheses keeps them
    // once; Qt reads the patterns from the last parentheses.
    const QString shown = u'(' + patterns + u')';
    const qsizetype open = description.lastIndexOf(u'(');
    // "BMP (*.bmp;*.dib)" with "*.bmp;*.dib": both sides normalise to "*.bmp *.dib", so the
    // description is cut to "BMP" and the result is "BMP (*.bmp *.dib)".
    if (open >= 0 && description.endsWith(u')') &&
        QtPatterns(description.mid(open + 1, description.size() - open - 2).replace(u' ', u';')) == patterns)
      description = description.left(open).trimmed();
    filters << (description.isEmpty() ? shown : description + u' ' + shown);
  }
  if (filters.isEmpty()) filters << QStringLiteral("(*)");
  return filters;
}

}  // namespace pictavo::qt
