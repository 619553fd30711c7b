/*
 * Builds the printable daily report from data that has already been read, as seven sections joined
 * in a fixed order by rozlozZlozony. Each section is a Raport with a title, a column header,
 * detail bands and a summary band. The sales loop of section 1 also collects the totals that later
 * sections reuse: the deposit total for section 2 and the card total for the device check in
 * section 3. Column geometry comes from two helpers: text columns get fixed widths, and the rest
 * of the page width is split evenly among right-aligned amount columns. Nothing here touches the
 * database; it only formats and sums.
 */
#include "reports/daily.h"
#include "reports/format.h"
#include "reports/report_bands.h"
#include "util/wydruk.h"

#include <cmath>

namespace vardum::reports {
namespace {

// Colour for lines that are shown but kept out of the totals.
const QColor kSzary(0xC0, 0xC0, 0xC0);  // silver

// Amounts within half a hundredth of zero count as zero. This keeps rounding residue in long
// double sums from bringing out a deposit line, a deposit total or the device check block.
bool zero(long double v) { return std::fabs(static_cast<double>(v)) <= 0.005; }

// Opis and six amount columns.
std::vector<Kolumna> kolumnyKwot(double opis, int ile) {
  // The description column starts at x 0. The remaining width is split into ile equal
  // right-aligned columns, so with opis 58 and ile 6, amount column i starts at 58 + i·w, where w
  // is one sixth of what remains.
  std::vector<Kolumna> k{{0, opis, Wyrownanie::DoLewej}};
  const double w = (kSzerokoscA4 - opis) / ile;
  for (int i = 0; i < ile; ++i) k.push_back({opis + w * i, w, Wyrownanie::DoPrawej});
  return k;
}

// Leading text columns then amount columns.
std::vector<Kolumna> kolumnyDokumentow(std::vector<double> tekstowe, int kwot) {
  // Text columns are laid end to end from x 0. For {32, 28, 35} they start at 0, 32 and 60, and
  // the amount columns share the width from 95 onwards.
  std::vector<Kolumna> k;
  double x = 0;
  for (double w : tekstowe) {
    k.push_back({x, w, Wyrownanie::DoLewej});
    x += w;
  }
  const double w = (kSzerokoscA4 - x) / kwot;
  for (int i = 0; i < kwot; ++i) k.push_back({x + w * i, w, Wyrownanie::DoPrawej});
  return k;
}

Pasmo podsumowanieKwot(const std::vector<Kolumna>& k, const QStringList& teksty) {
  // Summary row in bold 8-point type with a rule across the full page width at its top edge; every
  // section's totals use it.
  Pasmo p = wierszKolumn(RodzajPasma::Podsumowanie, k, teksty, czcionkaRaportu(8, true));
  p.linia(0, 0, kSzerokoscA4);
  return p;
}

// Child band under a detail row for a free-text reason or remark, indented 5 from the left and set
// in 7-point type.
Pasmo opisPod(const QString& t) {
  Pasmo p(RodzajPasma::Potomny);
  p.tekst(QRectF(5, 0, kSzerokoscA4 - 5, 0), t, czcionkaRaportu(7, false, true));
  return p;
}

// Shared set-up for sections 1 to 6: drukujPusty false, a title band with the logo, the given
// words and the time, and a footer with the printout signature. Section 7 builds its own.
Raport nowyRaport(const DaneRaportuDziennego& d, const util::TWydruk& td, const QDateTime& teraz,
                  const QStringList& tytul) {
  Raport r;
  r.drukujPusty = false;
  r.tytul = tytulRaportu(d.logo, tytul, teraz);
  r.stopkaStrony = stopkaRaportu(QString::fromStdString(td.podpis_wydruku));
  return r;
}

}  // namespace

ModelWydruku ukladRaportuDziennego(const DaneRaportuDziennego& d, const util::TWydruk& td,
                                   const QDateTime& teraz) {
  const QString opis = QString::fromStdString(td.tytul);
  const Czcionka c8 = czcionkaRaportu(8);

  // 1. Sales by category.
  Raport r1 = nowyRaport(d, td, teraz, {QStringLiteral("SPRZEDAŻ "), opis});
  // One description column and six amount columns; the seven header labels match them in order,
  // with Razem as the sixth amount column.
  const auto k1 = kolumnyKwot(58, 6);
  r1.naglowekKolumn = naglowekKolumn(k1, {"Opis", "Karta", "Przelew", "Gotówka", "Karnet", "Inne", "Razem"});
  long double rk = 0, rp = 0, rg = 0, rkar = 0, rinne = 0, rkauc = 0;
  for (const KategoriaSprzedazy& x : d.kategorie) {
    // The non-fiscalised receipts are already included in "PARAGONY (wszystkie)". They are printed
    // grey and skipped when summing so they are not counted twice.
    const bool szary = x.nazwa == kParagonyNiezafiskalizowane;
    const bool koszyk = x.nazwa == kKoszykiKlienckie;
    // For the guests' baskets only Inne and Razem are printed; the four payment-form cells show a
    // dash.
    auto komorka = [&](long double v) { return koszyk ? QStringLiteral("-") : kwotaWaluty(v); };
    r1.tresc.push_back(wierszKolumn(RodzajPasma::Szczegoly, k1,
                                    {x.nazwa, komorka(x.karta), komorka(x.przelew), komorka(x.gotowka),
                                     komorka(x.karnet), kwotaWaluty(x.inne), kwotaWaluty(x.razem())},
                                    c8, szary ? kSzary : QColor()));
    if (szary) continue;
    // Cancelled receipts arrive negated from the query, so adding them lowers these totals. rkauc
    // feeds section 2 and rk feeds the terminal check in section 3.
    rk += x.karta, rp += x.przelew, rg += x.gotowka, rkar += x.karnet, rinne += x.inne, rkauc += x.kaucje;
  }
  // The Razem total is the sum of the five form totals, just as razem() is for each line, so
  // deposits stay out of it.
  r1.podsumowanie =
      podsumowanieKwot(k1, {"Razem:", kwotaWaluty(rk), kwotaWaluty(rp), kwotaWaluty(rg), kwotaWaluty(rkar),
                            kwotaWaluty(rinne), kwotaWaluty(rk + rp + rg + rkar + rinne)});

  // 2. Deposits: only the lines that carry some.
  Raport r2 = nowyRaport(d, td, teraz, {QStringLiteral("KAUCJE"), opis});
  const std::vector<Kolumna> k2{{0, 120, Wyrownanie::DoLewej}, {120, 70, Wyrownanie::DoPrawej}};
  r2.naglowekKolumn = naglowekKolumn(k2, {"Kaucje", "Wartość"});
  for (const KategoriaSprzedazy& x : d.kategorie) {
    // A line appears here only when its own deposit amount is non-zero. The grey line can appear
    // too, although its deposits were left out of rkauc.
    if (zero(x.kaucje)) continue;
    const bool szary = x.nazwa == kParagonyNiezafiskalizowane;
    r2.tresc.push_back(wierszKolumn(RodzajPasma::Szczegoly, k2,
                                    {x.nazwa + " - KAUCJE", kwotaWaluty(x.kaucje)}, c8,
                                    szary ? kSzary : QColor()));
  }
  // With no deposits in total, the summary band is left at its default.
  if (!zero(rkauc)) r2.podsumowanie = podsumowanieKwot(k2, {"Razem:", kwotaWaluty(rkauc)});

  // 3. Fiscalised sales and the check against the devices.
  Raport r3 = nowyRaport(d, td, teraz, {QStringLiteral("Sprzedaż zafiskalizowana"), opis});
  r3.naglowekKolumn = naglowekKolumn(k2, {"", "Razem"});
  long double rr = 0;
  for (const KwotaFiskalna& x : d.fiskalne) {
    r3.tresc.push_back(wierszKolumn(RodzajPasma::Szczegoly, k2, {x.nazwa, kwotaWaluty(x.kwota)}, c8));
    rr += x.kwota;
  }
  Pasmo s3 = podsumowanieKwot(k2, {"Razem:", kwotaWaluty(rr)});
  // The check block appears when either card sales or fiscalised sales are non-zero, and each
  // check line only for its own non-zero amount. For example, card 0 and fiscal 100 give only the
  // fiscal printer line.
  if (!zero(rk) || !zero(rr)) {
    const std::vector<Kolumna> kc{
        {0, 100, Wyrownanie::DoLewej}, {100, 40, Wyrownanie::DoPrawej}, {145, 45, Wyrownanie::DoLewej}};
    Pasmo n = wierszKolumn(RodzajPasma::Potomny, {{0, kSzerokoscA4, Wyrownanie::DoLewej}},
                           {"SPRAWDZENIE Z URZĄDZENIAMI ZEWNĘTRZNYMI"}, czcionkaRaportu(10, true));
    // Adds 6 units of space to the measured heading height, separating it from the fiscal total
    // above.
    n.wysokoscMm = n.zmierz() + 6;
    s3.potomne.push_back(n);
    Pasmo h = wierszKolumn(RodzajPasma::Potomny, kc, {"Opis", "Kwota", "Podpis"}, czcionkaRaportu(9, true));
    s3.potomne.push_back(h);
    auto sprawdzenie = [&](const QString& t, long double v) {
      Pasmo p = wierszKolumn(RodzajPasma::Potomny, kc, {t, kwotaWaluty(v), ""}, c8);
      // Signature rule under the Podpis column (x 145, width 45), near the bottom of the 9-unit
      // row.
      p.linia(145, 8, 45);
      p.wysokoscMm = 9;
      s3.potomne.push_back(p);
    };
    if (!zero(rr)) sprawdzenie(QStringLiteral("Sprawdzono z raportem dobowym drukarki fiskalnej"), rr);
    if (!zero(rk)) sprawdzenie(QStringLiteral("Sprawdzono z wydrukiem z terminala płatniczego"), rk);
  }
  // The check bands hang off the summary as children, so they follow the fiscal total.
  r3.podsumowanie = s3;

  // 4. Cancelled receipts.
  Raport r4 = nowyRaport(d, td, teraz, {QStringLiteral("ANULOWANE PARAGONY"), opis});
  // Three text columns and five amount columns: card, pass, cash, transfer and the row total.
  const auto k4 = kolumnyDokumentow({32, 28, 35}, 5);
  r4.naglowekKolumn = naglowekKolumn(
      k4, {"Numer", "Data anulacji", "Anulował", "Karta", "Karnet", "Gotówka", "Przelew", "Razem"});
  long double rk_pa = 0, rp_kar = 0, rg_pa = 0, rp_pa = 0;
  for (const AnulowanyParagon& x : d.anulowane) {
    const long double razem = x.karta + x.karnet + x.gotowka + x.przelew;
    Pasmo p = wierszKolumn(
        RodzajPasma::Szczegoly, k4,
        {x.numer, x.dataAnulacji.toString("yyyy-MM-dd hh:mm"), x.anulowal, kwotaWaluty(x.karta),
         kwotaWaluty(x.karnet), kwotaWaluty(x.gotowka), kwotaWaluty(x.przelew), kwotaWaluty(razem)},
        c8);
    // The reason is trimmed and printed below the row only when it is not blank.
    if (!x.powod.trimmed().isEmpty()) p.potomne.push_back(opisPod(x.powod.trimmed()));
    r4.tresc.push_back(p);
    rk_pa += x.karta, rp_kar += x.karnet, rg_pa += x.gotowka, rp_pa += x.przelew;
  }
  // The two empty strings leave the date and operator columns blank beside "Razem:".
  r4.podsumowanie =
      podsumowanieKwot(k4, {"Razem:", "", "", kwotaWaluty(rk_pa), kwotaWaluty(rp_kar), kwotaWaluty(rg_pa),
                            kwotaWaluty(rp_pa), kwotaWaluty(rk_pa + rp_kar + rg_pa + rp_pa)});

  // 5. Invoice corrections.
  Raport r5 = nowyRaport(d, td, teraz, {QStringLiteral("KOREKTY FAKTUR"), opis});
  // Four amount columns, because an invoice correction carries no pass amount.
  const auto k5 = kolumnyDokumentow({35, 28, 47}, 4);
  r5.naglowekKolumn =
      naglowekKolumn(k5, {"Faktura", "Data wystawienia", "Wystawił", "Karta", "Gotówka", "Przelew", "Razem"});
  long double rk_f = 0, rg_f = 0, rp_f = 0;
  for (const KorektaFaktury& x : d.korekty) {
    Pasmo p = wierszKolumn(
        RodzajPasma::Szczegoly, k5,
        {x.faktura, x.data.toString("yyyy-MM-dd"), x.wystawil + " [" + x.rejestr + "]", kwotaWaluty(x.karta),
         kwotaWaluty(x.gotowka), kwotaWaluty(x.przelew), kwotaWaluty(x.karta + x.gotowka + x.przelew)},
        c8);
    if (!x.uwagi.trimmed().isEmpty()) p.potomne.push_back(opisPod(x.uwagi.trimmed()));
    r5.tresc.push_back(p);
    rk_f += x.karta, rg_f += x.gotowka, rp_f += x.przelew;
  }
  r5.podsumowanie = podsumowanieKwot(k5, {"Razem:", "", "", kwotaWaluty(rk_f), kwotaWaluty(rg_f),
                                          kwotaWaluty(rp_f), kwotaWaluty(rk_f + rg_f + rp_f)});

  // 6. Pass corrections.
  Raport r6 = nowyRaport(d, td, teraz, {QStringLiteral("KOREKTY KARNETÓW"), opis});
  // Same column pattern as section 4. The Karnet cell is always zero here, because a pass
  // correction has no pass amount.
  const auto k6 = kolumnyDokumentow({30, 28, 37}, 5);
  r6.naglowekKolumn = naglowekKolumn(
      k6, {"Paragon", "Data wpisu", "Wpisał", "Karta", "Karnet", "Gotówka", "Przelew", "Razem"});
  long double rk_kk = 0, rg_kk = 0, rp_kk = 0;
  for (const KorektaKarnetu& x : d.korektyKarnetow) {
    Pasmo p = wierszKolumn(
        RodzajPasma::Szczegoly, k6,
        {x.paragon, x.dataWpisu.toString("dd/MM/yyyy HH:mm"), x.wpisal, kwotaWaluty(x.karta), kwotaWaluty(0),
         kwotaWaluty(x.gotowka), kwotaWaluty(x.przelew), kwotaWaluty(x.karta + x.gotowka + x.przelew)},
        c8);
    if (!x.powod.trimmed().isEmpty()) p.potomne.push_back(opisPod(x.powod.trimmed()));
    r6.tresc.push_back(p);
    rk_kk += x.karta, rg_kk += x.gotowka, rp_kk += x.przelew;
  }
  r6.podsumowanie =
      podsumowanieKwot(k6, {"Razem:", "", "", kwotaWaluty(rk_kk), kwotaWaluty(0), kwotaWaluty(rg_kk),
                            kwotaWaluty(rp_kk), kwotaWaluty(rk_kk + rg_kk + rp_kk)});

  // 7. Signatures (only with the sales section).
  Raport r7;
  // The signature section is set up only when the sales section has lines; otherwise it gets no
  // title, footer or signatures.
  r7.drukujPusty = !d.kategorie.empty();
  if (r7.drukujPusty) {
    r7.stopkaStrony = stopkaRaportu(QString::fromStdString(td.podpis_wydruku));
    Pasmo t(RodzajPasma::Tytul);
    // No logo title here, only the time of printing.
    t.tekst(QRectF(0, 0, kSzerokoscA4, 0), teraz.toString("yyyy-MM-dd hh:mm"), czcionkaRaportu(9));
    r7.tytul = t;
    // td.tlo is given as the preparer's name, alongside the three signature captions.
    r7.podsumowanie = podpisy({QString::fromStdString(td.tlo)},
                              {QStringLiteral("/ sporządził /"), QStringLiteral("/ sprawdził /"),
                               QStringLiteral("/ zatwierdził /")});
  }
  // Sections are joined in the order listed, under the document title "Sprzedaż " plus the report
  // description.
  return rozlozZlozony({&r1, &r2, &r3, &r4, &r5, &r6, &r7}, QStringLiteral("Sprzedaż ") + opis);
}

}  // namespace vardum::reports
