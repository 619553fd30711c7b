#pragma once

// Operator log-in and rights: the operator record R_oper, the entry forms of
// the log-in window (password, "$" code, card reader, keyboard-wedge card),
// the refusals (expired password, staff
// calendar) and the rights check with the authorising pattern. The database
// side is behind OperatorStore; the window behind LoginPrompt.

#include <QDate>
#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "session/dialogs.h"

namespace vardum::session {

// The operator record, passed by value. An empty `nazwisko` means nobody is
// authorised.
struct R_oper {
  QString nazwisko;
  int id = 0;
  int id_pr = 0;  // never set by the log-in: keeps the caller's value
  QString fk_prefix;
  QString email;

  bool zalogowany() const { return !nazwisko.trimmed().isEmpty(); }
};

// Purpose codes of a log-in (written into the log-in record).
namespace cel {
inline constexpr int kStanowisko = 561;  // station log-in and station lock
inline constexpr int kUstawienia = 562;
inline constexpr int kPrzeniesienieDW = 563;
inline constexpr int kRachunek = 564;
inline constexpr int kKarta = 565;
inline constexpr int kPokoj = 566;
inline constexpr int kKarnet = 567;
inline constexpr int kGotowka = 568;
inline constexpr int kUsunieciePozycji = 569;
inline constexpr int kWZ = 570;
inline constexpr int kPowiazane = 571;
inline constexpr int kZwrotKaucji = 792;
}  // namespace cel

// Rights the shell uses.
namespace prawo {
inline constexpr int kPracaNaStanowisku1 = 149;
inline constexpr int kPracaNaStanowisku2 = 150;
inline constexpr int kUstawienia = 215;
}  // namespace prawo

// The way an entry identifies the operator; each form has its own condition
// on the operator table.
enum class FormaWejscia {
  KodDolar,  // "$" code
  Karta,     // card number (reader or keyboard wedge)
  Haslo,     // hash of a typed password
};

struct Wejscie {
  FormaWejscia forma = FormaWejscia::Haslo;
  // Value of the parameter HASLO; empty means the entry can match nobody
  // (an empty card or code, or a password whose hash cannot be computed).
  QString haslo;
};

// Hash of a typed password (13 characters of DES crypt(3)); empty when it
// cannot be computed.
using HashHasla = QString (*)(const QString& haslo);

// The entry of the log-in field: upper-cased and trimmed, then recognised by
// its form.
Wejscie rozpoznajWejscie(const QString& pole, HashHasla hash);

// The password hash used by the station: DES crypt(3) of the entry's
// Windows-1250 bytes with the salt "last character, first character".
QString hashHaslaOperatora(const QString& haslo);

// The log-in entry of a card code delivered by the card reader: "*" + code.
QString wejscieKarty(const QString& kod);

// An operator row found by the log-in query.
struct WierszOperatora {
  int id = 0;
  QString nazwisko;
  QString fk_prefix;
  QString email;
  QDate waznosc_hasla;  // invalid when not set
  QString blokada;      // "N", "C", "U" or "T"
};

// The database side of the log-in.
class OperatorStore {
 public:
  virtual ~OperatorStore() = default;
  // The active operator matching the entry; nothing when none.
  virtual std::optional<WierszOperatora> znajdz(const Wejscie& w) = 0;
  // The log-in record: operator id, "P", station, "S", purpose code.
  virtual void zapiszLogowanie(int id_operatora, const QString& stacja, int cel) = 0;
  // Whether the operator holds at least one of `prawa`.
  virtual bool maPrawo(int id_operatora, const QList<int>& prawa) = 0;
};

// Messages of the refusals (ours: the originals are not known).
namespace komunikat {
inline const char* const kZleHaslo = "Nieprawidłowe hasło lub karta operatora!";
inline const char* const kHasloWygaslo =
    "Twoje hasło utraciło ważność!\r\nZmień hasło w programie vardum.erp lub zgłoś się do administratora.";
inline const char* const kZwolnienie = "Jesteś na zwolnieniu lekarskim! Logowanie zablokowane.";
inline const char* const kUrlop = "Jesteś na urlopie! Logowanie zablokowane.";
inline const char* const kPozaCzasemPracy = "Jesteś poza czasem pracy! Logowanie zablokowane.";
inline const char* const kHasloWygasa =
    "Twoje hasło wkrótce utraci ważność! Zmień je w programie vardum.erp.";
}  // namespace komunikat

// The log-in after OK: finds the operator, applies the refusals, writes the
// log-in record. Returns the operator (`id` −2 and empty name when refused;
// messages shown through `dialogi`).
R_oper zaloguj(const QString& pole, int cel, const QString& stacja, const QDate& dzis, OperatorStore& baza,
               Dialogs& dialogi, HashHasla hash = &hashHaslaOperatora);

// The record a log-in starts from: empty name, id −1, "FK", id_pr kept.
R_oper wyczyscWynik(R_oper r);

// Rights check: true when the operator lacks every listed right. An empty
// name lacks every right without asking the database. Unless `cicho`, a
// missing right shows "Nie masz uprawnień!".
bool brakPrawa(const QList<int>& prawa, const R_oper& op, bool cicho, OperatorStore& baza, Dialogs& dialogi);

// The log-in window as a caller sees it.
class LoginPrompt {
 public:
  virtual ~LoginPrompt() = default;
  virtual R_oper zaloguj(int cel) = 0;
};

// The log-in window for tests and runs without a screen: each opening takes
// the next scripted step; with none left it answers `domyslny` (a cancel
// unless set). The purpose codes asked are kept, in order.
class ScriptedLoginPrompt : public LoginPrompt {
 public:
  ScriptedLoginPrompt() = default;
  explicit ScriptedLoginPrompt(const R_oper& domyslny) : domyslny(domyslny) {}

