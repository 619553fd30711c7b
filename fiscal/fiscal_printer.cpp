#include "fiscal/fiscal_printer.h"

#include "platform/settings_store.h"
#include "util/rounding.h"

#include <QDebug>

#include <cmath>
#include <cstdio>

namespace vardum::fiscal {
namespace {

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

bool czytajFlage(const char* prefiks, int firma, bool def) {
  return ustawienia().readBool(kSekcjaDrukarki, KluczFirmy(prefiks, firma), def);
}

// Rounds to a whole number with the station's rounding rule.
std::int32_t doCalych(long double x) { return static_cast<std::int32_t>(util::RoundStep(x, 1.0L)); }

bool sameCyfry(const QString& s) {
  if (s.isEmpty()) return false;
  for (QChar c : s) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  return true;
}

QString brakStawki(const QString& vatOpis) {
  return QStringLiteral("Nie zdefinowano stawki VAT ") + vatOpis +
         (sameCyfry(vatOpis) ? QStringLiteral("%") : QString()) + QStringLiteral(" w konfiguracji drukarki.");
}

// A goods or advance line from a document row; false when the rate has no
// printer letter.
bool liniaTowaru(const TWierszPozycji& w, int firma, int nr, TPozycjaRodzaj rodzaj, TPozycjaParagonu& p) {
  p = TPozycjaParagonu{};
  p.nr = nr;
  p.nazwa = w.NAZWA;
  std::int32_t cena = doCalych(w.CENA_SPRZ_NETTO * 100.0L);
  cena -= doCalych(util::R2(w.RABAT) * cena / 100.0L);
  p.cena = cena;
  p.ilosc = w.ILOSC;
  p.wartosc = doCalych(static_cast<long double>(p.cena) * p.ilosc);
  p.jm = w.J_M;
  p.VatOpis = w.VAT_SPRZ_OPIS.trimmed();
  p.Vat = StawkaDrukarki(KlasaStawkiVat(w.VAT_SPRZ_OPIS), firma);
  p.rodzaj = rodzaj;
  return !p.Vat.isEmpty();
}

}  // namespace

void WyczyscNaglowek(TNaglowekParagonu& nagParagonu) { nagParagonu = TNaglowekParagonu{}; }

void UstawSrodowisko(TSrodowiskoDrukarki s) { srodowisko() = std::move(s); }

const TSrodowiskoDrukarki& Srodowisko() { return srodowisko(); }

void PokazKomunikat(const QString& text) {
  if (srodowisko().komunikat) {
    srodowisko().komunikat(text);
  } else {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
  }
}

std::string KluczFirmy(const char* prefiks, int firma) {
  return std::string(prefiks) + std::to_string(firma);
}

// ---------------------------------------------------------------------------
// TDrukarkaFiskalna

TDrukarkaFiskalna::TDrukarkaFiskalna() = default;

TDrukarkaFiskalna::~TDrukarkaFiskalna() {
  // The lock goes first (other stations may use the printer), then the line.
  unikat.reset();
  tran.reset();
}

void TDrukarkaFiskalna::komunikat(const QString& text) {
  ostatniKomunikat_ = text;
  PokazKomunikat(text);
}

bool TDrukarkaFiskalna::czySiec() const { return gdzie.contains(QStringLiteral("ETHERNET")); }

QString TDrukarkaFiskalna::Identyfikacja() { return QString(QChar(0)); }

QString TDrukarkaFiskalna::Wersja() {
  if (FWersja.isEmpty()) FWersja = Identyfikacja();
  if (FWersja == QString(QChar(0))) return QString();
  return FWersja;
}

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

bool TDrukarkaFiskalna::OdczytStawekVat(TdrukarkaStawkiVAT& stawki) {
  stawki.fill(QString());
  komunikat(teksty::kFunkcjaNiedostepna);
  return false;
}

QString InicjalyOperatora(const QString& nazwisko) {
  const QString n = nazwisko.trimmed();
  if (n.isEmpty()) return QStringLiteral("X");
  QString op = n.left(1);
  const qsizetype spacja = n.indexOf(QLatin1Char(' '));
  if (spacja >= 0 && spacja + 1 < n.size()) op += n.at(spacja + 1);
  return op;
}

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

QString TDrukarkaFiskalna::FormatujKwote(std::int64_t kwota, const QString& separator) const {
  const QString sep = separator.isEmpty() ? QString(FormatSett) : separator;
  QString s = QString::number(kwota).rightJustified(3, QLatin1Char('0'));
  s.insert(s.size() - 2, sep);
  return s;
}

// ---------------------------------------------------------------------------
// Shared operations

int KlasaStawkiVat(const QString& stawka) {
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

QString StawkaDrukarki(int klasa, int firma) {
  static const char* const klucze[] = {
      "StawkaNieZnana_", "StawkaVatMarza_", "StawkaNieObjeta_", "StawkaZwolniona_", "StawkaZero_", "Stawka3_",
      "Stawka5_",        "Stawka7_",        "Stawka8_",         "Stawka22_",        "Stawka23_"};
  if (klasa < 0 || klasa > 10) return QString();
  return czytajTekst(klucze[klasa], firma).trimmed();
}

int IndeksStawki(double stawka, bool zwolniona) {
  if (zwolniona) return 2;
  static const std::pair<double, int> mapa[] = {{0, 3}, {3, 4}, {5, 5}, {7, 6}, {8, 7}, {22, 8}, {23, 9}};
  for (const auto& [wartosc, indeks] : mapa) {
    if (std::fabs(stawka - wartosc) < 0.001) return indeks;
  }
  return -1;
}

std::int32_t AdresIPNaLiczbe(const QString& adres) {
  std::uint32_t wynik = 0;
  for (const QString& czesc : adres.split(QLatin1Char('.'))) {
    bool ok = false;
    const int v = czesc.trimmed().toInt(&ok);
    wynik = (wynik << 8) | (static_cast<std::uint32_t>(ok ? v : 0) & 0xFF);
  }
  return static_cast<std::int32_t>(wynik);
}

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

  constexpr std::int32_t kUsun = -1;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i].rodzaj != R::Zaliczka || p[i].nr < 1) continue;
    const QString litera = p[i].Vat;
    std::int64_t A = 0;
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
        const std::int64_t D = t.wartosc - A;
        t.cena = static_cast<std::int32_t>(D);
        t.wartosc = static_cast<std::int32_t>(D);
        t.ilosc = 1;
        t.jm = QStringLiteral("szt.");
        if (D < 1) t.nr = kUsun;
      }
    }
  }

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
// Station operations

