// vardum-jxt-admin fiscal: the station's fiscal printer from the command line.
//
//   fiscal print-receipt --kind K --interface ETHERNET|PORT --host H --port P [--speed B] FILE.json
//   fiscal document --firm N --kind P|F|N --id ID
//   fiscal vat-rates [--firm N]
//   fiscal drawer [--firm N]
//   fiscal daily-report [--firm N]
// each also with [--operator ID] [--program-dir DIR]
//
// print-receipt takes a receipt model as JSON: {"header": {...}, "lines":
// [{...}]} with the field names of TNaglowekParagonu and TPozycjaParagonu,
// amounts in grosze, "rodzaj" as "Pozycja", "Zaliczka", "KaucjaPobranie" or
// "KaucjaZwrot". It exits 0 only when the receipt printed.
//
// The station's database: when the connection file "vardum.jxt.ini" beside
// the program (or in --program-dir DIR) names `SerwerBaza` in `Polaczenie`
// and that database answers, every sub-command takes the "DRUK_FISK" lock of
// a network printer as the station does, and `document` reads the stored
// document from it (a printed receipt "P" is then marked as fiscalised).
// Without a configured database no lock is taken. --operator ID names the
// operator for the lock and the marking (default 0).
#include "db/connection.h"
#include "fiscal/fiscal_printer.h"
#include "fiscal/printer_locks_db.h"
#include "fiscal/receipt_source.h"
#include "fiscal/station_printing.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/settings_store.h"
#include "platform/station_identity.h"
#include "tools/admin/commands.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <set>

namespace vardum::admin {
namespace {

using namespace vardum::fiscal;

// --name value options; the words without a name are returned in `rest`.
std::map<QString, QString> opcje(const QStringList& args, QStringList& rest) {
  std::map<QString, QString> o;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i].startsWith(QLatin1String("--")) && i + 1 < args.size()) {
      o[args[i].mid(2)] = args[i + 1];
      ++i;
    } else {
      rest << args[i];
    }
  }
  return o;
}

bool liczba32(const QJsonValue& v, std::int32_t& out) {
  if (!v.isDouble()) return false;
  const double d = v.toDouble();
  if (d != std::floor(d) || d < std::numeric_limits<std::int32_t>::min() ||
      d > std::numeric_limits<std::int32_t>::max())
    return false;
  out = static_cast<std::int32_t>(d);
  return true;
}

bool sprawdzPola(const QJsonObject& o, const std::set<QString>& dozwolone, QString& blad) {
  for (auto it = o.begin(); it != o.end(); ++it) {
    if (!dozwolone.count(it.key())) {
      blad = QStringLiteral("unknown field \"%1\"").arg(it.key());
      return false;
    }
  }
  return true;
}

