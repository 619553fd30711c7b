/*
 * Builds the two touch deposit windows from labels and word buttons at fixed positions. Tkaucje_ed
 * works on a copy FL while FStare keeps the opening counts, so zmieniono can compare them; each
 * plus or minus key asks zmienWydanie or zmienZwrot to change FL. Tkaucje_zw shows up to three
 * definitions as slots, keeps their counts in FSloty and the total in suma_kaucji, and closes
 * accepted only when TZwrotKaucji::zatwierdz reports the return written.
 */
#include "sales/ui/deposit_windows.h"

#include "sales/ui/sales_pictures.h"
#include "sales/ui/wyglad.h"
#include "util/formats.h"
#include "widgets/pictures.h"

namespace vardum::sales {

namespace {

// Each label is parented to rodzic, so Qt deletes it with its window, and it gets an object name
// and the font from czcionka(px).
QLabel* etykieta(QWidget* rodzic, const char* nazwa, const QString& tekst, QRect miejsce, int px) {
  auto* l = new QLabel(tekst, rodzic);
  l->setObjectName(nazwa);
  l->setGeometry(miejsce);
  l->setFont(czcionka(px));
  return l;
}

const QColor kKlawisz(90, 100, 110);

}  // namespace

Tkaucje_ed::Tkaucje_ed(const QString& nazwa, KaucjaWiersza l, QWidget* rodzic)
    : OknoDotykowe(QSize(560, 330), QColor(235, 240, 250), rodzic), FL(l), FStare(l) {
  setObjectName("kaucje_ed");
  setWindowTitle(QString::fromUtf8("Zmiana"));
  towar = etykieta(this, "towar", nazwa, QRect(20, 10, 520, 40), 20);
  etykieta(this, "l_wyd", QString::fromUtf8("Wydano:"), QRect(20, 70, 140, 60), 20);
  wyd_minus = przyciskSlowny(this, "wyd_minus", "-", kKlawisz, QRect(170, 70, 80, 60));
  wydanie = etykieta(this, "ile_wydanie", {}, QRect(260, 70, 100, 60), 26);
  wyd_plus = przyciskSlowny(this, "wyd_plus", "+", kKlawisz, QRect(370, 70, 80, 60));
  etykieta(this, "l_zw", QString::fromUtf8("Zwrócono:"), QRect(20, 150, 140, 60), 20);
  zw_minus = przyciskSlowny(this, "zw_minus", "-", kKlawisz, QRect(170, 150, 80, 60));
  zwrot = etykieta(this, "ile_zwrot", {}, QRect(260, 150, 100, 60), 26);
  zw_plus = przyciskSlowny(this, "zw_plus", "+", kKlawisz, QRect(370, 150, 80, 60));
  zatwierdz = przyciskSlowny(this, "zatwierdz", QString::fromUtf8("OK"), QColor(46, 140, 70),
                             QRect(20, 240, 200, 70));
  anuluj = przyciskSlowny(this, "anuluj", QString::fromUtf8("Anuluj"), QColor(170, 60, 60),
                          QRect(340, 240, 200, 70));
  // The issue keys show only when klawiszeWydaniaWidoczne allows it for these counts, while the
  // return keys are always shown.
  wyd_minus->setVisible(klawiszeWydaniaWidoczne(FL));
  wyd_plus->setVisible(klawiszeWydaniaWidoczne(FL));
  connect(wyd_minus, &QToolButton::clicked, this, [this] {
    // The labels are redrawn only when zmienWydanie reports a change, so a refused step leaves the
    // display as it was.
    if (zmienWydanie(FL, -1)) pokazLiczniki();
  });
  connect(wyd_plus, &QToolButton::clicked, this, [this] {
    if (zmienWydanie(FL, 1)) pokazLiczniki();
  });
  connect(zw_minus, &QToolButton::clicked, this, [this] {
    if (zmienZwrot(FL, -1)) pokazLiczniki();
  });
  connect(zw_plus, &QToolButton::clicked, this, [this] {
    if (zmienZwrot(FL, 1)) pokazLiczniki();
  });
  connect(zatwierdz, &QToolButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(anuluj, &QToolButton::clicked, this, [this] { done(QDialog::Rejected); });
  // Fills the count labels, which were created empty, before the first key press.
  pokazLiczniki();
}

void Tkaucje_ed::pokazLiczniki() {
  wydanie->setText(QString::number(FL.ile_wydanie));
  zwrot->setText(QString::number(FL.ile_zwrot));
}

Tkaucje_zw::Tkaucje_zw(std::vector<DefinicjaKaucji> definicje, TZwrotKaucji& zwrot, Autoryzacja& autoryzacja,
                       QWidget* rodzic)
    : OknoDotykowe(QSize(720, 480), QColor(235, 245, 235), rodzic), FZwrot(zwrot), FAutoryzacja(autoryzacja) {
  setObjectName("kaucje_zw");
  setWindowTitle(QString::fromUtf8("Zmiana"));
  etykieta(this, "tytul", QString::fromUtf8("ZWROT OPAKOWAŃ"), QRect(20, 10, 680, 44), 26);
  // Definitions past the three slots are dropped and each kept one starts at count 0; with five
  // definitions, FSloty holds the first three.
  for (std::size_t i = 0; i < definicje.size() && i < slot.size(); ++i) FSloty.push_back({definicje[i], 0});
  // All three rows are built at y = 70, 150 and 230; rows past FSloty.size() stay hidden and get
  // no handlers, so with two definitions the row at 230 is hidden.
  for (std::size_t i = 0; i < slot.size(); ++i) {
    const int y = 70 + static_cast<int>(i) * 80;
    const std::string n = std::to_string(i + 1);
    Slot& s = slot[i];
    s.nazwa = etykieta(this, ("nazwa" + n).c_str(), {}, QRect(20, y, 260, 64), 18);
    s.minus = przyciskSlowny(this, ("minus" + n).c_str(), "-", kKlawisz, QRect(290, y, 70, 64));
    s.ile = etykieta(this, ("ile" + n).c_str(), "0", QRect(370, y, 80, 64), 24);
    s.plus = przyciskSlowny(this, ("plus" + n).c_str(), "+", kKlawisz, QRect(460, y, 70, 64));
    s.cena = etykieta(this, ("cena" + n).c_str(), {}, QRect(540, y, 160, 64), 18);
    const bool jest = i < FSloty.size();
    for (QWidget* w : std::initializer_list<QWidget*>{s.nazwa, s.minus, s.ile, s.plus, s.cena})
      w->setVisible(jest);
    if (!jest) continue;
    const DefinicjaKaucji& d = FSloty[i].def;
    // The definition rides along in hidden tags of the name label.
    s.nazwa->setTextFormat(Qt::RichText);
    s.nazwa->setText(QString::fromStdString(d.nazwa + "<!--ID:" + std::to_string(d.id) + "-->"));
    s.cena->setText(QString::fromStdString("x " + util::FormatNumber(d.cena, 2, true)));
    // i is captured by value, so each key changes only its own slot.
    connect(s.minus, &QToolButton::clicked, this, [this, i] { zmien(i, -1); });
    connect(s.plus, &QToolButton::clicked, this, [this, i] { zmien(i, 1); });
  }
  etykieta(this, "l_razem", QString::fromUtf8("RAZEM:"), QRect(20, 320, 160, 50), 22);
  razem_ile = etykieta(this, "razem_ile", "0", QRect(370, 320, 80, 50), 24);
  razem_wartosc = etykieta(this, "razem_wartosc", QString::fromStdString(util::FormatNumber(0, 2, true)),
                           QRect(540, 320, 160, 50), 22);
  zatwierdz = przyciskSlowny(this, "zatwierdz", QString::fromUtf8("OK"), QColor(46, 140, 70),
                             QRect(20, 390, 200, 72));
  anuluj = przyciskSlowny(this, "anuluj", QString::fromUtf8("Anuluj"), QColor(170, 60, 60),
                          QRect(500, 390, 200, 72));
  connect(zatwierdz, &QToolButton::clicked, this, [this] { ok(); });
  connect(anuluj, &QToolButton::clicked, this, [this] { done(QDialog::Rejected); });
}

void Tkaucje_zw::zmien(std::size_t i, int krok) {
  // A step is refused for a slot index past FSloty or when the count would drop below zero; minus
  // on a count of 0 changes nothing.
  if (i >= FSloty.size() || FSloty[i].ilosc + krok < 0) return;
  FSloty[i].ilosc += krok;
  slot[i].ile->setText(QString::number(FSloty[i].ilosc));
  // The total value and count are recomputed from all slots after each step, so they always match
  // FSloty.
  suma_kaucji = sumaKaucji(FSloty);
  razem_ile->setText(QString::number(razemIlosc(FSloty)));
  razem_wartosc->setText(QString::fromStdString(util::FormatNumber(suma_kaucji, 2, true)));
}

void Tkaucje_zw::ok() {
  // When the return is not reported as written, the window stays open with its counts, so the user
  // can try again or cancel.
  if (FZwrot.zatwierdz(FSloty, FAutoryzacja).zapisany) done(QDialog::Accepted);
}

}  // namespace vardum::sales
