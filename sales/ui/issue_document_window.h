#pragma once

// The issue document dialog `Tdok_wyd`. Kitchen-order mode (`jaki_wydruk`
// 1): the order tickets of new, all or marked rows, the note, "pomijaj
// składowe posiłków" and the copy printer. Issue-document mode (0): the
// printer, layout and fiscal choices; its guest button is handed to
// `wybierzGoscia` (the guest windows come with the guests subsystem).
//
// Modal results: 1 print / print new rows, 12 all rows, 6 marked rows,
// 2 cancel.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <functional>

#include "sales/bill.h"
#include "sales/ui/bill_row_dialogs.h"

namespace vardum::sales {

inline constexpr int kWynikDrukuj = 1;
inline constexpr int kWynikAnuluj = 2;
inline constexpr int kWynikWybrane = 6;
inline constexpr int kWynikWszystkie = 12;

class Tdok_wyd : public OknoDotykowe {
  Q_OBJECT
 public:
  explicit Tdok_wyd(QWidget* rodzic = nullptr);

  int jaki_wydruk = 0;
  int id_kuracjusza = -1;
  bool sa_nowe = false;
  bool sa_wybrane = false;
  int firma = 1;  // the station's company (fiscal printer kind key)
  // Guest choice of the issue-document mode: the guest id and the note
  // text, or nothing.
  std::function<std::optional<std::pair<int, QString>>()> wybierzGoscia;

  QLabel* Label1;
  QLabel* Label2;
  QLineEdit* Edit1;
  widgets::Tklawiat* klawiat1;
  QToolButton* drukuj;
  QToolButton* pokoj;
  QToolButton* drukuj_nowe;
  QToolButton* drukuj_wszystkie;
  QToolButton* drukuj_wybrane;
  QToolButton* Image2;
  QComboBox* drukarka;
  QLabel* Label29;
  QSpinBox* kopi;
  QCheckBox* podglad;
  QLabel* Label3;
  QComboBox* model;
  QRadioButton* DrukStand;
  QRadioButton* DrukFisk;
  QCheckBox* DrukKopia;
  QCheckBox* PomSkladowe;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void zakoncz(int wynik, const char* rodzaj);
};

// The kitchen-order mode for the bill.
class OknoZamowieniaKuchnia : public OknoZamowienia {
 public:
  explicit OknoZamowieniaKuchnia(QWidget* rodzic) : FRodzic(rodzic) {}
  WyborZamowienia pokaz(bool saNoweDoDruku, bool saZaznaczone) override;

 private:
  QWidget* FRodzic;
};

}  // namespace vardum::sales
