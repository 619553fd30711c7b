/*
 * Keeps the admin tool's sub-commands in a name-keyed map, filled by static registrars in each
 * command file, and dispatches argv to the matching handler.
 */
#include "tools/admin/commands.h"

#include <cstdio>
#include <map>
#include <string>

namespace vardum::admin {
namespace {

std::map<std::string, Command>& registry() {
  // Built on first use, so registrars in other files may run before main in any order; a repeated
  // name replaces the earlier command.
  static std::map<std::string, Command> commands;
  return commands;
}

void printUsage() {
  std::fprintf(stderr, "usage: vardum-jxt-admin COMMAND [ARGS...]\n\ncommands:\n");
  for (const auto& [name, command] : registry()) {
    std::fprintf(stderr, "  %s\n", command.usage);
  }
}

}  // namespace

bool registerCommand(const Command& command) {
  registry()[command.name] = command;
  return true;
}

int runCommand(const QStringList& argv) {
  if (argv.size() < 2 || argv[1] == "--help" || argv[1] == "-h") {
    printUsage();
    // No command at all exits with 2, an explicit help request with 0.
    return argv.size() < 2 ? 2 : 0;
  }
  const auto it = registry().find(argv[1].toStdString());
  if (it == registry().end()) {
    std::fprintf(stderr, "vardum-jxt-admin: unknown command '%s'\n", qPrintable(argv[1]));
    printUsage();
    return 2;
  }
  return it->second.handler(argv.mid(2));
}

}  // namespace vardum::admin
