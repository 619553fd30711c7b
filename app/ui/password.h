#pragma once

// Log-in window Tpassword: password field with the on-screen keyboard, or a
// card held to the serial card reader. Also the remote-access password
// window Tpassword_zdalny.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "app/session_names.h"
#include "app/ui/widget_names.h"
#include "platform/card_reader.h"
#include "session/login.h"
#include "widgets/keyboard_frame.h"

namespace vardum::app {

// Where the log-in window finds the card reader.
struct CzytnikRFID {
  QString port;         // `PortSzeregowyCzytnikaRFID`, trimmed; empty: no reader
  int predkosc = 9600;  // `PredkoscPortuCzytnikaRFID`
};

class Tpassword : public QDialog {
  Q_OBJECT
 public:
  Tpassword(int cel, OperatorStore& baza, Dialogs& dialogi, QString stacja, CzytnikRFID czytnik,
            QWidget* rodzic = nullptr);
  ~Tpassword() override;

  // Shows the window modally and returns the operator (id −1 on cancel).
  R_oper wykonaj();

  // A card code delivered by the card reader: logs in with "*" + code.
  void kartaCzytnika(const QString& kod);

  QWidget* panelG;
  QLineEdit* haslo1;
  QLabel* Label1;
  Tklawiat* klawiat1;
  QToolButton* Image1;
  QToolButton* Image2;

  // True while any log-in window is open (the remote-support short-cut
  // waits for it to close).
  static bool otwarte() { return s_otwarte > 0; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void ok();
  void zaloguj(const QString& pole);

  int FCel;
  OperatorStore& FBaza;
  Dialogs& FDialogi;
  QString FStacja;
  CzytnikRFID FCzytnik;
  platform::CardReader FCzytnikKart;
  bool FLogowanie = false;  // a log-in query is running
  R_oper FWynik;
  static int s_otwarte;
};

// LoginPrompt on screen.
class OknoLogowania : public LoginPrompt {
 public:
  OknoLogowania(OperatorStore& baza, Dialogs& dialogi, QString stacja, std::function<CzytnikRFID()> czytnik)
      : FBaza(baza), FDialogi(dialogi), FStacja(std::move(stacja)), FCzytnik(std::move(czytnik)) {}
  R_oper zaloguj(int cel) override;
  void ustawStacje(const QString& s) { FStacja = s; }

 private:
  OperatorStore& FBaza;
  Dialogs& FDialogi;
  QString FStacja;
  std::function<CzytnikRFID()> FCzytnik;
};

// "Hasło dostępu zdalnego": nothing opens it yet.
class Tpassword_zdalny : public QDialog {
  Q_OBJECT
 public:
  explicit Tpassword_zdalny(QWidget* rodzic = nullptr);
  QLineEdit* haslo;
};

}  // namespace vardum::app
