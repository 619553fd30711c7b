#pragma once

// `Tust_sto`: the names of the 49 table buttons (fields `o1` … `o49`), kept
// in the layout file of the data folder. Clearing the name of a table that
// has basket rows is refused, when the field is left and again at OK.

#include <QDialog>
#include <QLineEdit>

#include <array>
#include <string>

#include "settings/baza.h"
#include "settings/uklad.h"

namespace vardum::session {
class Dialogs;
}

namespace vardum::settings {

inline constexpr const char* kStolikOtwarty = "Na stoliku znajdują się nieopłacone pozycje!";

class Tust_sto : public QDialog {
  Q_OBJECT
 public:
  Tust_sto(std::string plik, IBazaUstawien& baza, session::Dialogs& dialogi, QWidget* rodzic = nullptr);

  QLineEdit* pole(int n) const { return FPola[static_cast<std::size_t>(n - 1)]; }

  // Leaving field n: false when its clearing was refused (the previous text
  // is back).
  bool opuscPole(int n);
  // OK: checks the cleared tables again and writes; false keeps the window open.
  bool zatwierdz();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool odmowa(int n, const std::string& poprzednia);

  std::string FPlik;
  IBazaUstawien& FBaza;
  session::Dialogs& FDialogi;
  Uklad FUklad;
  std::array<QLineEdit*, kPol> FPola{};
  std::array<std::string, kPol> poprzednia;
};

}  // namespace vardum::settings
