#pragma once

// The pool choice (`Twybor_basen`) without its window: the entries of the
// per-minute pool with the value already on their baskets, the start-time
// cell, and the look-up of a key's RFID token.

#include "db/connection.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace vardum::guests {

inline constexpr const char* kNieRozpoznanoIdentyfikatora = "Nie rozpoznano identyfikatora!";
inline constexpr const char* kKluczNieaktywny = "Klucz nieaktywny!";

struct WpisBasenu {
  int id = 0;
  QString klucz;           // `KLUCZ`, the key number
  QDateTime start;         // `ST`
  long double koszyk = 0;  // `KOSZYK`, the value on the entry's basket
};

std::vector<WpisBasenu> czytajBaseny(db::Transaction& tr);

// The start column's cell: "d MMMM yyyy  H:mm" with Polish month names.
QString komorkaStartu(const QDateTime& st);

// The key of token `kod` (the reader's code as delivered), trimmed; empty
// when the token is unknown.
std::string kluczZetonu(db::TDM1& dm, const QString& kod);

class TListaBasenow {
 public:
  void ustaw(std::vector<WpisBasenu> wiersze);
  const std::vector<WpisBasenu>& wiersze() const { return FWiersze; }
  bool pusta() const { return FWiersze.empty(); }
  int biezacy() const { return FBiezacy; }
  void ustawBiezacy(int wiersz);
  std::optional<int> idBiezacego() const;
  // A token's key: positions on the entry of that key and answers nothing;
  // an empty key answers "Nie rozpoznano identyfikatora!", a key of no
  // entry "Klucz nieaktywny!" (the current row stays).
  std::optional<std::string> wybierzKlucz(const std::string& klucz);

 private:
  std::vector<WpisBasenu> FWiersze;
  int FBiezacy = -1;
};

}  // namespace vardum::guests
