/*
 * Turns the log-in field into an entry form and a value, looks the operator up through
 * OperatorStore, refuses expired passwords and blocked staff, and records a successful log-in. The
 * authorising helpers build on one another: autoryzuj first tries the logged-in operator quietly.
 * If that fails, autoryzujZawsze opens the log-in window through zalogujDoOperacji and checks the
 * rights with a message. ScriptedLoginPrompt replays queued steps in place of the window and
 * records each purpose code asked.
 */
#include "session/login.h"

#include "util/password_hash.h"
#include "util/text_codec.h"

#include <stdexcept>
#include <utility>

namespace vardum::session {

Wejscie rozpoznajWejscie(const QString& pole, HashHasla hash) {
  // Upper-casing comes before trimming and before the form test, so a typed password is hashed in
  // upper case.
  const QString e = pole.toUpper().trimmed();
  // A "$" code keeps its "$" and is cut to 8 characters; a "*" card drops the star and keeps at
  // most 30.
  if (e.startsWith(QChar('$'))) return {FormaWejscia::KodDolar, e.left(8)};
  if (e.startsWith(QChar('*'))) return {FormaWejscia::Karta, e.mid(1).left(30)};
  // A 10-character entry of the form ":…?" has its four character pairs reversed: ":12345678?"
  // gives "78563412".
  if (e.size() == 10 && e.startsWith(QChar(':')) && e[9] == QChar('?')) {
    // A keyboard-wedge reader types the card number with its byte order
    // reversed.
    return {FormaWejscia::Karta, e.mid(7, 2) + e.mid(5, 2) + e.mid(3, 2) + e.mid(1, 2)};
  }
  // Anything else is a password; an empty field stays empty rather than being hashed.
  return {FormaWejscia::Haslo, e.isEmpty() ? QString() : hash(e)};
}

QString hashHaslaOperatora(const QString& haslo) {
  // A character Windows-1250 cannot hold makes a hash that cannot be
  // computed: the entry matches nobody.
  try {
    return QString::fromStdString(util::operatorPasswordHash(haslo.toStdString()));
  } catch (const util::EncodingError&) {
    return {};
  }
}

QString wejscieKarty(const QString& kod) { return QStringLiteral("*") + kod; }

R_oper wyczyscWynik(R_oper r) {
  r.nazwisko.clear();
  r.id = -1;
  // Sets id −1 and prefix "FK"; id_pr is kept as passed.
  r.fk_prefix = QStringLiteral("FK");
  r.email.clear();
  return r;
}

R_oper zaloguj(const QString& pole, int cel, const QString& stacja, const QDate& dzis, OperatorStore& baza,
               Dialogs& dialogi, HashHasla hash) {
  R_oper r = wyczyscWynik({});
  const Wejscie w = rozpoznajWejscie(pole, hash);
  // An empty card number or a password that cannot be hashed matches nobody:
  // it must never find an operator whose column happens to be empty.
  const std::optional<WierszOperatora> o = w.haslo.isEmpty() ? std::nullopt : baza.znajdz(w);
  // Each refusal shows its message, sets id −2 and returns the record with its name still cleared.
  auto odmowa = [&](const char* tekst) {
    dialogi.komunikat(QString::fromUtf8(tekst));
    r.id = -2;
    return r;
  };
  if (!o) return odmowa(komunikat::kZleHaslo);
  // An unset expiry date never refuses; a date before today does.
  if (o->waznosc_hasla.isValid() && o->waznosc_hasla < dzis) return odmowa(komunikat::kHasloWygaslo);
  const QString blokada = o->blokada.trimmed();
  // A blank or "N" lets the operator in; "C" and "U" have their own messages, and any other value
  // is refused as out of working hours.
  if (!blokada.isEmpty() && blokada != QStringLiteral("N")) {
    if (blokada == QStringLiteral("C")) return odmowa(komunikat::kZwolnienie);
    if (blokada == QStringLiteral("U")) return odmowa(komunikat::kUrlop);
    return odmowa(komunikat::kPozaCzasemPracy);
  }
  // Warns but still logs in when the expiry is near: an expiry on the 10th warns on the 8th, 9th
  // and 10th, since 10 − 3 = 7 is before each.
  if (o->waznosc_hasla.isValid() && o->waznosc_hasla.addDays(-3) < dzis)
    dialogi.komunikat(QString::fromUtf8(komunikat::kHasloWygasa));
  r.nazwisko = o->nazwisko;
  r.id = o->id;
  r.fk_prefix = o->fk_prefix;
  r.email = o->email;
  // The log-in record is written only for an accepted log-in, after the fields are filled.
  baza.zapiszLogowanie(r.id, stacja, cel);
  return r;
}

bool brakPrawa(const QList<int>& prawa, const R_oper& op, bool cicho, OperatorStore& baza, Dialogs& dialogi) {
  // The database is asked only when the operator has a name and the list is not empty; "3" is the
  // canned rights message.
  const bool brak = !op.zalogowany() || prawa.isEmpty() || !baza.maPrawo(op.id, prawa);
  if (brak && !cicho) dialogi.komunikat(QStringLiteral("3"));
  return brak;
}

std::optional<R_oper> autoryzuj(const R_oper& zalogowany, const QList<int>& prawa, int cel, LoginPrompt& okno,
                                OperatorStore& baza, Dialogs& dialogi) {
  // A logged-in operator who holds a right passes with no window and no message.
  if (!brakPrawa(prawa, zalogowany, true, baza, dialogi)) return zalogowany;
  return autoryzujZawsze(prawa, cel, okno, baza, dialogi);
}

std::optional<R_oper> autoryzujZawsze(const QList<int>& prawa, int cel, LoginPrompt& okno,
                                      OperatorStore& baza, Dialogs& dialogi) {
  const std::optional<R_oper> o = zalogujDoOperacji(cel, okno);
  // A cancelled log-in ends silently; only a missing right shows the message.
  if (!o || brakPrawa(prawa, *o, false, baza, dialogi)) return std::nullopt;
  return o;
}

std::optional<R_oper> zalogujDoOperacji(int cel, LoginPrompt& okno) {
  const R_oper o = okno.zaloguj(cel);
  // A record with a blank name counts as cancelled, whatever its id.
  if (!o.zalogowany()) return std::nullopt;
  return o;
}

void ScriptedLoginPrompt::zaloguje(const R_oper& op) {
  // Steps are stored as callables and run only when the window is opened, so zawiedzie throws at
  // that point, out of zaloguj.
  FKroki.push_back([op] { return op; });
}

void ScriptedLoginPrompt::anuluje() {
  FKroki.push_back([] { return wyczyscWynik({}); });
}

void ScriptedLoginPrompt::zawiedzie(const std::string& blad) {
  FKroki.push_back([blad]() -> R_oper { throw std::runtime_error(blad); });
}

void ScriptedLoginPrompt::krok(std::function<R_oper()> k) { FKroki.push_back(std::move(k)); }

R_oper ScriptedLoginPrompt::zaloguj(int cel) {
  // Each opening records its purpose code first, even when the step then throws.
  FCele.append(cel);
  if (FKroki.empty()) return domyslny ? *domyslny : wyczyscWynik({});
  const std::function<R_oper()> k = std::move(FKroki.front());
  FKroki.pop_front();
  return k();
}

// Keeps domyslny.
void ScriptedLoginPrompt::wyczysc() {
  FKroki.clear();
  FCele.clear();
}

}  // namespace vardum::session
