#pragma once

// The guest and pool windows on the screen, as guests::OknaGosci.

#include <QWidget>

#include "db/connection.h"
#include "guests/guest_choice.h"
#include "session/dialogs.h"

namespace vardum::guests {

class OknaGosciQt : public OknaGosci {
 public:
  OknaGosciQt(db::TDM1& dm, session::Dialogs& dialogi, QWidget* rodzic)
      : FDm(dm), FDialogi(dialogi), FRodzic(rodzic) {}
  std::optional<int> wybierzKuracjusza() override;
  bool identyfikuj(int idKuracjusza) override;
  std::optional<int> wybierzBasen() override;

 private:
  db::TDM1& FDm;
  session::Dialogs& FDialogi;
  QWidget* FRodzic;
};

}  // namespace vardum::guests
