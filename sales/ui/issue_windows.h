#pragma once

// The issue note dialog `Twz_` ("Wystaw WZ:") and the adapters that give
// the issue note and issue document operations their windows and printers.

#include "sales/issue_documents.h"
#include "sales/ui/bill_row_dialogs.h"
#include "sales/ui/issue_document_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace vardum::sales {

struct KontekstSprzedazy;

class Twz_ : public OknoDotykowe {
  Q_OBJECT
 public:
  explicit Twz_(int firma, QWidget* rodzic = nullptr);
  QLabel* Label1;
  QLabel* Label2;
  QLineEdit* Edit1;
  widgets::Tklawiat* klawiat1;
  QCheckBox* potw;
  QToolButton* bitbtn1;
  QToolButton* Image1;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  int FFirma;
};

class OknoWzQt : public OknoWz {
 public:
  OknoWzQt(int firma, QWidget* rodzic) : FFirma(firma), FRodzic(rodzic) {}
  std::optional<WyborWz> pokaz() override;

 private:
  int FFirma;
  QWidget* FRodzic;
};

// `Tdok_wyd` in issue-document mode; its guest button uses `wybierzGoscia`
// when given.
class OknoDwQt : public OknoDw {
 public:
  OknoDwQt(int firma, QWidget* rodzic) : FFirma(firma), FRodzic(rodzic) {}
  std::function<std::optional<std::pair<int, QString>>()> wybierzGoscia;
  std::optional<WyborDw> pokaz() override;

 private:
  int FFirma;
  QWidget* FRodzic;
};

// The station's printers for the issue document: the table issue layouts
// (sheet or narrow strip) through the print scheduler, with the preview on
// request; the fiscal confirmation through the fiscal library.
class DrukDwStacji : public DrukDw {
 public:
  DrukDwStacji(KontekstSprzedazy& k, QWidget* rodzic) : FK(k), FRodzic(rodzic) {}
  void standardowy(const util::TWydruk& w, int model, const std::vector<int>& wiersze) override;
  bool fiskalny(const db::Potwierdzenie& p) override;

 private:
  KontekstSprzedazy& FK;
  QWidget* FRodzic;
};

}  // namespace vardum::sales
