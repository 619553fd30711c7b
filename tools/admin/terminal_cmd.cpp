// vardum-jxt-admin terminal test|pair|pay AMOUNT: one payment terminal call
// without the station's window. Status texts and messages go to standard
// output; each question of the terminal is answered by one line of standard
// input ("tak", "nie", a typed value, or "przerwij" for Abort).
#include "db/connection.h"
#include "platform/station_identity.h"
#include "terminals/potwierdzenie_db.h"
#include "terminals/term_plat.h"
#include "tools/admin/commands.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace vardum::admin {
namespace {

using namespace vardum::terminals;

// Printed with exit status 2 whenever the command line cannot be used.
constexpr const char* kUzycie =
    "terminal test|pair|pay AMOUNT --protocol P --host H --port N [--dane D] [--discovery-port N] "
    "[--kind K --doc-id N]";

// Lines of standard input, read on a thread of their own so that the event
// loop (and with it the terminal conversation) keeps running.
struct WejscieStd {
  // `lock` guards both `linie` and `koniec`. The reading thread writes them, and the timer on the
  // event loop takes lines out.
  std::mutex lock;
  std::deque<std::string> linie;
  // Set once standard input ends; after that, no more lines are added.
  bool koniec = false;

  // The thread is detached and never joined. It stays blocked in `getline` until input ends, so a
  // waiting reader never holds up the terminal conversation.
  void start() {
    std::thread([this] {
      std::string l;
      while (std::getline(std::cin, l)) {
        std::lock_guard<std::mutex> g(lock);
        linie.push_back(l);
      }
      std::lock_guard<std::mutex> g(lock);
      koniec = true;
    }).detach();
  }
  // Never blocks. It returns false when no line is waiting; otherwise it hands out the oldest
  // line, so answers are used in the order they were typed.
  bool pobierz(std::string& l) {
    std::lock_guard<std::mutex> g(lock);
    if (linie.empty()) return false;
    l = linie.front();
    linie.pop_front();
    return true;
  }
};

// Flushed at once, so a script reading through a pipe sees each status or prompt line, such as
// "[tak/nie]", as soon as it is written.
void wypisz(const std::string& t) {
  std::printf("%s\n", t.c_str());
  std::fflush(stdout);
}

// `args[0]` is the mode. For `pay`, `args[1]` is the amount and options start at index 2;
// otherwise they start at 1. Returns 2 for a wrong command line, 1 when the database cannot be
// opened or the payment fails, and 0 on success.
int terminal(const QStringList& args) {
  if (args.isEmpty()) {
    std::fprintf(stderr, "usage: vardum-jxt-admin %s\n", kUzycie);
    return 2;
  }
  const QString tryb = args[0];
  int i = 1;
  long double kwota = 0;
  if (tryb == "test") {
    kwota = kKwotaTest;
  } else if (tryb == "pair") {
    kwota = kKwotaParowanie;
  } else if (tryb == "pay" && args.size() > 1) {
    QString t = args[1];
    bool ok = false;
    // The comma is replaced by a dot in the copy `t`, and the text is parsed in the C locale, so
    // "12,50" and "12.50" both give 12.5. The error message still shows the text as it was typed.
    const double v = QLocale::c().toDouble(t.replace(',', '.'), &ok);
    if (!ok) {
      std::fprintf(stderr, "vardum-jxt-admin terminal: bad amount '%s'\n", qPrintable(args[1]));
      return 2;
    }
    kwota = v;
    i = 2;
  } else {
    std::fprintf(stderr, "usage: vardum-jxt-admin %s\n", kUzycie);
    return 2;
  }
  QString protokol, host = "0.0.0.0", dane, rodzaj = "P";
  int port = 0, id_dok = 0, port_wyszukiwania = kPortWyszukiwaniaPep;
  // Options come in pairs; an unknown name clears `ok`.
  for (; i < args.size(); i += 2) {
    const QString o = args[i];
    if (i + 1 >= args.size()) {
      std::fprintf(stderr, "vardum-jxt-admin terminal: option %s needs a value\n", qPrintable(o));
      return 2;
    }
    const QString v = args[i + 1];
    bool ok = true;
    if (o == "--protocol")
      protokol = v;
    else if (o == "--host")
      host = v;
    else if (o == "--port")
      port = v.toInt(&ok);
    else if (o == "--dane")
      dane = v;
    else if (o == "--discovery-port")
      port_wyszukiwania = v.toInt(&ok);
    else if (o == "--kind")
      rodzaj = v;
    else if (o == "--doc-id")
      id_dok = v.toInt(&ok);
    else
      ok = false;
    // Checked after every pair. A `--kind` longer than one character, such as "PK", or a discovery
    // port outside 1..65535 is refused. `--port` is only checked to be a number.
    if (!ok || rodzaj.size() != 1 || port_wyszukiwania < 1 || port_wyszukiwania > 65535) {
      std::fprintf(stderr, "vardum-jxt-admin terminal: bad option %s %s\n", qPrintable(o), qPrintable(v));
      return 2;
    }
  }

  TUstawieniaStacji ustawienia;
  // The station's database, when its connection file lies beside the program.
  std::unique_ptr<db::TDM1> dm;
  std::unique_ptr<TZapisPotwierdzenia> zapis;
  // The connection file is looked for beside the executable.
  const QString plik = QCoreApplication::applicationDirPath() + "/" + db::kConnectionFileName;
  // Without the file, `dm` and `zapis` stay empty and the terminal gets a null confirmation
  // writer.
  if (QFileInfo::exists(plik)) {
    dm = std::make_unique<db::TDM1>();
    if (!dm->open(db::connectionParams(db::readConnectionFile(plik.toStdString())))) return 1;
    zapis = std::make_unique<TZapisPotwierdzeniaDb>(*dm);
  }

  Tterm_plat term(ustawienia, zapis.get());
  if (!protokol.isEmpty() || host != "0.0.0.0" || port != 0)
    term.ustaw(protokol.toStdString(), host.toStdString(), port, dane.toStdString());
  term.PortWyszukiwania = static_cast<uint16_t>(port_wyszukiwania);
  term.typ_plat = rodzaj.toLatin1().at(0);
  term.id_plat = id_dok;
  // The station field Paytel and Pekao receive: this station's identity, as
  // the station itself sends it; VARDUM_STATION_ID overrides it.
  const QString id_env = qEnvironmentVariable("VARDUM_STATION_ID").trimmed();
  platform::SettingsStore magazyn;
  // A blank or whitespace-only variable falls back to the stored station identity.
  term.id_stacji = id_env.isEmpty() ? platform::stationIdentity(magazyn) : id_env.toStdString();
  if (dm) dm->setStationId(term.id_stacji);
  term.komunikat = [](const std::string& t) { wypisz(t); };

  TEtykietaPamiec status;
  TPoleWprowadzaniaPamiec wprowadz;
  TKontrolkaPamiec tak, nie, przeslij, przerwij;
  term.status = &status;
  term.wprowadz = &wprowadz;
  term.tak = &tak;
  term.nie = &nie;
  term.przeslij = &przeslij;
  term.przerwij = &przerwij;
  std::string ostatni;
  // A caption is printed only when it is visible, non-empty and different from the last one.
  // Hiding resets `ostatni`, so the same text shown again after being hidden is printed again.
  status.onChange = [&] {
    const std::string t = status.isVisible() ? status.caption() : std::string();
    if (!t.empty() && t != ostatni) wypisz(t);
    ostatni = t;
  };
  bool pytanie_wypisane = false;
  // The prompt is printed once per question. `pytanie_wypisane` stays true while a yes/no pair or
  // a value field is shown, and clears when they go, so the next question prompts again.
  auto pytanie = [&] {
    const bool tn = tak.isVisible() && nie.isVisible();
    const bool wartosc = przeslij.isVisible() && wprowadz.isVisible();
    if ((tn || wartosc) && !pytanie_wypisane) wypisz(tn ? "[tak/nie]" : "[wartość]");
    pytanie_wypisane = tn || wartosc;
  };
  tak.onChange = pytanie;
  nie.onChange = pytanie;
  przeslij.onChange = pytanie;

  WejscieStd wejscie;
  wejscie.start();
  QTimer odpowiedzi;
  odpowiedzi.setInterval(50);
  // Polls every 50 ms on the event loop's thread. When no answer button is visible, it returns
  // before taking a line, so a line typed early waits in the queue for the next question.
  QObject::connect(&odpowiedzi, &QTimer::timeout, [&] {
    const bool tn = tak.isVisible() || nie.isVisible();
    const bool wartosc = przeslij.isVisible();
    if (!tn && !wartosc && !przerwij.isVisible()) return;
    std::string l;
    if (!wejscie.pobierz(l)) return;
    const QString s = QString::fromStdString(l).trimmed();
    // "przerwij" is accepted whenever any button is shown, while "tak" and "nie" only count during
    // a yes/no question. Other text becomes a value when `przeslij` is shown; otherwise the line
    // is taken and dropped.
    if (s == "przerwij")
      term.przerwijClick();
    else if (tn && s == "tak")
      term.takClick();
    else if (tn && s == "nie")
      term.nieClick();
    else if (wartosc) {
      // The text is set before the click, so the submit handler reads the value just typed.
      wprowadz.setText(s.toStdString());
      term.przeslijClick();
    }
  });
  odpowiedzi.start();

  // The timer can only deliver answers while this call lets the event loop process events.
  const bool wynik = term.realizuj_platnosc(kwota);
  // Stopped so that no click reaches `term` after the payment has ended.
  odpowiedzi.stop();
  // Only `pay` echoes the amount, with two decimals; for example, 12,5 is printed as "12.50".
  if (wynik && tryb == "pay") std::printf("%.2f\n", static_cast<double>(kwota));
  std::fflush(stdout);
  return wynik ? 0 : 1;
}

// Registers the command during static initialisation; the `bool` exists only to make that call.
const bool zarejestrowana = registerCommand(Command{"terminal", kUzycie, terminal});

}  // namespace
}  // namespace vardum::admin
