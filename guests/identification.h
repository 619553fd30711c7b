#pragma once

// What the visual identification (`Tiden_wiz`) shows of a guest: the name,
// the room with the building's short name, and the photograph.

#include "db/transaction.h"

#include <QByteArray>
#include <QString>

namespace vardum::guests {

struct DaneIdentyfikacji {
  QString nazwisko;    // `nz`
  QString pokoj;       // `pok`: room, + " [" + building + "]" when it has a short name
  QByteArray zdjecie;  // JPEG bytes of `ZDJECIE`; empty when there is none
};

// Empty labels and no photograph for a guest id that does not exist.
DaneIdentyfikacji czytajIdentyfikacje(db::Transaction& tr, int idKuracjusza);

}  // namespace vardum::guests