std::unique_ptr<TDrukarkaFiskalna> UtworzDrukarke(int firma, const QString& op) {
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

TWynikBudowy ZbudujParagon(IZrodloDokumentow& zrodlo, int firma, QChar rodzaj, int id,
                           std::vector<TPozycjaParagonu>& pozycje, TNaglowekParagonu& n, QString& komunikat) {
  pozycje.clear();
  WyczyscNaglowek(n);
  komunikat.clear();
  QString tabela;
  QString prefiks;
  if (rodzaj == QLatin1Char('F')) {
    tabela = QStringLiteral("FK_NAG");
    prefiks = QStringLiteral("FV");
  } else if (rodzaj == QLatin1Char('P')) {
    tabela = QStringLiteral("DET_NAG");
    prefiks = QStringLiteral("DT");
  } else if (rodzaj == QLatin1Char('N')) {
    tabela = QStringLiteral("KAUCJE_NAG");
  } else {
    komunikat = QStringLiteral("Nieznany rodzaj dokumentu: ") + rodzaj;
    return TWynikBudowy::Blad;
  }

  int nr = 0;
  if (rodzaj != QLatin1Char('N')) {
    for (const auto& w : zrodlo.pozycje(rodzaj, id)) {
      TPozycjaParagonu p;
      if (!liniaTowaru(w, firma, ++nr, TPozycjaRodzaj::Pozycja, p)) {
        komunikat = brakStawki(p.VatOpis);
        return TWynikBudowy::Blad;
      }
      n.total += p.wartosc;
      pozycje.push_back(std::move(p));
    }
  }
  if (rodzaj == QLatin1Char('F')) {
    for (const auto& w : zrodlo.zaliczki(id)) {
      TPozycjaParagonu p;
      if (!liniaTowaru(w, firma, ++nr, TPozycjaRodzaj::Zaliczka, p)) {
        komunikat = brakStawki(p.VatOpis);
        return TWynikBudowy::Blad;
      }
      n.total -= p.wartosc;
      pozycje.push_back(std::move(p));
    }
  }

  int nrKaucji = 0;
  const auto kaucja = [&](const TWierszKaucji& w, long double ilosc, TPozycjaRodzaj r) {
    TPozycjaParagonu p;
    p.nr = ++nrKaucji;
    p.nazwa = w.NR_DRUK_FISK;
    p.cena = doCalych(w.CENA * 100.0L);
    p.ilosc = ilosc;
    p.wartosc = doCalych(ilosc * p.cena);
    p.jm = QStringLiteral("szt.");
    p.Vat = QStringLiteral("P");
    p.rodzaj = r;
    (r == TPozycjaRodzaj::KaucjaPobranie ? n.kaucje_pobranie : n.kaucje_zwrot) += p.wartosc;
    pozycje.push_back(std::move(p));
  };
  for (const auto& w : zrodlo.kaucje(tabela, id)) {
    if (w.ILOSC_WYD > 0) kaucja(w, w.ILOSC_WYD, TPozycjaRodzaj::KaucjaPobranie);
    if (w.ILOSC_ZWROT >= 1) kaucja(w, w.ILOSC_ZWROT, TPozycjaRodzaj::KaucjaZwrot);
  }

  if (rodzaj == QLatin1Char('N')) {
    if (const auto numer = zrodlo.numerZwrotuKaucji(id)) n.nr = QStringLiteral("KA-") + numer->trimmed();
    n.gotowka = -n.kaucje_zwrot;
  } else if (const auto h = zrodlo.naglowek(rodzaj, id)) {
    n.nr = prefiks + QLatin1Char('-') + h->NUMER.trimmed();
    n.gotowka = doCalych(h->KWOTA_GOTOWKA * 100.0L);
    n.karta = doCalych(h->KWOTA_KARTA * 100.0L);
    n.karnet = doCalych(h->KWOTA_KARNET * 100.0L);
    n.przelew = doCalych(h->KWOTA_PRZELEW * 100.0L);
    n.pl_inna = doCalych(h->KWOTA_PL_INNA * 100.0L);
    n.nip = h->NIP;
  }

  const std::int64_t platnosci = std::int64_t{n.gotowka} + n.karta + n.karnet + n.przelew + n.pl_inna;
  if (platnosci != std::int64_t{n.total} + n.kaucje_pobranie - n.kaucje_zwrot) {
    komunikat = QStringLiteral("Kwota płatności niezgodna z sumą kwot pozycji.");
    return TWynikBudowy::Blad;
  }
  if (n.total > 0 || n.kaucje_zwrot > 0) return TWynikBudowy::Drukuj;
  return TWynikBudowy::NicDoDruku;
}

bool FiskalizujDokument(int firma, QChar rodzaj, const QString& op, int id) {
  const auto zrodlo = srodowisko().dokumenty;
  if (!zrodlo) throw std::logic_error("FiskalizujDokument: no document source");
  std::vector<TPozycjaParagonu> pozycje;
  TNaglowekParagonu naglowek;
  QString tekst;
  switch (ZbudujParagon(*zrodlo, firma, rodzaj, id, pozycje, naglowek, tekst)) {
    case TWynikBudowy::Blad:
      PokazKomunikat(tekst);
      return false;
    case TWynikBudowy::NicDoDruku:
      return true;
    case TWynikBudowy::Drukuj:
      break;
  }
  auto drukarka = UtworzDrukarke(firma, op);
  if (!drukarka) return false;
  return drukarka->DrukujParagon(pozycje, naglowek);
}

bool DrukujPotwierdzenie(int firma, const std::vector<TPotwierdzenieWiersz>& w, const QString& oper,
                         const QString& kuracjusz, const QString& pokoj, const QString& bar) {
  auto drukarka = UtworzDrukarke(firma, oper);
  if (!drukarka) return false;
  return drukarka->Potwierdzenie(w, oper, kuracjusz, pokoj, bar);
}

bool DrukujPotwierdzenieWZ(int firma, std::int32_t id_wz, const QString& oper) {
  auto drukarka = UtworzDrukarke(firma, oper);
  if (!drukarka) return false;
  return drukarka->PotwierdzenieWZ(oper, id_wz);
}

void OtworzKasetkeStanowiska(int firma, long double kwota) {
  if (!czytajFlage("FiskalizujParagonyNaTymKomputerze_", firma, false)) return;
  if (kwota <= 0.001L) return;
  if (!czytajFlage("OtwierajKasetkeNaTymKomputerze_", firma, false)) return;
  if (auto drukarka = UtworzDrukarke(firma, QStringLiteral(" "))) drukarka->OtworzKasetke();
}

std::vector<std::pair<int, QString>> ListaRodzajowDrukarek() {
  const auto etykieta = [](int pozycja, const QString& tekst, const QString& uwaga) {
    const QString kolor = pozycja < 2 ? QStringLiteral("clGreen") : QStringLiteral("clGray");
    QString s = QStringLiteral("<p><font color=\"") + kolor + QStringLiteral("\">") + tekst +
                QStringLiteral("</font>");
    if (!uwaga.isEmpty())
      s += QStringLiteral("<font color=\"clNavy\" size=\"8\">") + uwaga + QStringLiteral("</font>");
    return s + QStringLiteral("</p>");
  };
  const QString posnet = QStringLiteral("(protokół POSNET)");
  return {
      {5, etykieta(0, QStringLiteral("Posnet Online "), posnet)},
      {6, etykieta(1, QStringLiteral("Novitus"), QString())},
      {3, etykieta(2, QStringLiteral("Posnet "), posnet)},
      {0, etykieta(3, QStringLiteral("Posnet i zgodne "), QStringLiteral("(protokół THERMAL)"))},
      {2, etykieta(4, QStringLiteral("Epson TM-T801FV"), QString())},
      {1, etykieta(5, QStringLiteral("Elzab "), QStringLiteral("(portokół ElzabESC)"))},
      {4, etykieta(6, QStringLiteral("Elzab "), QStringLiteral("(protokół ElzabSTX)"))},
  };
}

bool OdczytajStawkiVat(int firma, TdrukarkaStawkiVAT& stawki) {
  stawki.fill(QString());
  auto drukarka = UtworzDrukarke(firma, QString());
  if (!drukarka) return false;
  return drukarka->OdczytStawekVat(stawki);
}

}  // namespace vardum::fiscal
