#pragma once

#include <QStringList>

namespace vardum::admin {

// One sub-command of the admin tool. `args` holds the words after the
// sub-command's name. Returns the process exit status.
using CommandHandler = int (*)(const QStringList& args);

struct Command {
  const char* name;
  const char* usage;
  CommandHandler handler;
};

// Registers a sub-command; used by the static registrars in each command file.
bool registerCommand(const Command& command);

// Dispatches argv (program name first) to the named sub-command.
int runCommand(const QStringList& argv);

}  // namespace vardum::admin
