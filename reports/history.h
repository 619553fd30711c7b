#pragma once

// Today's sales history (`This_lista`): the receipts of the station's
// document series of today, newest first, and the day's takings per
// operator. Also the rules of the receipt list's INFO cell: the hidden
// values it carries and what a click on it does.

#include "db/connection.h"
#include "db/named_sql.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <string>
#include <vector>

namespace vardum::reports {

struct OkresHistorii {
  QDateTime dt1;  // today 00:00
  QDateTime dt2;  // the end of today
  int firma = 0;
  std::string seria;
};

// The series: the first two characters of the trimmed `WymusPrefix`, or,
// when that is empty, the logged-in operator's series prefix.
std::string seriaHistorii(const std::string& wymusPrefix, const std::string& fk_prefix);
OkresHistorii okresHistorii(QDate dzien, int firma, const std::string& seria);

struct ParagonHistorii {
  int id = 0;
  QString nr_caly;
  bool zaksiegowany = false;
  QString pozycje;
  QString rodzaje_pl;  // the distinct payment kinds
  long double gotowka = 0;
  long double karta = 0;
  bool rozksiegowany = false;
  long double brutto = 0;
  bool anulowany = false;
  bool faktura = false;
  bool fiskalizacja = false;
};

struct StatystykaOperatora {
  bool razem = false;  // the total row ("R", "RAZEM")
  QString pracownik;
  long double gotowka = 0;
  long double karta = 0;
};

inline const QString kRazem = QStringLiteral("RAZEM");
inline const QString kNiezafiskalizowane = QStringLiteral("ISTNIEJĄ NIEZAFISKALIZOWANE PARAGONY!");

// Both queries on the caller's transaction.
std::vector<ParagonHistorii> czytajParagonyHistorii(db::Transaction& tr, const OkresHistorii& o);
// Per operator, then the total; with fewer than three rows only the total.
std::vector<StatystykaOperatora> czytajStatystykeHistorii(db::Transaction& tr, const OkresHistorii& o);

bool saNiezafiskalizowane(const std::vector<ParagonHistorii>& p);

// The payment form may be changed: not cancelled, no invoice, neither the
// receipt nor its cash document posted.
bool moznaZmienicPlatnosc(const ParagonHistorii& p);
// The payment icon of the image list: 6 cash and card, 0 cash, 1 card.
int ikonaPlatnosci(const ParagonHistorii& p);
// The INFO cell's hidden comment ("<!--[@PLATNOSCI:...]--></p>").
QString komentarzInfo(const ParagonHistorii& p);

// What a click on an INFO cell does.
struct KlikniecieInfo {
  enum class Akcja { Nic, Komunikat, ZmianaPlatnosci } akcja = Akcja::Nic;
  QString komunikat;
  int id_paragonu = 0;
  long double karta = 0;
  long double gotowka = 0;
};
KlikniecieInfo klikniecieInfo(const QString& komorka);

// The daily report's title from the history: "Rejestr: " + series (+ " - "
// + the register's name) + ". Z dnia " + the day + ".".
QString tytulRaportuHistorii(db::TDM1& dm, const std::string& seria, QDate dzien);

// The statements above, for the statement check.
db::ListaSql tekstySqlHistorii();

}  // namespace vardum::reports
