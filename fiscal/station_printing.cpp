/*
 * Turns a stored sale, invoice or deposit document into receipt lines and a receipt header, then
 * has the printer print them; the other functions forward single requests to the printer.
 * ZbudujParagon reads goods, advances and deposits through IZrodloDokumentow, converts amounts to
 * whole grosze with the station's rounding, and checks that the payments balance.
 * FiskalizujDokument prints only when that result is Drukuj. Every printing function creates its
 * own printer through UtworzDrukarke and returns false when none can be made.
 */
#include "fiscal/station_printing.h"

#include "platform/settings_store.h"
#include "util/rounding.h"

#include <stdexcept>

namespace vardum::fiscal {
namespace {

// The key is built from the prefix and the company number in the printer section; def is returned
// when the key is absent.
bool czytajFlage(const char* prefiks, int firma, bool def) {
  return platform::SettingsStore().readBool(kSekcjaDrukarki, KluczFirmy(prefiks, firma), def);
}

// Rounds to a whole number with the station's rounding rule.
std::int32_t doCalych(long double x) { return static_cast<std::int32_t>(util::RoundStep(x, 1.0L)); }

// True only for a non-empty run of ASCII digits: "23" is true, "zw" is false and "" is false.
bool sameCyfry(const QString& s) {
  if (s.isEmpty()) return false;
  for (QChar c : s) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  return true;
}

// A '%' follows only a purely numeric description, so "23" reads "23%" while "zw" stays as it is.
QString brakStawki(const QString& vatOpis) {
  return QStringLiteral("Nie zdefinowano stawki VAT ") + vatOpis +
         (sameCyfry(vatOpis) ? QStringLiteral("%") : QString()) + QStringLiteral(" w konfiguracji drukarki.");
}

// A goods or advance line from a document row; false when the rate has no
// printer letter.
bool liniaTowaru(const TWierszPozycji& w, int firma, int nr, TPozycjaRodzaj rodzaj, TPozycjaParagonu& p) {
  // p is reset first so a failed line carries no earlier data. VatOpis is still filled before the
  // false return, so the caller can name the rate.
  p = TPozycjaParagonu{};
  p.nr = nr;
  p.nazwa = w.NAZWA;
  // Price in grosze less the discount: CENA_SPRZ_NETTO 12.30 gives 1230, RABAT 10 takes off 123,
  // leaving 1107. Quantity 2 then gives a value of 2214.
  std::int32_t cena = doCalych(w.CENA_SPRZ_NETTO * 100.0L);
  cena -= doCalych(util::R2(w.RABAT) * cena / 100.0L);
  p.cena = cena;
  p.ilosc = w.ILOSC;
  p.wartosc = doCalych(static_cast<long double>(p.cena) * p.ilosc);
  p.jm = w.J_M;
  p.VatOpis = w.VAT_SPRZ_OPIS.trimmed();
  // An empty printer letter for the rate class means the rate is not configured, and the line
  // fails.
  p.Vat = StawkaDrukarki(KlasaStawkiVat(w.VAT_SPRZ_OPIS), firma);
  p.rodzaj = rodzaj;
  return !p.Vat.isEmpty();
}

}  // namespace

TWynikBudowy ZbudujParagon(IZrodloDokumentow& zrodlo, int firma, QChar rodzaj, int id,
                           std::vector<TPozycjaParagonu>& pozycje, TNaglowekParagonu& n, QString& komunikat) {
  // All outputs are cleared first, so an error never leaves stale lines or a stale header.
  pozycje.clear();
  WyczyscNaglowek(n);
  komunikat.clear();
  QString tabela;
  QString prefiks;
  // F reads FK_NAG with prefix FV and P reads DET_NAG with DT. N reads KAUCJE_NAG with no goods
  // and no prefix. Any other kind is an error.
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

  // Goods and advances share one running number; deposit lines are numbered separately from 1.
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
  // Builds a deposit line with letter "P" and adds its value to the deposits taken or the deposits
  // returned.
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
    // One deposit row can yield both a taken line (ILOSC_WYD > 0) and a returned line (ILOSC_ZWROT
    // of at least 1).
    if (w.ILOSC_WYD > 0) kaucja(w, w.ILOSC_WYD, TPozycjaRodzaj::KaucjaPobranie);
    if (w.ILOSC_ZWROT >= 1) kaucja(w, w.ILOSC_ZWROT, TPozycjaRodzaj::KaucjaZwrot);
  }

  // A deposit document gets a "KA-" number only when the source has one. Its cash is minus the
  // returned deposits. A missing header for F or P leaves every payment at zero.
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

  // The payments are summed in 64 bits and must equal total + taken - returned. A total of 2214
  // with 50 taken needs 2264.
  const std::int64_t platnosci = std::int64_t{n.gotowka} + n.karta + n.karnet + n.przelew + n.pl_inna;
  if (platnosci != std::int64_t{n.total} + n.kaucje_pobranie - n.kaucje_zwrot) {
    komunikat = QStringLiteral("Kwota płatności niezgodna z sumą kwot pozycji.");
    return TWynikBudowy::Blad;
  }
  // Only deposits taken, or nothing at all, gives NicDoDruku.
  if (n.total > 0 || n.kaucje_zwrot > 0) return TWynikBudowy::Drukuj;
  return TWynikBudowy::NicDoDruku;
}

// Throws without a document source. Blad shows the message and returns false. NicDoDruku returns
// true without creating a printer.
bool FiskalizujDokument(int firma, QChar rodzaj, const QString& op, int id) {
  const auto zrodlo = Srodowisko().dokumenty;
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

// The drawer opens only when this computer fiscalises receipts, the amount exceeds 0.001, and
// drawer opening is enabled here; the operator passed is " ".
void OtworzKasetkeStanowiska(int firma, long double kwota) {
  if (!czytajFlage("FiskalizujParagonyNaTymKomputerze_", firma, false)) return;
  if (kwota <= 0.001L) return;
  if (!czytajFlage("OtwierajKasetkeNaTymKomputerze_", firma, false)) return;
  if (auto drukarka = UtworzDrukarke(firma, QStringLiteral(" "))) drukarka->OtworzKasetke();
}

std::vector<std::pair<int, QString>> ListaRodzajowDrukarek() {
  // The first two entries are green and the rest grey. The note follows in a small navy font, and
  // the list keeps display order, not value order.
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
  // The rates are emptied first, so a printer that cannot be created leaves every entry empty.
  stawki.fill(QString());
  auto drukarka = UtworzDrukarke(firma, QString());
  if (!drukarka) return false;
  return drukarka->OdczytStawekVat(stawki);
}

}  // namespace vardum::fiscal
