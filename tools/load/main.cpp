// vardum-jxt-load: N station processes (each its own attachment) on one
// Firebird server add and settle M items each on tables they share, under
// the tables' locks; then the database is checked (see load_checks.h) and
// items per second are reported. --leakcheck CYCLES instead runs that many
// add-and-settle cycles in this one process and reports the growth of its
// resident memory.
#include "tools/load/load_checks.h"
#include "tools/load/load_options.h"
#include "tools/load/load_report.h"
#include "tools/load/load_start.h"
#include "tools/load/load_station.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace vardum::load {
namespace {

constexpr int kFirstTable = 201;

std::string stationId(const std::string& run, int worker) {
  char id[32];
  std::snprintf(id, sizeof id, "LD-%s-%02d", run.c_str(), worker);
  return id;
}
std::string prefixOf(const std::string& run) { return "LD-" + run + "-"; }

// Items of station `worker`: numbers worker × items … + items − 1.
std::vector<int> itemsOf(const Options& o, int worker) {
  std::vector<int> v;
  for (int j = 0; j < o.items; ++j) v.push_back(worker * o.items + j);
  return v;
}

// Resident memory of this process in bytes.
long long residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

int printChecks(db::TDM1& dm, const std::string& prefix, const std::vector<int>& items,
                const std::vector<int>& leftBehind = {}) {
  const CheckReport c = checkRun(dm, prefix, items, leftBehind);
  std::printf(
      "check: %d receipts, %d lines for %zu items settled by their stations and %zu left on the "
      "bills of failed stations\n",
      c.receipts, c.lines, items.size(), leftBehind.size());
  for (const auto& f : c.faults) std::printf("FAULT: %s\n", f.c_str());
  if (c.faults.empty()) std::printf("check: no item lost or duplicated, numbering consecutive: OK\n");
  return c.faults.empty() ? 0 : 1;
}

// A station process: connects, says READY, waits for the start line, works
// through its bills; its last line is its report (load_report.h). A step
// that fails for another reason than a conflict stops it.
int runWorker(const Options& o, const db::ConnectionParams& params) {
  LoadStation s(params, stationId(o.run, o.worker), o.worker + 1, o.operatorId);
  std::string why;
  if (!s.ready(why)) {
    std::printf("FAILED %s\n", why.c_str());
    return 1;
  }
  std::printf("READY\n");
  std::fflush(stdout);
  std::string line;
  std::getline(std::cin, line);
  const std::vector<int> items = itemsOf(o, o.worker);
  StationReport report;
  report.ok = true;
  for (std::size_t i = 0, c = 0; i < items.size() && report.ok; i += o.perReceipt, ++c) {
    const std::vector<int> bill(
        items.begin() + i,
        items.begin() + std::min(items.size(), i + static_cast<std::size_t>(o.perReceipt)));
    CycleResult r;
    try {
      r = s.cycle(kFirstTable + static_cast<int>((o.worker + c) % o.tables), bill, o.retries);
    } catch (const std::exception& e) {
      // A lost connection: nothing more can be done at this station.
      r.step = "bill " + std::to_string(c + 1);
      r.message = e.what();
    }
    report.refusals += r.lockRefusals;
    report.retries += r.conflictRetries;
    report.settled += r.settledItems;
    if (!r.ok) {
      report = {false, report.settled, r.leftItems, report.refusals, report.retries, r.step, r.message};
    }
  }
  std::printf("%s\n", reportLine(report).c_str());
  return report.ok ? 0 : 1;
}

int runLoad(Options o, const db::ConnectionParams& params) {
  o.run =
      QString::number(QRandomGenerator::system()->bounded(0x100000, 0xFFFFFF), 16).toUpper().toStdString();
  std::vector<std::unique_ptr<QProcess>> procs;
  for (int w = 0; w < o.stations; ++w) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VARDUM_DB_DATABASE", QString::fromStdString(params.database));
    env.insert("VARDUM_DB_USER", QString::fromStdString(params.user));
    env.insert("VARDUM_DB_PASSWORD", QString::fromStdString(params.password));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(), workerArguments(o, w));
    procs.push_back(std::move(p));
  }
  bool ready = true;
  for (auto& p : procs) {
    QByteArray out;
    while (!out.contains('\n') && p->waitForReadyRead(60000)) out += p->readAllStandardOutput();
    if (!out.startsWith("READY")) {
      std::fprintf(stderr, "load: a station did not start: %s\n", out.trimmed().constData());
      ready = false;
    }
  }
  QElapsedTimer timer;
  timer.start();
  int failed = ready ? 0 : 1;
  if (!sendToAll(procs, ready ? "go\n" : "stop\n")) {
    std::fprintf(stderr, "load: a station did not take the start line\n");
    ++failed;
  }
  // Every station finishes; one that failed is reported with its step and
  // message, and the checks cover what the stations did settle.
  int refusals = 0, retries = 0;
  std::vector<int> settled, leftBehind;
  for (int w = 0; w < o.stations; ++w) {
    QProcess& p = *procs[static_cast<std::size_t>(w)];
    p.waitForFinished(-1);
    const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
    const auto r = parseReport(lines.last().trimmed().toStdString());
    const std::string id = stationId(o.run, w);
    if (!r || p.exitStatus() != QProcess::NormalExit) {
      std::fprintf(stderr, "load: station %s ended without its report: %s\n", id.c_str(),
                   lines.last().constData());
      ++failed;
      continue;
    }
    if (!r->ok) {
      std::fprintf(stderr, "load: station %s failed at %s: %s\n", id.c_str(), r->step.c_str(),
                   r->message.c_str());
      ++failed;
    }
    refusals += r->refusals;
    retries += r->retries;
    // Its bills went in order: the settled ones, then the one it failed on.
    const std::vector<int> own = itemsOf(o, w);
    const auto done = own.begin() + std::min<std::size_t>(own.size(), r->settled);
    settled.insert(settled.end(), own.begin(), done);
    leftBehind.insert(leftBehind.end(), done, done + std::min<std::ptrdiff_t>(own.end() - done, r->left));
  }
  const double seconds = timer.elapsed() / 1000.0;
  if (!ready) return 1;
  std::printf(
      "load: %d stations x %d items (%d per receipt, %d shared tables): %.2f s, %.1f items/s settled, "
      "%d table lock refusals, %d steps tried again after a conflict, %d stations failed\n",
      o.stations, o.items, o.perReceipt, o.tables, seconds, settled.size() / seconds, refusals, retries,
      failed);

  db::TDM1 dm;
  if (!dm.open(params)) return 1;
  return printChecks(dm, prefixOf(o.run), settled, leftBehind) | (failed ? 1 : 0);
}

