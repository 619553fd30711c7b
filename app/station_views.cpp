/*
 * Copies the one StationSettings object and the category file into three narrower views: the main
 * window's StanStacji, the sales windows' SalesView and the database operations' StationContext.
 * Each function copies fields one by one, with no shared state. The two views that carry group
 * letters convert them differently: StanStacji keeps a QChar, while SalesView keeps a single byte.
 */
#include "app/station_views.h"

namespace vardum::app {

StanStacji stanStacji(const StationSettings& c, const Categories& kategorie, const std::string& serwerSkrot) {
  auto q = [](const std::string& s) { return QString::fromStdString(s); };
  StanStacji s;
  s.firma = c.firma;
  s.magazynTowarow = c.magazynTowarow;
  s.magazynUslug = c.magazynUslug;
  s.numerStanowiska = c.numerStanowiska;
  s.bar = q(c.bar);
  s.blokowanieWystawianiaParagonow = c.blokowanieWystawianiaParagonow;
  s.blokowanieStacjiKlienckiej = c.blokowanieStacjiKlienckiej;
  s.sprawdzanieRozliczeniaStolikow = c.sprawdzanieRozliczeniaStolikow;
  s.tabletWydruk = c.tabletWydruk;
  s.drukarkaRozliczenie = q(c.drukarkaRozliczenie);
  s.drukarkaRozliczenieKopii = c.drukarkaRozliczenieKopii;
  s.drukarkaRozliczeniePodglad = c.drukarkaRozliczeniePodglad;
  s.margines = q(c.margines);
  // The forced prefix is trimmed and cut to two characters, so " ABC" becomes "AB".
  s.wymusPrefix = q(c.wymusPrefix).trimmed().left(2);
  s.idStacji = q(c.idStacji);
  s.serwerSkrot = q(serwerSkrot);
  for (std::size_t i = 0; i < kategorie.size(); ++i) {
    s.nazwy[i] = q(kategorie[i].nazwa);
    const QString litera = q(kategorie[i].litera);
    // An empty letter becomes QChar(), that is 0; otherwise the first character of the text is
    // used.
    s.litery[i] = litera.isEmpty() ? QChar() : litera.at(0);
  }
  return s;
}

sales::SalesView konfiguracjaSprzedazy(const StationSettings& c, const Categories& kategorie) {
  sales::SalesView s;
  s.firma = c.firma;
  s.magazynTowarow = c.magazynTowarow;
  s.magazynUslug = c.magazynUslug;
  s.numerStanowiska = c.numerStanowiska;
  s.bar = c.bar;
  s.idStacji = c.idStacji;
  s.wymusPrefix = c.wymusPrefix;
  for (std::size_t i = 0; i < kategorie.size(); ++i) {
    // Group letters are ASCII; anything else leaves the button without a group.
    const std::string& l = kategorie[i].litera;
    // Only a one-byte letter is kept. A multi-byte UTF-8 letter or an empty one gives 0.
    s.litery[i] = l.size() == 1 ? l[0] : 0;
  }
  // roomsService is widened to long double for the sales view.
  s.roomsService = static_cast<long double>(c.roomsService);
  s.pokazujKelnerow = c.pokazujKelnerowPrzyStolikach;
  s.przenoszenieNaBasen = c.przenoszenieNaBasen;
  return s;
}

db::StationContext kontekstStacji(const StationSettings& c, const R_oper& op) {
  db::StationContext k;
  k.firma = c.firma;
  k.magazynTowarow = c.magazynTowarow;
  // With nobody logged in, the operator id is -1, whatever op.id holds.
  k.idOperatora = op.zalogowany() ? op.id : -1;
  k.wymusPrefix = c.wymusPrefix;
  return k;
}

}  // namespace vardum::app
