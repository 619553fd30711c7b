#pragma once

// The small dialogs of the bill's row operations: the quantity dialog
// `Tilosc_zmiana`, the reason dialog `Tprzycz_zmiany`, the number dialog
// `Tedycja_ceny` and the split dialog `Tpodz_poz`. Each is created for one
// use; the adapters at the end give the sales logic its interfaces.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <array>

#include "sales/basket_entry.h"
#include "sales/dialogs.h"
#include "session/dialogs.h"
#include "widgets/keyboard_frame.h"
#include "widgets/time_out.h"

namespace vardum::sales {

// Borderless touch dialog with a painted background and a time-out.
class OknoDotykowe : public QDialog {
  Q_OBJECT
 public:
  OknoDotykowe(QSize rozmiar, QColor kolor, QWidget* rodzic);
  widgets::TTimeOut* TimeOut1;

 protected:
  void showEvent(QShowEvent* e) override;
};

// Numeric edits: only Backspace, digits, the decimal separator (and "-"
// when allowed) get through; yellow while focused.
void ustawPoleLiczbowe(QLineEdit* pole, bool minus);

class Tilosc_zmiana : public OknoDotykowe {
  Q_OBJECT
 public:
  Tilosc_zmiana(session::Dialogs& dialogi, QWidget* rodzic = nullptr);

  bool focus_na_opis = false;
  // Fills the controls from `d`, shows the dialog; on OK (checks passed)
  // writes the texts back.
  bool wykonaj(DaneZmiany& d);

  QLabel* towar;
  QLineEdit* stara_ilosc;
  QLineEdit* nowa_ilosc;
  QLabel* nowa_ilosc_label;
  QLineEdit* stara_cena;
  QLineEdit* nowa_cena;
  QLabel* nowa_cena_label;
  QLabel* stara_cena_label;
  QPlainTextEdit* wyd_opis;
  widgets::Tklawiat* klawiat1;
  QToolButton* Image2;  // OK
  QToolButton* Image1;  // cancel

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void ok();
  session::Dialogs& FDialogi;
  DaneZmiany FDane;
};

class Tprzycz_zmiany : public OknoDotykowe {
  Q_OBJECT
 public:
  explicit Tprzycz_zmiany(QWidget* rodzic = nullptr);
  QPlainTextEdit* Memo1;
  std::array<QToolButton*, 4> Panele{};  // Panel1 … Panel4
  QToolButton* OK;
  QToolButton* Anuluj;

 protected:
  void showEvent(QShowEvent* e) override;
};

class Tedycja_ceny : public OknoDotykowe {
  Q_OBJECT
 public:
  explicit Tedycja_ceny(QWidget* rodzic = nullptr);
  bool pozwalaj_zero = false;
  QLabel* towar;
  QLineEdit* Edit1;
  QToolButton* karnet_rozlicz;  // OK
  QToolButton* Anuluj;
  // Presses a keypad key ("0" … "9", ",", "<" backspace, "C" clear).
  void klawisz(const QString& k);

 protected:
  void done(int r) override;
};

class Tpodz_poz : public OknoDotykowe {
  Q_OBJECT
 public:
  Tpodz_poz(session::Dialogs& dialogi, QWidget* rodzic = nullptr);
  int max_ilosc = 0;
  long double towar_ile = 0;
  int podziel_ile = 1;
  void ustaw(const std::string& nazwa, long double ilosc);

  QLabel* nazwa;
  QLabel* ilosc;
  QLabel* czesc;
  QToolButton* plus;
  QToolButton* minus;
  QToolButton* wydziel;
  QToolButton* podziel;
  QToolButton* zamknij;

 private:
  void koniec(int wynik);
  session::Dialogs& FDialogi;
};

// Adapters for the sales logic (dialogs created for one use).
class OknoIlosci : public IloscZmiana {
 public:
  OknoIlosci(session::Dialogs& d, QWidget* rodzic) : FDialogi(d), FRodzic(rodzic) {}
  bool pokaz(DaneZmiany& d) override;

 private:
  session::Dialogs& FDialogi;
  QWidget* FRodzic;
};
class OknoPrzyczyny : public PrzyczynaZmiany {
 public:
  explicit OknoPrzyczyny(QWidget* rodzic) : FRodzic(rodzic) {}
  std::optional<std::string> pytaj() override;

 private:
  QWidget* FRodzic;
};
class OknoCeny : public EdycjaCeny {
 public:
  explicit OknoCeny(QWidget* rodzic) : FRodzic(rodzic) {}
  std::optional<std::string> pokaz(const std::string& nazwa, const std::string& tekst,
                                   bool pozwalaj_zero) override;

 private:
  QWidget* FRodzic;
};
class OknoPodzialu : public PodzialPozycji {
 public:
  OknoPodzialu(session::Dialogs& d, QWidget* rodzic) : FDialogi(d), FRodzic(rodzic) {}
  WyborPodzialu pokaz(const std::string& nazwa, long double towar_ile) override;

 private:
  session::Dialogs& FDialogi;
  QWidget* FRodzic;
};

}  // namespace vardum::sales
