/*
 * Holds what every driver shares: a process-wide environment (message sink, lock service, operator
 * id) and settings store, with printer settings keyed by a prefix plus the company number. The
 * TDrukarkaFiskalna base reads the port settings in Init, opens a serial or TCP transport in
 * Polacz and holds the network lock for its lifetime. UtworzDrukarke runs these in the order
 * drivers depend on: choose the driver by type, Init, then the driver's Polacz. Free helpers map
 * VAT rates to classes and indexes, pack dotted IPv4 text into one number and fold advance
 * payments into goods lines.
 */
#include "fiscal/fiscal_printer.h"

#include "platform/settings_store.h"

#include <QDebug>

#include <cmath>
#include <cstdio>

namespace vardum::fiscal {
namespace {

// A function-local static, built on first use; UstawSrodowisko overwrites it wholesale.
TSrodowiskoDrukarki& srodowisko() {
  static TSrodowiskoDrukarki s;
  return s;
}

platform::SettingsStore& ustawienia() {
  static platform::SettingsStore store;
  return store;
}

QString czytajTekst(const char* prefiks, int firma, const char* def = "") {
  return QString::fromStdString(ustawienia().readString(kSekcjaDrukarki, KluczFirmy(prefiks, firma), def));
}

int czytajLiczbe(const char* prefiks, int firma, int def) {
  return ustawienia().readInteger(kSekcjaDrukarki, KluczFirmy(prefiks, firma), def);
}

}  // namespace

void WyczyscNaglowek(TNaglowekParagonu& nagParagonu) { nagParagonu = TNaglowekParagonu{}; }

void UstawSrodowisko(TSrodowiskoDrukarki s) { srodowisko() = std::move(s); }

const TSrodowiskoDrukarki& Srodowisko() { return srodowisko(); }

// With no callback installed, messages go to stderr, so they are never lost.
void PokazKomunikat(const QString& text) {
  if (srodowisko().komunikat) {
    srodowisko().komunikat(text);
  } else {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
  }
}

// The prefix is joined directly to the company number, e.g. ("Stawka23_", 2) gives "Stawka23_2".
std::string KluczFirmy(const char* prefiks, int firma) {
  return std::string(prefiks) + std::to_string(firma);
}

// ---------------------------------------------------------------------------
// TDrukarkaFiskalna

TDrukarkaFiskalna::TDrukarkaFiskalna() = default;

// The lock is released before the transport closes, so other stations can take the printer as
// early as possible.
TDrukarkaFiskalna::~TDrukarkaFiskalna() {
  // The lock goes first (other stations may use the printer), then the line.
  unikat.reset();
  tran.reset();
}

// Keeps the text as the last message before showing it.
void TDrukarkaFiskalna::komunikat(const QString& text) {
  ostatniKomunikat_ = text;
  PokazKomunikat(text);
}

// The check is case-sensitive, so the port text must contain "ETHERNET" in capitals to select TCP.
bool TDrukarkaFiskalna::czySiec() const { return gdzie.contains(QStringLiteral("ETHERNET")); }

// A single NUL character is the base's marker for "no identification".
QString TDrukarkaFiskalna::Identyfikacja() { return QString(QChar(0)); }

// The first result is cached in FWersja, NUL included, so Identyfikacja runs only once; the NUL
// marker comes out as an empty string.
QString TDrukarkaFiskalna::Wersja() {
  if (FWersja.isEmpty()) FWersja = Identyfikacja();
  if (FWersja == QString(QChar(0))) return QString();
  return FWersja;
}

// These operations show the not-available message and return false unless a driver overrides them.
bool TDrukarkaFiskalna::Potwierdzenie(const std::vector<TPotwierdzenieWiersz>&, const QString&,
                                      const QString&, const QString&, const QString&) {
  komunikat(teksty::kFunkcjaNiedostepna);
  return false;
}

bool TDrukarkaFiskalna::PotwierdzeniePosilki(const QString&, const QString&, const QString&, const QString&,
                                             const QString&, const QString&) {
  komunikat(teksty::kFunkcjaNiedostepna);
  return false;
}

bool TDrukarkaFiskalna::PotwierdzenieWZ(const QString&, std::int32_t) {
  komunikat(teksty::kFunkcjaNiedostepna);
  return false;
}

bool TDrukarkaFiskalna::PotwierdzenieKomercja(const QString&, const QString&, const QString&, const QString&,
                                              const QString&) {
  komunikat(teksty::kFunkcjaNiedostepna);
  return false;
}

// Every rate is emptied first, so a caller never sees stale entries.
bool TDrukarkaFiskalna::OdczytStawekVat(TdrukarkaStawkiVAT& stawki) {
  stawki.fill(QString());
  komunikat(teksty::kFunkcjaNiedostepna);
  return false;
}

// Initials are the first letter plus the letter after the first space; "Ab Cd" gives "AC", one
// word gives one letter and an empty name gives "X". A double space yields a space as the second
// character.
QString InicjalyOperatora(const QString& nazwisko) {
  const QString n = nazwisko.trimmed();
  if (n.isEmpty()) return QStringLiteral("X");
  QString op = n.left(1);
  const qsizetype spacja = n.indexOf(QLatin1Char(' '));
  if (spacja >= 0 && spacja + 1 < n.size()) op += n.at(spacja + 1);
  return op;
}

// Serial ports need a speed (default "9600") that parses to a positive number. Network printers
// need an IP, a positive TCP port and, when a lock service is set, the lock. Each failure shows
// its message and returns false.
bool TDrukarkaFiskalna::Init(int firma, const QString& op_) {
  op = InicjalyOperatora(op_);
  gdzie = czytajTekst("PortDrukarkiFiskalnej_", firma);
  if (gdzie.trimmed().isEmpty()) {
    komunikat(QStringLiteral("Brak ustawień portu drukarki fiskalnej!"));
    return false;
  }
  if (!czySiec()) {
    bool ok = false;
    predkosc = czytajTekst("PortDrukarkiFiskalnejSzybkosc_", firma, "9600").trimmed().toInt(&ok);
    if (!ok) predkosc = 0;
    if (predkosc <= 0) {
      komunikat(QStringLiteral("Brak ustawień prędkości portu drukarki fiskalnej!"));
      return false;
    }
    return true;
  }
  ethIP = czytajTekst("PortDrukarkiFiskalnejEthIP_", firma).trimmed();
  if (ethIP.isEmpty()) {
    komunikat(QStringLiteral("Brak ustawień IP drukarki fiskalnej!"));
    return false;
  }
  ethPort = czytajLiczbe("PortDrukarkiFiskalnejEthPort_", firma, -1);
  if (ethPort <= 0) {
    komunikat(QStringLiteral("Brak ustawień portu TCP drukarki fiskalnej!"));
    return false;
  }
  // Only one station at a time talks to a network printer.
  if (const auto& blokady = srodowisko().blokady) {
    QString tekst;
    unikat = blokady->zablokuj(AdresIPNaLiczbe(ethIP), srodowisko().idOperatora, 5,
                               QStringLiteral("Drukowanie paragonu fiskalnego"), tekst);
    if (!unikat) {
      komunikat(tekst);
      return false;
    }
  }
  return true;
}

// Uses the flowCtrl and parity a driver sets before calling this. tran is replaced only once the
// new transport has connected.
bool TDrukarkaFiskalna::Polacz() {
  if (!czySiec()) {
    auto com = std::make_unique<TTransmisjaCOM>();
    if (!com->Polacz(gdzie, predkosc, flowCtrl, parity)) {
      komunikat(QStringLiteral("Błąd połączenia ") + gdzie + QStringLiteral(" z drukarką!"));
      return false;
    }
    tran = std::move(com);
    return true;
  }
  auto tcp = std::make_unique<TTransmisjaTCP>();
  if (!tcp->Polacz(ethIP, ethPort)) {
    komunikat(QStringLiteral("Błąd połączenia TCP z drukarką!"));
    return false;
  }
  tran = std::move(tcp);
  return true;
}

// Amounts are in hundredths: the digits are padded to at least three and the separator goes before
// the last two, so 5 becomes "0,05" and 1234 "12,34". An empty separator falls back to FormatSett.
QString TDrukarkaFiskalna::FormatujKwote(std::int64_t kwota, const QString& separator) const {
  const QString sep = separator.isEmpty() ? QString(FormatSett) : separator;
  QString s = QString::number(kwota).rightJustified(3, QLatin1Char('0'));
  s.insert(s.size() - 2, sep);
  return s;
}

// ---------------------------------------------------------------------------
// Shared operations

int KlasaStawkiVat(const QString& stawka) {
  // Appending "XX" guarantees two characters even for empty input, which then maps to class 0.
  // Examples: "23" gives 10, "22" gives 9, a bare "2" gives 0, "0" gives 4, "zw" gives 3.
  const QString s = (stawka.trimmed() + QStringLiteral("XX")).toUpper();
  switch (s.at(0).unicode()) {
    case '0':
      return 4;
    case '2':
      if (s.at(1) == QLatin1Char('2')) return 9;
      if (s.at(1) == QLatin1Char('3')) return 10;
      return 0;
    case '3':
      return 5;
    case '5':
      return 6;
    case '7':
      return 7;
    case '8':
      return 8;
    case 'N':
      return 2;
    case 'V':
      return 1;
    case 'Z':
      return 3;
    default:
      return 0;
  }
}

// Classes 0..10 index the key table in KlasaStawkiVat's order; anything outside that range gives
// an empty text without reading settings.
QString StawkaDrukarki(int klasa, int firma) {
  static const char* const klucze[] = {
      "StawkaNieZnana_", "StawkaVatMarza_", "StawkaNieObjeta_", "StawkaZwolniona_", "StawkaZero_", "Stawka3_",
      "Stawka5_",        "Stawka7_",        "Stawka8_",         "Stawka22_",        "Stawka23_"};
  if (klasa < 0 || klasa > 10) return QString();
  return czytajTekst(klucze[klasa], firma).trimmed();
}

// Rates match within 0.001, so 22.9995 gives 9. An exempt item gives 2 whatever its rate, and an
// unlisted rate gives -1.
int IndeksStawki(double stawka, bool zwolniona) {
  if (zwolniona) return 2;
  static const std::pair<double, int> mapa[] = {{0, 3}, {3, 4}, {5, 5}, {7, 6}, {8, 7}, {22, 8}, {23, 9}};
  for (const auto& [wartosc, indeks] : mapa) {
    if (std::fabs(stawka - wartosc) < 0.001) return indeks;
  }
  return -1;
}

// Each dot-separated part is shifted in as one byte, so a.b.c.d gives a<<24|b<<16|c<<8|d.
// Non-numeric parts count as 0 and only the low 8 bits of each part are kept. Top octets of 128 or
// more give a negative result.
std::int32_t AdresIPNaLiczbe(const QString& adres) {
  std::uint32_t wynik = 0;
  for (const QString& czesc : adres.split(QLatin1Char('.'))) {
    bool ok = false;
    const int v = czesc.trimmed().toInt(&ok);
    wynik = (wynik << 8) | (static_cast<std::uint32_t>(ok ? v : 0) & 0xFF);
  }
  return static_cast<std::int32_t>(wynik);
}

// kZaliczkiDrukarka leaves the lines alone. Collapsing applies to every letter once any advance's
// VAT letter has two or more goods lines. Example: goods 10000 and 5000 plus an advance of 3000
// under one letter become a single line "ROZLICZENIE…" of 12000, and the other lines are dropped.
void RozliczZaliczki(std::vector<TPozycjaParagonu>& p, int tryb) {
  using R = TPozycjaRodzaj;
  if (tryb == kZaliczkiDrukarka) return;
  const auto towaryLitery = [&p](const QString& litera) {
    std::vector<std::size_t> idx;
    for (std::size_t i = 0; i < p.size(); ++i) {
      if (p[i].rodzaj == R::Pozycja && p[i].Vat == litera) idx.push_back(i);
    }
    return idx;
  };
  bool saZaliczki = false;
  bool zwijanie = false;
  for (const auto& z : p) {
    if (z.rodzaj != R::Zaliczka) continue;
    saZaliczki = true;
    if (towaryLitery(z.Vat).size() >= 2) zwijanie = true;
  }
  if (!saZaliczki) return;

  // Lines to drop are marked with nr -1 and removed in the final pass, so indexes stay valid while
  // the loop runs.
  constexpr std::int32_t kUsun = -1;
  for (std::size_t i = 0; i < p.size(); ++i) {
    // An advance already marked, or one arriving with nr below 1, is skipped. This way all
    // advances of a letter are summed once, by the first of them.
    if (p[i].rodzaj != R::Zaliczka || p[i].nr < 1) continue;
    const QString litera = p[i].Vat;
    std::int64_t A = 0;
    // In Novitus mode without collapsing, advances are neither summed nor dropped; each one only
    // takes the name of the first goods line of its letter.
    if (zwijanie || tryb != kZaliczkiNovitus) {
      for (std::size_t j = i; j < p.size(); ++j) {
        if (p[j].rodzaj == R::Zaliczka && p[j].Vat == litera) {
          p[j].nr = kUsun;
          A += p[j].wartosc;
        }
      }
    }
    const auto towary = towaryLitery(litera);
    if (zwijanie) {
      std::int64_t S = -A;
      for (std::size_t t : towary) S += p[t].wartosc;
      for (std::size_t k = 0; k < towary.size(); ++k) {
        auto& t = p[towary[k]];
        // If the goods do not exceed the advances (S ≤ 0), every goods line of that letter is
        // dropped.
        if (k == 0 && S > 0) {
          t.nazwa = QStringLiteral("ROZLICZENIE ZALICZKI W STAWCE VAT");
          t.cena = static_cast<std::int32_t>(S);
          t.ilosc = 1;
          t.jm = QStringLiteral("szt.");
          t.wartosc = static_cast<std::int32_t>(S);
        } else {
          t.nr = kUsun;
        }
      }
    } else if (!towary.empty()) {
      auto& t = p[towary.front()];
      if (tryb == kZaliczkiNovitus) {
        p[i].nazwa = t.nazwa;
      } else {
        // Without collapsing, the letter's single goods line becomes its value minus the advances,
        // with quantity 1, and is dropped below 1; e.g. 5000 less 5000 leaves nothing.
        const std::int64_t D = t.wartosc - A;
        t.cena = static_cast<std::int32_t>(D);
        t.wartosc = static_cast<std::int32_t>(D);
        t.ilosc = 1;
        t.jm = QStringLiteral("szt.");
        if (D < 1) t.nr = kUsun;
      }
    }
  }

  // Kept goods and advance lines are renumbered 1, 2, … in order; other kinds keep their nr and
  // their place.
  std::vector<TPozycjaParagonu> wynik;
  wynik.reserve(p.size());
  std::int32_t nr = 0;
  for (auto& linia : p) {
    const bool towarLubZaliczka = linia.rodzaj == R::Pozycja || linia.rodzaj == R::Zaliczka;
    if (towarLubZaliczka && linia.nr < 0) continue;
    if (towarLubZaliczka) linia.nr = ++nr;
    wynik.push_back(std::move(linia));
  }
  p = std::move(wynik);
}

// ---------------------------------------------------------------------------
// Factory

std::unique_ptr<TDrukarkaFiskalna> UtworzDrukarke(int firma, const QString& op) {
  // The type defaults to 0, which UtworzSterownik maps to the Posnet thermal driver. Init and
  // Polacz show their own messages, so a null result here needs none. Exceptions are only logged.
  try {
    auto drukarka = UtworzSterownik(czytajLiczbe("RodzajDrukarki_", firma, 0));
    if (!drukarka) return nullptr;
    if (!drukarka->Init(firma, op)) return nullptr;
    if (!drukarka->Polacz()) return nullptr;
    return drukarka;
  } catch (const std::exception& e) {
    qWarning("UtworzDrukarke: %s", e.what());
    return nullptr;
  }
}

}  // namespace vardum::fiscal
