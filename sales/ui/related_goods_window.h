#pragma once

// The related goods window `Tus_powiazane` (switching single goods of a
// service off and on, after the authorising log-in) and the option window
// `Tus_pow_opcj` (the goods of one option group the waiter picks when a
// service is added to a basket).

#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

#include <vector>

#include "db/related_goods.h"
#include "sales/product_list.h"
#include "sales/ui/bill_row_dialogs.h"
#include "sales/ui/sales_context.h"

namespace vardum::sales {

class Tus_powiazane : public OknoDotykowe {
  Q_OBJECT
 public:
  Tus_powiazane(KontekstSprzedazy& k, QWidget* rodzic = nullptr);

  int uslugi_powiazane_id = 0;
  bool byly_zmiany = false;
  QLabel* naglowek;
  QLabel* nazwa;
  QLabel* suma;
  QTableWidget* siatka;
  QToolButton* zamknij;

  void odswiez();
  // A touch on the picture column of row `wiersz` (0-based).
  void przelacz(int wiersz);
  const std::vector<PowiazanyTowar>& towary() const { return FTowary; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  KontekstSprzedazy& FK;
  std::vector<PowiazanyTowar> FTowary;
};

class Tus_pow_opcj : public OknoDotykowe {
  Q_OBJECT
 public:
  Tus_pow_opcj(KontekstSprzedazy& k, QWidget* rodzic = nullptr);

  int id_uslugi = 0;
  char grupa = 'O';
  std::vector<int> lista_id;
  QLabel* naglowek;
  QLabel* nazwa;
  QTableWidget* siatka;
  QToolButton* ok;

  // Reads the group's goods (after `id_uslugi` and `grupa` are set).
  void wczytaj();
  // A touch on column 0 of row `wiersz` (0-based, header excluded).
  void przelacz(int wiersz);
  bool wybrany(int wiersz) const;
  // OK: collects the chosen ids; stays open with the message when a choice
  // is required. Only OK accepts the window.
  void zatwierdz();

 private:
  KontekstSprzedazy& FK;
};

// The option window as the basket entry asks for it.
class OpcjePowiazanychOkno : public db::OpcjePowiazanych {
 public:
  OpcjePowiazanychOkno(KontekstSprzedazy& k, QWidget* rodzic) : FK(k), FRodzic(rodzic) {}
  std::optional<std::vector<int>> wybierz(int id_uslugi, char grupa, const std::string& nazwa) override;

 private:
  KontekstSprzedazy& FK;
  QWidget* FRodzic;
};

}  // namespace vardum::sales
