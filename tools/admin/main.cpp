// vardum-jxt-admin: command-line administration of a station and its database.
#include "tools/admin/commands.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return vardum::admin::runCommand(app.arguments());
}
