#pragma once

// The deposit dialog of a bill row `Tkaucje_ed` and the deposit return
// window `Tkaucje_zw` ("ZWROT OPAKOWAŃ").

#include "sales/deposit_return.h"
#include "sales/ui/bill_row_dialogs.h"

#include <QLabel>
#include <QToolButton>

#include <array>
#include <vector>

namespace vardum::sales {

class Tkaucje_ed : public OknoDotykowe {
  Q_OBJECT
 public:
  Tkaucje_ed(const QString& nazwa, KaucjaWiersza l, QWidget* rodzic = nullptr);
  const KaucjaWiersza& liczniki() const { return FL; }
  bool zmieniono() const { return FL.ile_wydanie != FStare.ile_wydanie || FL.ile_zwrot != FStare.ile_zwrot; }

  QLabel* towar;
  QLabel* wydanie;
  QLabel* zwrot;
  QToolButton* wyd_minus;
  QToolButton* wyd_plus;
  QToolButton* zw_minus;
  QToolButton* zw_plus;
  QToolButton* zatwierdz;
  QToolButton* anuluj;

 private:
  void pokazLiczniki();
  KaucjaWiersza FL;
  KaucjaWiersza FStare;
};

// The return window: up to three deposit kinds with their counts.
class Tkaucje_zw : public OknoDotykowe {
  Q_OBJECT
 public:
  Tkaucje_zw(std::vector<DefinicjaKaucji> definicje, TZwrotKaucji& zwrot, Autoryzacja& autoryzacja,
             QWidget* rodzic = nullptr);

  long double suma_kaucji = 0;
  std::vector<ZwrotKaucji>& sloty() { return FSloty; }
  // A slot's minus (-1) or plus (+1) key.
  void zmien(std::size_t slot, int krok);
  void ok();

  struct Slot {
    QLabel* nazwa;
    QLabel* ile;
    QLabel* cena;
    QToolButton* minus;
    QToolButton* plus;
  };
  std::array<Slot, 3> slot{};
  QLabel* razem_ile;
  QLabel* razem_wartosc;
  QToolButton* zatwierdz;
  QToolButton* anuluj;

 private:
  std::vector<ZwrotKaucji> FSloty;
  TZwrotKaucji& FZwrot;
  Autoryzacja& FAutoryzacja;
};

}  // namespace vardum::sales