bool wczytajParagon(const QByteArray& json, std::vector<TPozycjaParagonu>& linie, TNaglowekParagonu& n,
                    QString& blad) {
  QJsonParseError pe{};
  const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
  if (!doc.isObject()) {
    blad = QStringLiteral("not a JSON object: ") + pe.errorString();
    return false;
  }
  const QJsonObject root = doc.object();
  if (!sprawdzPola(root, {"header", "lines"}, blad)) return false;
  const QJsonObject h = root.value("header").toObject();
  if (!sprawdzPola(h,
                   {"nr", "nip", "gotowka", "karta", "karnet", "przelew", "pl_inna", "total",
                    "kaucje_pobranie", "kaucje_zwrot"},
                   blad))
    return false;
  WyczyscNaglowek(n);
  n.nr = h.value("nr").toString();
  n.nip = h.value("nip").toString();
  const std::pair<const char*, std::int32_t*> kwoty[] = {{"gotowka", &n.gotowka},
                                                         {"karta", &n.karta},
                                                         {"karnet", &n.karnet},
                                                         {"przelew", &n.przelew},
                                                         {"pl_inna", &n.pl_inna},
                                                         {"total", &n.total},
                                                         {"kaucje_pobranie", &n.kaucje_pobranie},
                                                         {"kaucje_zwrot", &n.kaucje_zwrot}};
  for (const auto& [klucz, pole] : kwoty) {
    if (h.contains(klucz) && !liczba32(h.value(klucz), *pole)) {
      blad = QStringLiteral("header.%1 must be a whole number of grosze").arg(klucz);
      return false;
    }
  }
  static const std::map<QString, TPozycjaRodzaj> rodzaje{{"Pozycja", TPozycjaRodzaj::Pozycja},
                                                         {"Zaliczka", TPozycjaRodzaj::Zaliczka},
                                                         {"KaucjaPobranie", TPozycjaRodzaj::KaucjaPobranie},
                                                         {"KaucjaZwrot", TPozycjaRodzaj::KaucjaZwrot}};
  linie.clear();
  for (const QJsonValue& v : root.value("lines").toArray()) {
    const QJsonObject o = v.toObject();
    if (!sprawdzPola(o, {"nr", "nazwa", "cena", "wartosc", "ilosc", "jm", "Vat", "VatOpis", "rodzaj"}, blad))
      return false;
    TPozycjaParagonu p;
    if (!liczba32(o.value("nr"), p.nr) || !liczba32(o.value("cena"), p.cena) ||
        !liczba32(o.value("wartosc"), p.wartosc) || !o.value("ilosc").isDouble()) {
      blad = QStringLiteral("line %1: nr, cena, wartosc must be whole numbers and ilosc a number")
                 .arg(linie.size() + 1);
      return false;
    }
    p.ilosc = static_cast<long double>(o.value("ilosc").toDouble());
    p.nazwa = o.value("nazwa").toString();
    p.jm = o.value("jm").toString();
    p.Vat = o.value("Vat").toString();
    p.VatOpis = o.value("VatOpis").toString();
    const auto r = rodzaje.find(o.value("rodzaj").toString(QStringLiteral("Pozycja")));
    if (r == rodzaje.end()) {
      blad = QStringLiteral("line %1: unknown rodzaj").arg(linie.size() + 1);
      return false;
    }
    p.rodzaj = r->second;
    linie.push_back(p);
  }
  return true;
}

// The station's database for the time of one sub-command; lends the fiscal
// code its lock provider and document source, and takes them back.
class BazaStanowiska {
 public:
  BazaStanowiska(const std::map<QString, QString>& o) {
    const std::string folder =
        o.count("program-dir") ? o.at("program-dir").toStdString() : platform::programFolder();
    const std::string plik = (std::filesystem::path(folder) / db::kConnectionFileName).string();
    const platform::IniFile ini = platform::IniFile::load(plik);
    idOperatora_ = o.count("operator") ? o.at("operator").toInt() : 0;
    if (!ini.valueExists("Polaczenie", "SerwerBaza")) return;  // no database configured
    db::Tdm1Hooks hooks;
    hooks.requestTermination = [] {};
    auto dm = std::make_unique<db::TDM1>(hooks);
    platform::SettingsStore store;
    dm->setStationId(platform::stationIdentity(store));
    if (!dm->open(db::connectionParams(db::readConnectionFile(plik)))) {
      std::fprintf(stderr, "fiscal: the database of %s does not answer; no printer lock is taken\n",
                   plik.c_str());
      return;
    }
    dm_ = std::move(dm);
    UstawSrodowisko({{},
                     std::make_shared<TBlokadyDrukarekDb>(*dm_),
                     std::make_shared<TZrodloDokumentowDb>(*dm_),
                     idOperatora_});
  }
  ~BazaStanowiska() {
    if (dm_) UstawSrodowisko({});  // before the data module goes
  }
  BazaStanowiska(const BazaStanowiska&) = delete;
  BazaStanowiska& operator=(const BazaStanowiska&) = delete;

  db::TDM1* dm() const { return dm_.get(); }
  int idOperatora() const { return idOperatora_; }

 private:
  std::unique_ptr<db::TDM1> dm_;
  int idOperatora_ = 0;
};

