/*
 * Builds and runs the issue document dialog, which shows one of two control sets in the same
 * window according to `jaki_wydruk`, set before it is shown. The constructor lays out every
 * control once and wires the buttons. showEvent picks the mode, restores the saved printer and
 * option choices and hides the other mode's controls. Each button stores its printer choice under
 * its mode's key and closes with a result code, and done then saves the remaining options.
 * OknoZamowieniaKuchnia runs the dialog in kitchen-order mode and reads its controls after it
 * closes.
 */
#include "sales/ui/issue_document_window.h"

#include <algorithm>

#include "platform/settings_store.h"
#include "sales/ui/sales_pictures.h"
#include "sales/ui/wyglad.h"
#include "util/ui/printers.h"
#include "widgets/pictures.h"

namespace vardum::sales {

namespace {

// Separate settings keys for the two modes, so each mode keeps its own printer, copy count and
// preview choice.
constexpr const char* kRodzajDokumentu = "vardum.jxt";
constexpr const char* kRodzajKuchnia = "vardum.jxtKuchnia";

}  // namespace

Tdok_wyd::Tdok_wyd(QWidget* rodzic) : OknoDotykowe(QSize(780, 640), QColor(225, 235, 250), rodzic) {
  setObjectName("dok_wyd");
  Label1 = new QLabel(QString::fromUtf8("Dokument wydania:"), this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(20, 10, 480, 40);
  Label1->setFont(czcionka(26));
  Label2 = new QLabel(QString::fromUtf8("Opis:"), this);
  Label2->setGeometry(20, 58, 80, 36);
  Label2->setFont(czcionka(18));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setGeometry(100, 56, 660, 40);
  Edit1->setFont(czcionka(18, false));

  auto* grupa = new QLabel(QString::fromUtf8(" Drukarka: "), this);
  grupa->setGeometry(20, 104, 120, 24);
  grupa->setFont(czcionka(14));
  drukarka = new QComboBox(this);
  drukarka->setObjectName("drukarka");
  drukarka->setGeometry(20, 130, 330, 36);
  Label29 = new QLabel(QString::fromUtf8("Ilość kopii:"), this);
  Label29->setGeometry(360, 130, 100, 36);
  kopi = new QSpinBox(this);
  kopi->setObjectName("kopi");
  kopi->setRange(1, 99);
  kopi->setGeometry(460, 130, 70, 36);
  podglad = new QCheckBox(QString::fromUtf8("podgląd"), this);
  podglad->setObjectName("podglad");
  podglad->setGeometry(545, 130, 110, 36);
  Label3 = new QLabel(QString::fromUtf8("Model:"), this);
  Label3->setGeometry(20, 172, 70, 34);
  model = new QComboBox(this);
  model->setObjectName("model");
  model->addItems({QString::fromUtf8("A4 "), QString::fromUtf8("PosiFlex")});
  model->setGeometry(90, 172, 160, 34);
  DrukStand = new QRadioButton(QString::fromUtf8("drukuj na drukarce:"), this);
  DrukStand->setObjectName("DrukStand");
  DrukStand->setGeometry(270, 172, 220, 34);
  DrukFisk = new QRadioButton(QString::fromUtf8("drukuj na drukarce fiskalnej"), this);
  DrukFisk->setObjectName("DrukFisk");
  DrukFisk->setGeometry(490, 172, 270, 34);
  DrukKopia = new QCheckBox(QString::fromUtf8("drukuj kopię na drukarce:"), this);
  DrukKopia->setObjectName("DrukKopia");
  // DrukKopia sits in the same place as the layout label and model list; showEvent shows it only
  // in kitchen-order mode, where those two are hidden.
  DrukKopia->setGeometry(20, 172, 300, 34);
  PomSkladowe = new QCheckBox(QString::fromUtf8("pomijaj składowe posiłków"), this);
  PomSkladowe->setObjectName("PomSkladowe");
  PomSkladowe->setGeometry(20, 208, 330, 30);
  for (QWidget* w : std::initializer_list<QWidget*>{drukarka, Label29, kopi, podglad, Label3, model,
                                                    DrukStand, DrukFisk, DrukKopia, PomSkladowe})
    w->setFont(czcionka(15, false));
  // In issue-document mode the option to skip meal components applies only to the standard
  // printer, so it follows that radio choice. In kitchen-order mode the handler does nothing and
  // showEvent keeps the option shown.
  connect(DrukStand, &QRadioButton::toggled, this, [this](bool on) {
    if (jaki_wydruk == 0) PomSkladowe->setVisible(on);
  });

  klawiat1 = new widgets::Tklawiat(this);
  klawiat1->setGeometry(10, 244, 760, 240);

  const QColor niebieski(40, 120, 190);
  drukuj = przyciskSlowny(this, "drukuj", QString::fromUtf8("Drukuj"), niebieski, QRect(20, 496, 170, 70));
  pokoj = przyciskSlowny(this, "pokoj", QString::fromUtf8("Pokój"), QColor(120, 80, 170),
                         QRect(200, 496, 170, 70));
  // drukuj_nowe shares drukuj's place and drukuj_wszystkie shares pokoj's; showEvent shows only
  // one of each pair in each mode.
  drukuj_nowe = przyciskSlowny(this, "drukuj_nowe", QString::fromUtf8("Drukuj nowe"), niebieski,
                               QRect(20, 496, 170, 70));
  drukuj_wszystkie = przyciskSlowny(this, "drukuj_wszystkie", QString::fromUtf8("Drukuj wszystkie"),
                                    QColor(46, 140, 70), QRect(200, 496, 170, 70));
  drukuj_wybrane = przyciskSlowny(this, "drukuj_wybrane", QString::fromUtf8("Drukuj wybrane"),
                                  QColor(200, 120, 20), QRect(380, 496, 170, 70));
  Image2 = new QToolButton(this);
  Image2->setObjectName("Image2");
  Image2->setGeometry(600, 496, 160, 70);
  Image2->setIcon(widgets::obrazek(widgets::Obrazek::Anuluj, Image2->size()));
  Image2->setIconSize(Image2->size());
  Image2->setAutoRaise(true);
  Image2->setFocusPolicy(Qt::NoFocus);

  // The layout index is saved only while the model list is visible, which is only in
  // issue-document mode.
  connect(drukuj, &QToolButton::clicked, this, [this] {
    util::SavePrinterControls(kRodzajDokumentu, drukarka, kopi, nullptr, podglad);
    if (!model->isHidden())
      platform::SettingsStore().writeInteger("Drukarka/vardum.jxt", "Model", model->currentIndex());
    done(kWynikDrukuj);
  });
  // The kitchen buttons save the printer under the kitchen key. Printing new rows returns the same
  // code as the plain print, so the caller tells the two apart by the mode.
  connect(drukuj_nowe, &QToolButton::clicked, this, [this] { zakoncz(kWynikDrukuj, kRodzajKuchnia); });
  connect(drukuj_wszystkie, &QToolButton::clicked, this,
          [this] { zakoncz(kWynikWszystkie, kRodzajKuchnia); });
  connect(drukuj_wybrane, &QToolButton::clicked, this, [this] { zakoncz(kWynikWybrane, kRodzajKuchnia); });
  connect(Image2, &QToolButton::clicked, this, [this] { done(kWynikAnuluj); });
  // Without a guest chooser the button does nothing. A chosen guest sets the id and replaces the
  // description with the guest's note; a cancelled choice leaves both unchanged.
  connect(pokoj, &QToolButton::clicked, this, [this] {
    if (!wybierzGoscia) return;
    if (auto g = wybierzGoscia()) {
      id_kuracjusza = g->first;
      Edit1->setText(g->second);
    }
  });
}

void Tdok_wyd::zakoncz(int wynik, const char* rodzaj) {
  util::SavePrinterControls(rodzaj, drukarka, kopi, nullptr, podglad);
  done(wynik);
}

void Tdok_wyd::showEvent(QShowEvent* e) {
  OknoDotykowe::showEvent(e);
  platform::SettingsStore ust;
  // Reset on every showing, so a guest picked in an earlier showing of the same window is not
  // carried into the next document.
  id_kuracjusza = -1;
  PomSkladowe->setChecked(ust.readBool("vardum.jxt", "DrukujPomijajSkladowe", false));
  // Kitchen-order mode has no guest, preview, layout or fiscal choice. The standard printer is
  // forced and hidden, and the new and marked buttons appear only when the caller reports such
  // rows.
  if (jaki_wydruk == 1) {
    pokoj->hide();
    Label1->setText(QString::fromUtf8("Zamówienie na kuchnię:"));
    util::LoadPrinterControls(kRodzajKuchnia, drukarka, kopi, nullptr, podglad);
    podglad->setChecked(false);
    podglad->hide();
    Label2->show();
    Edit1->show();
    model->hide();
    Label3->hide();
    drukuj->hide();
    drukuj_nowe->setVisible(sa_nowe);
    drukuj_wybrane->setVisible(sa_wybrane);
    drukuj_wszystkie->show();
    DrukFisk->hide();
    DrukStand->setChecked(true);
    DrukStand->hide();
    PomSkladowe->show();
    DrukKopia->show();
    DrukKopia->setChecked(ust.readBool("vardum.jxt", "DrukujKopieZam", false));
  } else {
    // The fiscal printer is offered only when the company's fiscal printer kind reads 3 (default
    // 1). The saved fiscal preference applies only then; otherwise the standard printer is chosen.
    const bool fiskalna =
        ust.readInteger("DrukarkaFiskalna", "RodzajDrukarki_" + std::to_string(firma), 1) == 3;
    DrukFisk->setEnabled(fiskalna);
    if (fiskalna && ust.readBool("vardum.jxt", "DrukujFiskalnyDW", false)) {
      DrukFisk->setChecked(true);
    } else {
      DrukStand->setChecked(true);
    }
    // Set directly because setChecked emits no toggled signal when the button is already checked,
    // so the handler might not run.
    PomSkladowe->setVisible(DrukStand->isChecked());
    drukuj_nowe->hide();
    drukuj_wszystkie->hide();
    drukuj_wybrane->hide();
    DrukKopia->hide();
    util::LoadPrinterControls(kRodzajDokumentu, drukarka, kopi, nullptr, podglad);
    // A stored index outside the two model entries is pulled into range: 5 becomes 1 and -1
    // becomes 0.
    model->setCurrentIndex(std::clamp(ust.readInteger("Drukarka/vardum.jxt", "Model", 0), 0, 1));
  }
  Edit1->setFocus();
}

void Tdok_wyd::done(int r) {
  // Each mode stores only the choices it shows: the other mode's controls
  // hold values set for this showing, not the operator's.
  platform::SettingsStore ust;
  ust.writeBool("vardum.jxt", "DrukujPomijajSkladowe", PomSkladowe->isChecked());
  if (jaki_wydruk == 1)
    ust.writeBool("vardum.jxt", "DrukujKopieZam", DrukKopia->isChecked());
  else
    ust.writeBool("vardum.jxt", "DrukujFiskalnyDW", DrukFisk->isChecked());
  // A plain rejection such as Escape gives QDialog::Rejected, which becomes the cancel code 2, so
  // callers see a single cancel value.
  QDialog::done(r == QDialog::Rejected ? kWynikAnuluj : r);
}

// Copies the controls after the dialog closes, whatever the result, so callers must check `wynik`
// before using the other fields. In this mode the printer list holds the copy printer.
WyborZamowienia OknoZamowieniaKuchnia::pokaz(bool saNoweDoDruku, bool saZaznaczone) {
  Tdok_wyd okno(FRodzic);
  okno.jaki_wydruk = 1;
  okno.sa_nowe = saNoweDoDruku;
  okno.sa_wybrane = saZaznaczone;
  WyborZamowienia w;
  w.wynik = okno.exec();
  w.uwagi = okno.Edit1->text().toStdString();
  w.pomijajSkladowe = okno.PomSkladowe->isChecked();
  w.kopia = okno.DrukKopia->isChecked();
  w.drukarkaKopii = okno.drukarka->currentText().toStdString();
  return w;
}

}  // namespace vardum::sales
