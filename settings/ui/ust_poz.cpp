/*
 * Edits the captions and group letters of kPol category buttons, seven to a row. The constructor
 * reads the Uklad from the file, binds each caption edit and letter list through Pola under
 * "NazwaN" and "jxtN", and shows the stored values through those bindings. On OK, zatwierdz builds
 * a new Uklad from the fields and writes it with zapiszUklad, which receives both the old and the
 * new layout.
 */
#include "settings/ui/ust_poz.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "session/dialogs.h"

namespace vardum::settings {

Tust_poz::Tust_poz(std::string plik, session::Dialogs& dialogi, QWidget* rodzic)
    : QDialog(rodzic), FPlik(std::move(plik)), FDialogi(dialogi), FUklad(wczytajUklad(FPlik)) {
  setObjectName("Tust_poz");
  setWindowTitle(QStringLiteral("KATEGORIE"));
  auto* siatka = new QGridLayout(this);
  for (int n = 1; n <= kPol; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    auto* komorka = new QWidget(this);
    auto* uklad = new QVBoxLayout(komorka);
    uklad->setContentsMargins(2, 2, 2, 2);
    auto* e = new QLineEdit(komorka);
    e->setObjectName(QStringLiteral("o%1").arg(n));
    e->setPlaceholderText(QString::number(n));
    zoltyPrzyFokusie(e);
    auto* s = new QComboBox(komorka);
    s->setObjectName(QStringLiteral("s%1").arg(n));
    // The letters come from literyGrup. A stored letter outside that list is added in red by
    // poleListy.
    for (const auto& l : literyGrup()) dodajPozycje(s, QString::fromStdString(l), l);
    zoltyPrzyFokusie(s);
    uklad->addWidget(e);
    uklad->addWidget(s);
    FNazwy[i] = e;
    FLitery[i] = s;
    const std::string k = std::to_string(n);
    FPola["Nazwa" + k] = poleTekstu(e);
    FPola["jxt" + k] = poleListy(s);
    // Setting through the Pole records the value shown, so an untouched caption comes back exactly
    // as stored, untrimmed.
    FPola["Nazwa" + k].ustaw(FUklad.nazwy[i]);
    FPola["jxt" + k].ustaw(FUklad.litery[i]);
    // Example: n = 9 goes to row 1, column 1.
    siatka->addWidget(komorka, (n - 1) / 7, (n - 1) % 7);
  }
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName("ok");
  auto* anuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  anuluj->setObjectName("anuluj");
  siatka->addWidget(ok, 7, 5);
  siatka->addWidget(anuluj, 7, 6);
  connect(ok, &QPushButton::clicked, this, [this] {
    if (zatwierdz()) accept();
  });
  connect(anuluj, &QPushButton::clicked, this, &QDialog::reject);
}

bool Tust_poz::zatwierdz() {
  // Starts from a copy of FUklad, so parts of the layout not edited here keep their values.
  Uklad nowy = FUklad;
  for (int n = 1; n <= kPol; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    const std::string k = std::to_string(n);
    nowy.nazwy[i] = FPola.at("Nazwa" + k).daj();
    nowy.litery[i] = FPola.at("jxt" + k).daj();
  }
  // On failure FUklad is kept, so a retry compares against the same old layout.
  if (!zapiszUklad(FPlik, FUklad, nowy)) {
    FDialogi.komunikat(QString::fromStdString(bladZapisuUkladu(FPlik)));
    return false;
  }
  FUklad = nowy;
  return true;
}

}  // namespace vardum::settings
