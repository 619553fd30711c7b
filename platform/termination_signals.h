#pragma once

// SIGTERM and SIGINT (a system shutdown, a service stop, Ctrl+C) turned into
// a Qt signal on the main thread, so the program ends the way its own exit
// does. Installing replaces any handler set before, in particular the one
// the Firebird client library sets at the first attachment (which shuts its
// engine down under the running program and leaves the process up): create
// the object after the first attachment. The previous handlers come back
// when it is destroyed.
//
// Usage:
//   platform::TerminationSignals sygnaly;
//   QObject::connect(&sygnaly, &platform::TerminationSignals::received, [] { QCoreApplication::exit(0); });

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
