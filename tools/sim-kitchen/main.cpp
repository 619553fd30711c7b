// vardum-jxt-sim-kitchen: a virtual kitchen ticket printer on 127.0.0.1 for
// the demo station. The first line gives the address it listens on; then
// every job is printed as the text of its pages and its bell pulses.
#include "tools/sim-kitchen/symulator.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

int uzycie() {
  std::fprintf(stderr, "usage: vardum-jxt-sim-kitchen [--port N] [--dir FOLDER]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  quint16 port = 0;
  QString folder;
  const QStringList a = app.arguments();
  for (int i = 1; i < a.size(); ++i) {
    bool ok = i + 1 < a.size();
    if (a[i] == "--port" && ok)
      port = static_cast<quint16>(a[++i].toUInt(&ok));
    else if (a[i] == "--dir" && ok)
      folder = a[++i];
    else
      ok = false;
    if (!ok) return uzycie();
  }
  vardum::simkitchen::SymulatorKuchni sim(folder);
  if (!sim.slucha(port)) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", static_cast<unsigned>(port));
    return 1;
  }
  std::printf("vardum-jxt-sim-kitchen listening on 127.0.0.1:%u\n", static_cast<unsigned>(sim.port()));
  std::fflush(stdout);
  QObject::connect(&sim, &vardum::simkitchen::SymulatorKuchni::odebrano, [](const auto& z) {
    std::printf("=== ZLECENIE %d (%lld B) ===\n%s", z.nr, static_cast<long long>(z.dane.size()),
                z.opis.toUtf8().constData());
    std::fflush(stdout);
  });
  return app.exec();
}
