#pragma once
// The save dialog's filter text, "description|pattern|description|pattern"
// with patterns separated by ";", in Qt's form "description (p1 p2)".
#include <QStringList>
#include <string>

namespace pictavo::qt {

QStringList NameFiltersOf(const std::string& filter);

}  // namespace pictavo::qt
