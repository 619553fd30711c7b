#pragma once

// The station's one list of printers: the queues of the print scheduler
// (CUPS; CUPS_SERVER chooses another scheduler than the system's), and the
// rule that turns a printer name into a queue. The settings window, the
// print dialogs and every printout use it.
//
// Rule: an empty (blank) name means the default queue; otherwise the queue
// of that name, else the one queue whose description equals the name (queue
// names cannot hold blanks, printer names kept in the database often do). A
// name that matches no queue, or the description of several, is not found:
// it never falls back to the default printer.

#include <optional>
#include <string>
#include <vector>

namespace vardum::platform {

struct Drukarka {
  std::string kolejka;  // queue name
  std::string opis;     // description ("printer-info")
  bool domyslna = false;
};

// The scheduler's queues; empty when it cannot be reached.
std::vector<Drukarka> drukarkiSystemu();

// The queue of `nazwa` among `drukarki` by the rule above.
std::optional<std::string> kolejkaDrukarki(const std::vector<Drukarka>& drukarki, const std::string& nazwa);

}  // namespace vardum::platform
