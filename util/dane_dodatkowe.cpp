/*
 * Converts both UTF-8 texts to QString and compares them by the current locale's collation.
 */
#include "util/dane_dodatkowe.h"

#include <QString>

namespace vardum::util {

int localeAwareCompare(const std::string& a, const std::string& b) {
  return QString::localeAwareCompare(QString::fromStdString(a), QString::fromStdString(b));
}

}  // namespace vardum::util
