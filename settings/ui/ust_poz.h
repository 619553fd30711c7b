#pragma once

// `Tust_poz`: the captions (`o1` … `o49`) and group letters (`s1` … `s49`)
// of the 49 category buttons, kept in the layout file of the data folder.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include <array>
#include <string>

#include "settings/ui/pola.h"
#include "settings/uklad.h"

namespace vardum::session {
class Dialogs;
}

namespace vardum::settings {

class Tust_poz : public QDialog {
  Q_OBJECT
 public:
  Tust_poz(std::string plik, session::Dialogs& dialogi, QWidget* rodzic = nullptr);

  QLineEdit* nazwa(int n) const { return FNazwy[static_cast<std::size_t>(n - 1)]; }
  QComboBox* litera(int n) const { return FLitery[static_cast<std::size_t>(n - 1)]; }

  // OK: writes what changed; false (message shown) keeps the window open.
  bool zatwierdz();

 private:
  std::string FPlik;
  session::Dialogs& FDialogi;
  Uklad FUklad;
  std::array<QLineEdit*, kPol> FNazwy{};
  std::array<QComboBox*, kPol> FLitery{};
  Pola FPola;
};

}  // namespace vardum::settings