int printReceipt(const std::map<QString, QString>& o, const QStringList& rest) {
  if (rest.size() != 1 || !o.count("kind") || !o.count("interface")) {
    std::fprintf(
        stderr,
        "usage: fiscal print-receipt --kind K --interface ETHERNET|PORT --host H --port P FILE.json\n");
    return 2;
  }
  QFile f(rest[0]);
  if (!f.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "fiscal: cannot read %s\n", qPrintable(rest[0]));
    return 2;
  }
  std::vector<TPozycjaParagonu> linie;
  TNaglowekParagonu n;
  QString blad;
  if (!wczytajParagon(f.readAll(), linie, n, blad)) {
    std::fprintf(stderr, "fiscal: %s\n", qPrintable(blad));
    return 2;
  }
  auto d = UtworzSterownik(o.at("kind").toInt());
  if (!d) return 1;
  d->op = QStringLiteral("X");
  d->gdzie = o.at("interface");
  d->ethIP = o.count("host") ? o.at("host") : QString();
  d->ethPort = o.count("port") ? o.at("port").toInt() : -1;
  d->predkosc = o.count("speed") ? o.at("speed").toInt() : 9600;
  const bool siec = d->gdzie.contains(QStringLiteral("ETHERNET"));
  if (siec && (d->ethIP.isEmpty() || d->ethPort <= 0)) {
    std::fprintf(stderr, "fiscal: --host and --port are required for ETHERNET\n");
    return 2;
  }
  // Only one station at a time talks to a network printer.
  if (const auto& blokady = Srodowisko().blokady; blokady && siec) {
    QString tekst;
    try {
      d->unikat = blokady->zablokuj(AdresIPNaLiczbe(d->ethIP), Srodowisko().idOperatora, 5,
                                    QStringLiteral("Drukowanie paragonu fiskalnego"), tekst);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "fiscal: %s\n", e.what());
      return 1;
    }
    if (!d->unikat) {
      PokazKomunikat(tekst);
      return 1;
    }
  }
  if (!d->Polacz()) return 1;
  return d->DrukujParagon(linie, n) ? 0 : 1;
}

int firmaZOpcji(const std::map<QString, QString>& o) { return o.count("firm") ? o.at("firm").toInt() : 1; }

int fiscalCommand(const QStringList& args) {
  if (args.isEmpty()) {
    std::fprintf(stderr, "usage: fiscal print-receipt|document|vat-rates|drawer|daily-report ...\n");
    return 2;
  }
  QStringList rest;
  const auto o = opcje(args.mid(1), rest);
  const QString sub = args[0];
  const BazaStanowiska baza(o);
  if (sub == QLatin1String("print-receipt")) return printReceipt(o, rest);
  if (sub == QLatin1String("vat-rates")) {
    TdrukarkaStawkiVAT st;
    if (!OdczytajStawkiVat(firmaZOpcji(o), st)) return 1;
    for (int i = 0; i < 10; ++i) std::printf("%d\t%s\n", i + 1, qPrintable(st[static_cast<std::size_t>(i)]));
    return 0;
  }
  if (sub == QLatin1String("drawer")) {
    auto d = UtworzDrukarke(firmaZOpcji(o), QStringLiteral(" "));
    return d && d->OtworzKasetke() ? 0 : 1;
  }
  if (sub == QLatin1String("daily-report")) {
    auto d = UtworzDrukarke(firmaZOpcji(o), QString());
    return d && d->RaportDobowy(QDate::currentDate()) ? 0 : 1;
  }
  if (sub == QLatin1String("document")) {
    if (!o.count("kind") || !o.count("id") || o.at("kind").size() != 1) {
      std::fprintf(stderr, "usage: fiscal document --firm N --kind P|F|N --id ID\n");
      return 2;
    }
    if (!Srodowisko().dokumenty) {
      std::fprintf(stderr, "fiscal: no database configured for this station\n");
      return 2;
    }
    const QChar rodzaj = o.at("kind").at(0);
    const int id = o.at("id").toInt();
    try {
      if (!FiskalizujDokument(firmaZOpcji(o), rodzaj, QString(), id)) return 1;
      if (rodzaj == QLatin1Char('P')) OznaczParagonZafiskalizowany(*baza.dm(), id, baza.idOperatora());
      return 0;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "fiscal: %s\n", e.what());
      return 1;
    }
  }
  std::fprintf(stderr, "fiscal: unknown sub-command '%s'\n", qPrintable(sub));
  return 2;
}

const bool registered =
    registerCommand({"fiscal", "fiscal print-receipt|document|vat-rates|drawer|daily-report (fiscal printer)",
                     &fiscalCommand});

}  // namespace
}  // namespace vardum::admin
