// vardum-jxt-sim-printer: a virtual fiscal printer on 127.0.0.1 for training
// and tests without hardware.
//
//   vardum-jxt-sim-printer --protocol posnet|thermal|elzab-esc|elzab-stx|novitus
//                          [--model IDENTIFICATION] [--port N | --pty]
//
// --model is the identification a Novitus printer answers (for example
// "NOVITUS DEON E/1.02"); it decides how the printer treats advances.
//
// Port 0 (the default) picks a free port and prints it. With --pty the
// printer sits on a serial line instead: a pseudo-terminal pair whose slave
// path is printed; set it as the station's fiscal printer port. Printed receipts are
// shown as text on standard output. Faults are injected by typing a line on
// standard input:
//   error CODE [COMMAND]   answer the next (matching) command with an error
//   silence [COMMAND]      do not answer the next (matching) command
//   close [COMMAND]        close the connection instead of answering
//   half [COMMAND]         send half of the answer
//   paper | cover | menu   paper out, cover open, printer in its menu
//   clear                  remove every fault
#include "tools/sim-printer/sim_printer.h"
#include "tools/sim-printer/sim_pty.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>
#include <cstdio>

using vardum::fiscal::sim::SimDrukarka;
using vardum::fiscal::sim::SimDrukarkaPty;
using vardum::fiscal::sim::SimProtokol;
using vardum::fiscal::sim::Usterka;

namespace {

bool usterka(const QString& linia, Usterka& u) {
  const QStringList w = linia.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (w.isEmpty()) return false;
  const QString k = w[0].toLower();
  const auto rozkaz = [&w](int i) { return i < w.size() ? w[i].toLatin1() : QByteArray(); };
  if (k == QLatin1String("error") && w.size() >= 2) {
    bool ok = false;
    u = {Usterka::Rodzaj::KodBledu, w[1].toInt(&ok), rozkaz(2)};
    return ok;
  }
  if (k == QLatin1String("silence"))
    u = {Usterka::Rodzaj::Cisza, 0, rozkaz(1)};
  else if (k == QLatin1String("close"))
    u = {Usterka::Rodzaj::Rozlaczenie, 0, rozkaz(1)};
  else if (k == QLatin1String("half"))
    u = {Usterka::Rodzaj::PolowaOdpowiedzi, 0, rozkaz(1)};
  else if (k == QLatin1String("paper"))
    u = {Usterka::Rodzaj::BrakPapieru, 0, {}};
  else if (k == QLatin1String("cover"))
    u = {Usterka::Rodzaj::Pokrywa, 0, {}};
  else if (k == QLatin1String("menu"))
    u = {Usterka::Rodzaj::Menu, 0, {}};
  else if (k == QLatin1String("clear"))
    u = {Usterka::Rodzaj::Brak, 0, {}};
  else
    return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Virtual fiscal printer on 127.0.0.1"));
  parser.addHelpOption();
  parser.addOption({QStringLiteral("protocol"),
                    QStringLiteral("posnet, thermal, elzab-esc, elzab-stx or novitus"),
                    QStringLiteral("name")});
  parser.addOption({QStringLiteral("model"), QStringLiteral("identification of a Novitus printer"),
                    QStringLiteral("text")});
  parser.addOption({QStringLiteral("port"), QStringLiteral("TCP port (0: a free one)"), QStringLiteral("N"),
                    QStringLiteral("0")});
  parser.addOption(
      {QStringLiteral("pty"), QStringLiteral("serve a serial line (pseudo-terminal) instead of TCP")});
  parser.process(app);

  auto protokol = vardum::fiscal::sim::utworzProtokol(parser.value(QStringLiteral("protocol")),
                                                      parser.value(QStringLiteral("model")));
  if (!protokol) {
    std::fprintf(stderr, "vardum-jxt-sim-printer: --protocol NAME is required\n");
    return 2;
  }
  protokol->dziennik = [](const QString& tekst) {
    std::printf("%s\n", tekst.toUtf8().constData());
    std::fflush(stdout);
  };
  std::unique_ptr<SimDrukarka> tcp;
  std::unique_ptr<SimDrukarkaPty> pty;
  SimProtokol* aktywny = nullptr;
  if (parser.isSet(QStringLiteral("pty"))) {
    pty = std::make_unique<SimDrukarkaPty>(std::move(protokol));
    if (!pty->otworz()) {
      std::fprintf(stderr, "vardum-jxt-sim-printer: cannot open a pseudo-terminal\n");
      return 1;
    }
    aktywny = &pty->protokol();
    std::printf("serial line %s\n", qPrintable(pty->sciezka()));
  } else {
    bool ok = false;
    const uint port = parser.value(QStringLiteral("port")).toUInt(&ok);
    tcp = std::make_unique<SimDrukarka>(std::move(protokol));
    if (!ok || port > 65535 || !tcp->nasluchuj(static_cast<quint16>(port))) {
      std::fprintf(stderr, "vardum-jxt-sim-printer: cannot listen on 127.0.0.1:%s\n",
                   qPrintable(parser.value(QStringLiteral("port"))));
      return 1;
    }
    aktywny = &tcp->protokol();
    std::printf("listening on 127.0.0.1:%u\n", tcp->port());
  }
  std::fflush(stdout);

  QSocketNotifier wejscie(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&wejscie, &QSocketNotifier::activated, [&] {
    char buf[256];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf - 1);
    if (n <= 0) {
      wejscie.setEnabled(false);  // standard input closed: keep serving
      return;
    }
    for (const QString& linia : QString::fromLocal8Bit(buf, n).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      Usterka u;
      if (usterka(linia.trimmed(), u)) {
        aktywny->ustawUsterke(u);
        std::printf("[fault set: %s]\n", qPrintable(linia.trimmed()));
      } else {
        std::printf("[unknown fault: %s]\n", qPrintable(linia.trimmed()));
      }
      std::fflush(stdout);
    }
  });
  return app.exec();
}