int runLeakCheck(Options o, const db::ConnectionParams& params) {
  o.run =
      QString::number(QRandomGenerator::system()->bounded(0x100000, 0xFFFFFF), 16).toUpper().toStdString();
  LoadStation s(params, stationId(o.run, 0), 1, o.operatorId);
  std::string why;
  if (!s.ready(why)) {
    std::fprintf(stderr, "leakcheck: %s\n", why.c_str());
    return 1;
  }
  // The first cycles fill caches and the allocator's pools.
  const int warmUp = std::min(200, o.leakCycles / 10);
  long long before = 0;
  QElapsedTimer timer;
  std::vector<int> items;
  for (int c = 0; c < o.leakCycles; ++c) {
    if (c == warmUp) {
      before = residentBytes();
      timer.start();
    }
    const CycleResult r = s.cycle(kFirstTable, {c}, o.retries);
    if (!r.ok) {
      std::fprintf(stderr, "leakcheck: cycle %d, %s: %s\n", c, r.step.c_str(), r.message.c_str());
      return 1;
    }
    items.push_back(c);
  }
  const long long after = residentBytes();
  const double seconds = timer.elapsed() / 1000.0;
  std::printf(
      "leakcheck: %d add-and-settle cycles; resident memory after %d cycles %.1f MB, at the end %.1f MB: "
      "growth %.2f MB (%.1f bytes per cycle); %.1f cycles/s\n",
      o.leakCycles, warmUp, before / 1048576.0, after / 1048576.0, (after - before) / 1048576.0,
      static_cast<double>(after - before) / std::max(1, o.leakCycles - warmUp),
      (o.leakCycles - warmUp) / std::max(seconds, 0.001));
  db::TDM1 dm;
  if (!dm.open(params)) return 1;
  return printChecks(dm, prefixOf(o.run), items);
}

}  // namespace
}  // namespace vardum::load

int main(int argc, char** argv) {
  using namespace vardum::load;
  QCoreApplication app(argc, argv);
  std::string error;
  const auto o = parseOptions(app.arguments().mid(1), error);
  if (!o) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), kUsage);
    return 2;
  }
  const vardum::db::ConnectionParams params = connectionFor(*o, error);
  if (params.database.empty()) {
    std::fprintf(stderr, "load: %s\n", error.c_str());
    return 2;
  }
  if (o->worker >= 0) return runWorker(*o, params);
  if (o->leakCycles > 0) return runLeakCheck(*o, params);
  return runLoad(*o, params);
}
