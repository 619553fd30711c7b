/*
 * Writes a crash report from inside the dying process using only fixed buffers and raw write
 * calls. setCrashReportText fills whichever of two static text buffers is not published and then
 * flips g_published, so the signal, terminate and Qt handlers always find one complete text.
 * installCrashReport must run first: until it copies the folder into g_folder, writeCrashReport
 * returns without writing. The signal handler restores the saved disposition and raises the signal
 * again, so the earlier handler or the default action still ends the process.
 */
#include "platform/crash_report.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QDir>
#include <QtGlobal>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace vardum::platform {
namespace {

constexpr std::size_t kTextSize = 16 * 1024;
constexpr std::size_t kFolderSize = 1024;
// The position of each signal here is also its slot in g_previous.
constexpr std::array<int, 5> kSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Two buffers: the one not published is filled, then published at once, so
// a crash during an update still finds a whole text.
struct Text {
  char bytes[kTextSize];
  std::size_t size;
};
Text g_texts[2];
std::atomic<int> g_published{0};
char g_folder[kFolderSize];
// Set by the first report; later calls return at once, so a crash while a report is being written
// does not start another one.
std::atomic<bool> g_written{false};
struct sigaction g_previous[kSignals.size()];
std::terminate_handler g_previousTerminate = nullptr;
QtMessageHandler g_previousQt = nullptr;
bool g_installed = false;
// Signal handlers run on this stack so that a crash from stack overflow still has room to write
// the report.
alignas(16) char g_altStack[64 * 1024];

void writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    // An error or a zero-byte write drops the rest of the data without any notice.
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void writeText(int fd, const char* text) { writeAll(fd, text, std::strlen(text)); }

// Digits of a non-negative number into `out` (at least 21 bytes).
void formatNumber(unsigned long long n, char* out) {
  // Digits are produced lowest first and copied back reversed, so 1234 is held as 4,3,2,1 and
  // written out as "1234"; the largest unsigned long long has 20 digits.
  char digits[21];
  int i = 0;
  do {
    digits[i++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  int j = 0;
  while (i > 0) out[j++] = digits[--i];
  out[j] = '\0';
}

const char* signalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGABRT:
      return "SIGABRT";
  }
  return "signal";
}

std::size_t signalIndex(int sig) {
  for (std::size_t i = 0; i < kSignals.size(); ++i)
    if (kSignals[i] == sig) return i;
  // Not reached for the installed signals; an unknown signal would use slot 0.
  return 0;
}

void onSignal(int sig, siginfo_t*, void*) {
  writeCrashReport(signalName(sig));
  // The previous handler (or the default action) gets the signal on return.
  ::sigaction(sig, &g_previous[signalIndex(sig)], nullptr);
  ::raise(sig);
}

void onTerminate() {
  writeCrashReport("std::terminate");
  // A previous terminate handler normally does not return; abort still ends the process if it
  // does.
  if (g_previousTerminate != nullptr) g_previousTerminate();
  std::abort();
}

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // The report is written before the message reaches the previous handler, which for a fatal
  // message may end the process.
  if (type == QtFatalMsg) writeCrashReport("Qt fatal message");
  if (g_previousQt != nullptr) {
    g_previousQt(type, context, message);
  } else {
    const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
    writeAll(2, line.constData(), static_cast<std::size_t>(line.size()));
  }
}

}  // namespace

std::string crashReportFolder() {
  const QByteArray override = qgetenv("VARDUM_STATE_DIR");
  QString base;
  if (!override.isEmpty()) {
    base = QString::fromLocal8Bit(override);
  } else {
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    base = (state.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/state")
                            : QString::fromLocal8Bit(state)) +
           QStringLiteral("/vardum");
  }
  if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  return base.toStdString();
}

void setCrashReportText(const std::string& text) {
  // With buffer 0 published, buffer 1 is filled and then published; a crash during the copy still
  // reads the whole of buffer 0.
  const int next = 1 - g_published.load();
  Text& t = g_texts[next];
  t.size = std::min(text.size(), kTextSize);
  std::memcpy(t.bytes, text.data(), t.size);
  g_published.store(next);
}

void writeCrashReport(const char* reason) {
  if (g_written.exchange(true)) return;  // one report per process
  if (g_folder[0] == '\0') return;
  // Room for the folder (under 1024 bytes) plus "crash-", two numbers of at most 20 digits, "-",
  // ".txt" and the terminator, 52 bytes in all.
  char path[kFolderSize + 64];
  char number[24];
  std::strcpy(path, g_folder);
  std::strcat(path, "crash-");
  formatNumber(static_cast<unsigned long long>(::time(nullptr)), number);
  std::strcat(path, number);
  std::strcat(path, "-");
  formatNumber(static_cast<unsigned long long>(::getpid()), number);
  std::strcat(path, number);
  std::strcat(path, ".txt");
  // O_EXCL fails on an existing file, so no report is written over another one; O_NOFOLLOW refuses
  // a symbolic link as the last part of the path.
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  writeText(fd, "vardum.jxt crash: ");
  writeText(fd, reason);
  writeText(fd, "\n");
  const Text& t = g_texts[g_published.load()];
  writeAll(fd, t.bytes, t.size);
  writeText(fd, "\nBacktrace:\n");
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  ::backtrace_symbols_fd(frames, count, fd);
  ::close(fd);
}

void installCrashReport(const std::string& folder) {
  QDir().mkpath(QString::fromStdString(folder));
  ::chmod(folder.c_str(), 0700);
  std::string f = folder;
  if (!f.empty() && f.back() != '/') f += '/';
  // A folder too long for g_folder leaves it unchanged and installs nothing; on a first call that
  // means no reports at all.
  if (f.size() >= kFolderSize) return;
  std::memcpy(g_folder, f.c_str(), f.size() + 1);

  // backtrace() loads its unwinder on first use; do it now, not in a crash.
  void* warmUp[2];
  ::backtrace(warmUp, 2);

  stack_t stack{};
  stack.ss_sp = g_altStack;
  stack.ss_size = sizeof g_altStack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = onSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    struct sigaction previous {};
    ::sigaction(kSignals[i], &action, &previous);
    // Calling it again must not chain to ourselves.
    if (!(previous.sa_flags & SA_SIGINFO) || previous.sa_sigaction != onSignal) g_previous[i] = previous;
  }
  // The terminate and Qt handlers are taken only once, since a second call would save onTerminate
  // and onQtMessage as their own previous handlers.
  if (!g_installed) {
    g_previousTerminate = std::set_terminate(onTerminate);
    g_previousQt = qInstallMessageHandler(onQtMessage);
    g_installed = true;
  }
}

}  // namespace vardum::platform
