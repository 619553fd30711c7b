/*
 * Fills the settlement print job from the station settings and the operator, covering exactly one
 * day.
 */
#include "app/settlement_print.h"

#include <QString>

namespace vardum::app {

util::TWydruk wydrukRozliczenia(const session::StationSettings& s, const session::R_oper& op, QDate dzien,
                                const std::string& podpis) {
  util::TWydruk td;
  td.id_tabeli = op.id;
  // The printer name is trimmed of surrounding spaces.
  td.drukarka = QString::fromStdString(s.drukarkaRozliczenie).trimmed().toStdString();
  td.kopi = s.drukarkaRozliczenieKopii;
  td.podglad = s.drukarkaRozliczeniePodglad;
  td.podpis_wydruku = podpis;
  td.tlo = op.nazwisko.toStdString();
  td.pytanie = s.wymuszonaSeria();
  // An empty forced series falls back to the operator's prefix.
  if (td.pytanie.empty()) td.pytanie = op.fk_prefix.toStdString();
  td.tytul = s.idSprzedazy();
  td.duplex = false;
  // dt1 and dt2 are both midnight of `dzien`, so the period covers that single day.
  td.dt1 = QDateTime(dzien, QTime(0, 0));
  td.dt2 = td.dt1;
  return td;
}

}  // namespace vardum::app
