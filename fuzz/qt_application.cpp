/*
 * Creates a single QCoreApplication on first need, or leaves an existing one in place.
 */
#include "fuzz/fuzz_input.h"

#include <QCoreApplication>

namespace vardum::fuzz {

void ensureQtApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  // Static, because Qt keeps referring to argc and argv.
  static int argc = 1;
  static char name[] = "vardum-fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

}  // namespace vardum::fuzz
