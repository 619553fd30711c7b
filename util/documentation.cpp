/*
 * Builds documentation addresses from a keyword and opens them without blocking the caller.
 * OpenDocumentation starts a self-deleting QThread, counted as a background task, which builds the
 * URL and queues the open onto the application object's thread. A test hook swaps the opener under
 * a mutex. The opener is copied under that lock when the request is queued, so a later swap does
 * not affect it.
 */
#include "util/documentation.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QThread>
#include <mutex>

#include "platform/background_tasks.h"

namespace vardum::util {
namespace {

constexpr const char* kDefaultBaseUrl = "https://pomoc.kelvarro.pl/vardum.jxt/";

std::mutex openerMutex;
std::function<void(const QUrl&)> customOpener;

void openOnMainThread(const QUrl& url) {
  std::function<void(const QUrl&)> opener;
  {
    std::lock_guard guard(openerMutex);
    opener = customOpener;
  }
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application object there is no event loop to queue on, so the request is dropped
  // silently.
  if (app == nullptr) return;
  QMetaObject::invokeMethod(
      app,
      [url, opener] {
        try {
          if (opener) {
            opener(url);
          } else {
            QDesktopServices::openUrl(url);
          }
        } catch (...) {
          // A failed browser start is not the operator's problem.
        }
      },
      Qt::QueuedConnection);
}

}  // namespace

QString DocumentationBaseUrl() {
  QString base = qEnvironmentVariable("VARDUM_DOC_URL");
  if (base.isEmpty()) base = QString::fromLatin1(kDefaultBaseUrl);
  // Without a trailing slash, resolved() would replace the last path segment of the base instead
  // of appending under it.
  if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  return base;
}

QUrl DocumentationUrl(const std::string& keyword) {
  const QUrl base(DocumentationBaseUrl());
  const QString key = QString::fromStdString(keyword).trimmed();
  if (key.isEmpty()) return base;
  // A keyword with a leading slash replaces the base's whole path and clears its query.
  if (key.startsWith(QLatin1Char('/'))) {
    QUrl url = base;
    url.setPath(key);
    url.setQuery(QString());
    return url;
  }
  // Percent-encoding turns the keyword into one relative segment, so a "/" or "?" inside it cannot
  // change the path or query; "a b" resolves to the base followed by "a%20b".
  return base.resolved(QUrl(QString::fromLatin1(QUrl::toPercentEncoding(key))));
}

void OpenDocumentation(const std::string& keyword) {
  platform::enterBackgroundTask();
  QThread* thread = QThread::create([keyword] {
    try {
      // The URL is not opened once shutdown is under way. Any exception is caught first, so
      // leaveBackgroundTask always runs.
      if (!platform::shouldStop()) openOnMainThread(DocumentationUrl(keyword));
    } catch (...) {
    }
    platform::leaveBackgroundTask();
  });
  // deleteLater frees the QThread object once its work has finished.
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start();
}

void SetUrlOpenerForTesting(std::function<void(const QUrl&)> opener) {
  std::lock_guard guard(openerMutex);
  customOpener = std::move(opener);
}

}  // namespace vardum::util
