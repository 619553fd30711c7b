#pragma once

// Choosing a guest for an issue document (`Tdok_wyd`'s guest button): the
// guest choice, the guest basket check, the visual identification and the
// guest's note, in that order; any step may stop the choice.
//
// The windows come in through OknaGosci (guests/ui implements it on the
// screen; tests script it):
//   guests::OknaGosciQt okna(dm, dialogi, rodzic);
//   if (auto g = guests::wybierzGosciaDokumentu(dm, okna, dialogi)) { note = g->opis; id = g->id; }

#include "db/connection.h"
#include "session/dialogs.h"

#include <QString>

#include <optional>

namespace vardum::guests {

// The guest and pool windows, each shown modally.
class OknaGosci {
 public:
  virtual ~OknaGosci() = default;
  // `Twybor_kuracjusza`: the chosen guest's id, nothing on Cancel.
  virtual std::optional<int> wybierzKuracjusza() = 0;
  // `Tiden_wiz` for the guest: true when the operator confirmed the person.
  virtual bool identyfikuj(int idKuracjusza) = 0;
  // `Twybor_basen`: the chosen pool entry's id, nothing on Cancel.
  virtual std::optional<int> wybierzBasen() = 0;
};

struct GoscDokumentu {
  int id = -1;   // -1: the guest vanished after the checks; the document names nobody
  QString opis;  // IMIE + " " + NAZWISKO + " [" + room + "]"
};

// The guest of an issue document, or nothing when a step stopped the choice
// (its message, if any, was shown through `dialogi`).
std::optional<GoscDokumentu> wybierzGosciaDokumentu(db::TDM1& dm, OknaGosci& okna, session::Dialogs& dialogi);

}  // namespace vardum::guests
