#pragma once

// `Tust`, the modal window "USTAWIENIA JXT": the station's settings on the
// pages "Podstawowe", "Dodatkowe" and "Urządzenie fiskalizujące", and the
// table-name and category editors. The rules are TUstawieniaStacji's; the
// window binds its controls to the keys of settings/klucze.h.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <string>
#include <vector>

#include "settings/ui/pola.h"
#include "settings/ustawienia.h"

namespace vardum::settings {

class Tust : public QDialog {
  Q_OBJECT
 public:
  using Lista = std::function<std::vector<std::string>()>;
  // `plikUkladu`: the layout file of the data folder; `porty` and
  // `drukarki` give the system's serial ports and printer names, asked
  // each time the window is loaded.
  Tust(TUstawieniaStacji& ustawienia, IBazaUstawien& baza, session::Dialogs& dialogi, std::string plikUkladu,
       Lista porty, Lista drukarki, QWidget* rodzic = nullptr);

  // Loads every control (the window's show).
  void wczytaj();
  // OK picture: false when the data were refused or could not be written.
  bool zatwierdz();
  // The company chosen in `dffirmy` (by list index).
  void zmienFirme(int indeks);
  // The terminal protocol chosen (by list index).
  void zmienProtokol(int indeks);
  // "Odczytaj stawki z drukarki fiskalnej".
  void odczytajStawki();
  int firmadf = 1;

  QTabWidget* strony;
  QLineEdit *komp_nazwa, *bar, *nkwb, *dzwoniki, *rs, *drukarka_rozl_kopii;
  QComboBox *uslugi, *towary, *prefixfv, *drukarka_rozl, *margines;
  QCheckBox *drukarka_rozl_podglad, *blok_par, *blok_sta, *pikkddk, *basen, *npor, *rozl_stol, *fpnk;
  QLineEdit *przycz1, *przycz2, *przycz3, *przycz4, *tp_IP, *tp_port, *tp_dane;
  QComboBox *com_rfid, *rfid_com_szybkosc, *tp_protokol;
  QCheckBox *pkdnk, *wydr_kuch;
  QComboBox *dffirmy, *dfRodz, *dfInterfejs, *dfSzybkosc;
  QCheckBox *okntk, *dpgnp;
  QLineEdit *dfEthIP, *dfEthPort;
  QLabel* dfEthIPLabel;
  std::vector<QLineEdit*> sv;  // sv_n, sv_z, sv_0, sv_3, sv_5, sv_7, sv_8, sv_22, sv_23, sv_nn
  QPushButton *ok, *anuluj, *stoliki, *kategorie, *odczytaj;

 private:
  void budujPodstawowe(QWidget* s);
  void budujDodatkowe(QWidget* s);
  void budujFiskalna(QWidget* s);
  void widocznosc();
  Wartosci stacjaZEkranu() const;
  void wczytajDrukarke(int firma);

  TUstawieniaStacji& FUst;
  IBazaUstawien& FBaza;
  session::Dialogs& FDialogi;
  std::string FPlikUkladu;
  Lista FListaPortow;
  Lista FListaDrukarek;
  std::vector<std::string> FPorty;
  Pola FPolaStacji;
  Pola FPolaDrukarki;
  QString FProtokol;  // the protocol selected when the list got the focus
  bool FTowarZmieniony = false;
};

}  // namespace vardum::settings