  // The next opening logs `op` in: the operator who authorises, or one the
  // rights check refuses.
  void zaloguje(const R_oper& op);
  // The next opening is cancelled (a cleared record, as the window answers).
  void anuluje();
  // The next opening fails with `blad` (e.g. a database error of the log-in).
  void zawiedzie(const std::string& blad);
  // Any other step.
  void krok(std::function<R_oper()> k);

  R_oper zaloguj(int cel) override;

  // The answer when the script is used up.
  std::optional<R_oper> domyslny;
  const QList<int>& cele() const { return FCele; }
  int otwarcia() const { return static_cast<int>(FCele.size()); }
  // Forgets the steps left and the purpose codes asked.
  void wyczysc();

 private:
  std::deque<std::function<R_oper()>> FKroki;
  QList<int> FCele;
};

// The authorising pattern of sensitive operations: a quiet check of the
// logged-in operator; when it fails, the log-in window with the purpose code
// and a check with the message for whoever logged in. Returns the operator
// who passed, or nothing.
std::optional<R_oper> autoryzuj(const R_oper& zalogowany, const QList<int>& prawa, int cel, LoginPrompt& okno,
                                OperatorStore& baza, Dialogs& dialogi);

// The authorising log-in that always asks (taking money, charging a room or
// a pass, issuing goods): the log-in window with the purpose code, whoever is
// logged in at the station; a cancelled or refused log-in ends the operation
// without a message of its own; then the rights check with the refusal
// message. Returns the operator who authorised, or nothing.
std::optional<R_oper> autoryzujZawsze(const QList<int>& prawa, int cel, LoginPrompt& okno,
                                      OperatorStore& baza, Dialogs& dialogi);

// The same log-in for an operation that checks no right (the goods-issue
// note): the operator who logged in, or nothing when cancelled or refused.
std::optional<R_oper> zalogujDoOperacji(int cel, LoginPrompt& okno);

}  // namespace vardum::session
