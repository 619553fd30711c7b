#pragma once

// The windows the settlement needs, for the bill window to hand to
// TRozliczenie: the change window `Treszta`, the card payment window
// (terminals/ui/plat_karta.h) and the tax number dialog `Tnip_ed`.

#include "sales/change.h"
#include "sales/settlement.h"
#include "terminals/ustawienia.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vardum::sales {

// `Treszta` ("Wydanie reszty ..."): shows, stores nothing.
class Treszta : public QDialog {
  Q_OBJECT
 public:
  Treszta(const std::string& katalog, long double kwota, QWidget* parent = nullptr);
  TReszta& model() { return FModel; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void pokaz();
  void klawisz(const QString& znak);
  void fokus();

  TReszta FModel;
  std::array<SzybkiKlawisz, 3> FSzybkie;
  QTimer FTimeOut;
  QLineEdit* zo_zaplaty;
  QLineEdit* gotowka;
  QLabel* reszta1;
  QListWidget* podpowiedz;
};

// `reszta_gotowki`(directory, amount).
void reszta_gotowki(const std::string& katalog, long double kwota, QWidget* parent = nullptr);

class OknoResztyQt : public OknoReszty {
 public:
  explicit OknoResztyQt(std::string katalog, QWidget* parent = nullptr)
      : FKatalog(std::move(katalog)), FParent(parent) {}
  void pokaz(long double kwota) override { reszta_gotowki(FKatalog, kwota, FParent); }

 private:
  std::string FKatalog;
  QWidget* FParent;
};

// The card payment window for the settlement.
class OknoPlatnosciKartaQt : public OknoPlatnosciKarta {
 public:
  OknoPlatnosciKartaQt(db::TDM1& dm, terminals::TUstawienia& ustawienia, session::Dialogs& dialogi,
                       QWidget* parent = nullptr)
      : FDm(dm), FUstawienia(ustawienia), FDialogi(dialogi), FParent(parent) {}
  std::optional<PodzialPlatnosci> pokaz(const session::R_oper& op, char typ, int id,
                                        PodzialPlatnosci podzial) override;

 private:
  db::TDM1& FDm;
  terminals::TUstawienia& FUstawienia;
  session::Dialogs& FDialogi;
  QWidget* FParent;
};

// `Tnip_ed`: the tax number for the receipt. On OK `tekst()` is the number
// (possibly empty) and `OstatniNIP` keeps it.
class Tnip_ed : public QDialog {
  Q_OBJECT
 public:
  explicit Tnip_ed(const QString& nip, QWidget* parent = nullptr);
  QString tekst() const;

 private:
  void zapisz();
  QLineEdit* FEdit;
  QLabel* FBlad;
};

}  // namespace vardum::sales
