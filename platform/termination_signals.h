#pragma once

// SIGTERM and SIGINT (a system shutdown, a service stop, Ctrl+C) turned into
// a Qt signal on the main thread, where the program decides how to end.
// Creating the object replaces any handler set before; the Firebird client
// library sets its own at its first attachment (it shuts its engine down
// under the running program and leaves the process up), so call `install()`
// again right after that attachment. The handlers from before the object
// come back when it is destroyed. A signal that arrives before the event
// loop runs is kept and delivered once it runs.
//
// Usage:
//   platform::TerminationSignals sygnaly;
//   QObject::connect(&sygnaly, &platform::TerminationSignals::received, [] { std::_Exit(0); });
//   dm.open(...);
//   sygnaly.install();

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace vardum::platform {

class TerminationSignals : public QObject {
  Q_OBJECT
 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // Takes both signals (again) from whoever set a handler since.
  void install();

 signals:
  // The signal's number (SIGTERM or SIGINT).
  void received(int signal);

 private:
  void odczytaj();

  QSocketNotifier* FNotifier = nullptr;
  struct sigaction FPoprzedniTerm {};
  struct sigaction FPoprzedniInt {};
};

}  // namespace vardum::platform
