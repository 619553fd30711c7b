/*
 * Keeps one running instance per user and display with an exclusive flock on a file in the runtime
 * folder and a local server at the same base path. In the first process tryAcquire takes the lock
 * and opens the server. A later process finds the lock taken, connects to that server, writes the
 * activation line and returns false. The lock and the server stay open until the destructor.
 */
#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>

namespace vardum::platform {
namespace {

// Stable across builds: changing it would let an old and a new build run side by side.
constexpr const char* kInstanceText = "vardum.jxt\nKelvarro - stanowisko sprzedaży";
constexpr const char* kActivate = "activate\n";

// Uses XDG_RUNTIME_DIR only when it is set and names an existing folder, otherwise Qt's temporary
// folder; both processes must resolve the same folder to meet.
QString runtimeFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir(runtime).exists()) return runtime;
  return QDir::tempPath();
}

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() {
  if (server_ != nullptr) server_->close();
  if (lockFd_ >= 0) ::close(lockFd_);
}

QString SingleInstance::instanceKey() {
  QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
  QCryptographicHash hash(QCryptographicHash::Sha1);
  hash.addData(QByteArray(kInstanceText));
  hash.addData(QByteArray::number(static_cast<qulonglong>(::getuid())));
  hash.addData(display.toUtf8());
  // The key holds the user id in clear and the first 16 hex digits of a SHA-1 over the fixed text,
  // the user id and the display.
  return QStringLiteral("vardum-jxt-%1-%2")
      .arg(::getuid())
      .arg(QString::fromLatin1(hash.result().toHex().left(16)));
}

bool SingleInstance::tryAcquire() {
  // A repeated call on the owning object returns true without opening the file again.
  if (lockFd_ >= 0) return true;
  const QString base = runtimeFolder() + QLatin1Char('/') + instanceKey();
  const QByteArray lockPath = (base + QStringLiteral(".lock")).toLocal8Bit();
  const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    lockFd_ = fd;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(base);  // a socket left by a crashed instance
    if (server_->listen(base)) {
      connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    }
    return true;
  }
  if (fd >= 0) {
    ::close(fd);
  } else {
    // Without a lock file there is no way to tell; run rather than refuse.
    return true;
  }
  QLocalSocket socket;
  socket.connectToServer(base);
  // Waits at most 2 s to connect and 2 s to write; a failed request still returns false.
  if (socket.waitForConnected(2000)) {
    socket.write(kActivate);
    socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
  }
  return false;
}

void SingleInstance::onNewConnection() {
  // Takes every pending connection; each socket deletes itself once disconnected.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    const auto readRequests = [this, socket] {
      while (socket->canReadLine()) {
        if (socket->readLine() == kActivate) emit activationRequested();
      }
    };
    connect(socket, &QLocalSocket::readyRead, this, readRequests);
    // Called once directly so lines already buffered before the readyRead connection are read too.
    readRequests();
  }
}

}  // namespace vardum::platform
