/*
 * Supplies the issue note dialog and the station adapters behind the issue note and issue document
 * operations. Twz_ asks for a description and, only with a fiscal printer of kind 3, whether to
 * print a confirmation, remembering that choice per company. OknoWzQt and OknoDwQt run their
 * dialogs and turn the closed dialog into a choice or nothing. DrukDwStacji prints the issue
 * document in the chosen layout or as a fiscal confirmation.
 */
#include "sales/ui/issue_windows.h"

#include "fiscal/station_printing.h"
#include "platform/print_spool.h"
#include "platform/settings_store.h"
#include "reports/table_issue.h"
#include "reports/ui/podglad.h"
#include "sales/ui/sales_context.h"
#include "sales/ui/sales_pictures.h"
#include "sales/ui/wyglad.h"
#include "widgets/pictures.h"
#include "widgets/print_runner.h"

namespace vardum::sales {

namespace {

// One settings key per company, for example company 2 gives "DrukujPotwierdzenieWZ_2", so each
// company remembers its own confirmation choice.
std::string kluczWz(int firma) { return "DrukujPotwierdzenieWZ_" + std::to_string(firma); }
bool drukarkaFiskalnaPosnet(int firma) {
  return platform::SettingsStore().readInteger("DrukarkaFiskalna", "RodzajDrukarki_" + std::to_string(firma),
                                               1) == 3;
}

}  // namespace

Twz_::Twz_(int firma, QWidget* rodzic)
    : OknoDotykowe(QSize(780, 470), QColor(225, 235, 250), rodzic), FFirma(firma) {
  setObjectName("wz_");
  Label1 = new QLabel(QString::fromUtf8("Wystaw WZ:"), this);
  Label1->setGeometry(20, 10, 480, 40);
  Label1->setFont(czcionka(26));
  Label2 = new QLabel(QString::fromUtf8("Opis:"), this);
  Label2->setGeometry(20, 58, 80, 36);
  Label2->setFont(czcionka(18));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setMaxLength(130);
  Edit1->setGeometry(100, 56, 660, 40);
  Edit1->setFont(czcionka(18, false));
  potw = new QCheckBox(QString::fromUtf8("drukuj potwierdzenie na drukarce fiskalnej"), this);
  potw->setObjectName("potw");
  potw->setGeometry(20, 104, 500, 32);
  potw->setFont(czcionka(15, false));
  klawiat1 = new widgets::Tklawiat(this);
  klawiat1->setGeometry(10, 140, 760, 240);
  bitbtn1 =
      przyciskSlowny(this, "bitbtn1", QString::fromUtf8("OK"), QColor(46, 140, 70), QRect(20, 390, 200, 70));
  Image1 = new QToolButton(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(600, 390, 160, 70);
  Image1->setIcon(widgets::obrazek(widgets::Obrazek::Anuluj, Image1->size()));
  Image1->setIconSize(Image1->size());
  Image1->setAutoRaise(true);
  Image1->setFocusPolicy(Qt::NoFocus);
  connect(bitbtn1, &QToolButton::clicked, this, [this] { done(1); });
  connect(Image1, &QToolButton::clicked, this, [this] { done(2); });
}

void Twz_::showEvent(QShowEvent* e) {
  OknoDotykowe::showEvent(e);
  // The confirmation box is shown and its saved state restored only when the company's fiscal
  // printer kind is 3.
  const bool fiskalna = drukarkaFiskalnaPosnet(FFirma);
  potw->setVisible(fiskalna);
  if (fiskalna)
    potw->setChecked(platform::SettingsStore().readBool("DrukarkaFiskalna", kluczWz(FFirma), false));
  Edit1->setFocus();
}

void Twz_::done(int r) {
  // The choice is stored only when the box was shown, so a station without that printer leaves its
  // saved value untouched.
  if (!potw->isHidden())
    platform::SettingsStore().writeBool("DrukarkaFiskalna", kluczWz(FFirma), potw->isChecked());
  QDialog::done(r == QDialog::Rejected ? 2 : r);
}

std::optional<WyborWz> OknoWzQt::pokaz() {
  Twz_ okno(FFirma, FRodzic);
  // Only the OK result 1 yields a choice; cancel and rejection both give 2. The confirmation
  // counts only when its box was visible.
  if (okno.exec() != 1) return std::nullopt;
  return WyborWz{okno.Edit1->text().toStdString(), !okno.potw->isHidden() && okno.potw->isChecked()};
}

std::optional<WyborDw> OknoDwQt::pokaz() {
  Tdok_wyd okno(FRodzic);
  okno.jaki_wydruk = 0;
  okno.firma = FFirma;
  // An empty chooser leaves the dialog's guest button inert.
  okno.wybierzGoscia = wybierzGoscia;
  // Only the plain print result yields a choice. id_kuracjusza stays -1 unless a guest was picked
  // during this showing.
  if (okno.exec() != kWynikDrukuj) return std::nullopt;
  WyborDw w;
  w.drukFisk = okno.DrukFisk->isChecked();
  w.drukarka = okno.drukarka->currentText().toStdString();
  w.podglad = okno.podglad->isChecked();
  w.kopi = okno.kopi->value();
  w.opis = okno.Edit1->text().toStdString();
  w.model = okno.model->currentIndex();
  w.pomSkladowe = okno.PomSkladowe->isChecked();
  w.id_kuracjusza = okno.id_kuracjusza;
  return w;
}

void DrukDwStacji::standardowy(const util::TWydruk& w, int model, const std::vector<int>& wiersze) {
  reports::ParametryWydania p;
  p.bar = FK.stacja.idSprzedazy();
  p.stolik = w.kolory[0];
  // Row ids are widened to the report's long long list.
  p.wybrane = std::vector<long long>(wiersze.begin(), wiersze.end());
  p.pomijaj_skladowe = w.exp;
  p.pytanie = QString::fromStdString(w.pytanie);
  p.podpis_wydruku = QString::fromStdString(w.podpis_wydruku);
  const reports::UkladWydania uklad = reports::ukladZModelu(model);
  // The narrow layout takes the station's margin; a margin that is not a
  // number stops it (the sheet layout has margins of its own).
  if (uklad == reports::UkladWydania::Waski) {
    const util::MarginesWydruku m = util::CzytajMargines();
    if (!m.mm) return FK.dialogi.komunikat(m.blad());
    p.marginesMm = *m.mm;
  }
  platform::DzwiekStacji dzwiek(FK.folderDanych);
  p.dzwiek = &dzwiek;
  // The print path and the preview callback live only for the drukujWydanie call; the preview
  // opens over the adapter's parent window.
  platform::DrukowanieCups cups;
  widgets::DrukowanieZOknem druk(cups);
  reports::CelRaportu cel;
  cel.drukowanie = &druk;
  cel.podglad = [this](const reports::PodgladRaportu& pg) { reports::pokazPodglad(pg, FK.dialogi, FRodzic); };
  const reports::WynikRaportu r =
      reports::drukujWydanie(FK.dm, FK.stacja.kontekst(FK.oper), w, uklad, p, cel);
  // A failure with an empty message stays silent.
  if (!r.ok && !r.komunikat.empty()) FK.dialogi.komunikat(QString::fromStdString(r.komunikat));
}

bool DrukDwStacji::fiskalny(const db::Potwierdzenie& p) {
  // Each item of the confirmation becomes one fiscal row with its name, price, quantity and unit;
  // the last field is left empty.
  std::vector<fiscal::TPotwierdzenieWiersz> w;
  for (const auto& x : p.pozycje)
    w.push_back(
        {QString::fromStdString(x.nazwa), x.cena, x.ilosc, QString::fromStdString(x.jm), std::nullopt});
  return fiscal::DrukujPotwierdzenie(p.firma, w, QString::fromStdString(p.oper),
                                     QString::fromStdString(p.kuracjusz), QString::fromStdString(p.pokoj),
                                     QString::fromStdString(p.bar));
}

}  // namespace vardum::sales
