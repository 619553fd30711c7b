#pragma once

// One running station per user and desktop. The first instance holds a lock
// file and listens on a local socket, both named after a fixed text, the
// user and the display; a second start finds the lock taken, asks the first
// over the socket to come to the front and then ends without a window.

#include <QObject>
#include <QString>

class QLocalServer;

namespace vardum::platform {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this process is the first instance on this desktop; it then
  // keeps the lock while this object lives (the station keeps it for the
  // whole run). False when another instance runs: that one
  // has been asked to come to the front (errors of the request are ignored).
  bool tryAcquire();

  // The key both instances derive from the user and the display.
  static QString instanceKey();

 signals:
  // Another start asked this instance to show its window: restore it when
  // minimised and bring it to the front.
  void activationRequested();

 private:
  void onNewConnection();

  int lockFd_ = -1;
  QLocalServer* server_ = nullptr;
};

}  // namespace vardum::platform
