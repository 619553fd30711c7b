#pragma once

// The station's lines at the top of every crash report. They are prepared
// while the program runs (a crashed process neither reads settings nor asks
// the database): the connection state is the last one known, never tested
// in the crash, and the database password is never part of them.

#include <QString>
#include <QStringList>

#include <optional>

namespace vardum::support {

struct DaneDiagnostyczne {
  QString firma;
  QString baza;  // the database name the connection uses (no credentials)
  QString opisKomputera;
  QString operatorNazwisko;
  QString operatorRejestr;               // the operator's fk_prefix
  bool polaczenie = true;                // the last known state of the connection
  QString bladPolaczenia;                // set when testing the connection raised this text
  std::optional<QString> stacjaRejestr;  // `EdycjaFaktury`/`WymusPrefix`; none on a settings error
};

// "Firma=", "Baza=", "Opis komputera=", "Operator=", "Operator rejestr=",
// "Stacja rejestr=" in this order.
QStringList linieDiagnostyczne(const DaneDiagnostyczne& d);

// Installs the crash report (reports in the user's state folder) and
// publishes the lines; call `opublikuj` again after every change.
void wlaczRaportyAwarii(const DaneDiagnostyczne& d);
void opublikuj(const DaneDiagnostyczne& d);

}  // namespace vardum::support
