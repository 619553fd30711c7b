/*
 * Backs the table selection: a TStoliki holds the 49 button slots of one room, filled from the
 * layout file and the picture folder, with occupancy read through kOblozenie. wybierzSale sets the
 * room offset and calls wczytajSale, which ends with odswiezOblozenie; while sala_przes is still
 * -1 no room is loaded. Touches go through otworz or wybierz, both of which take the table lock
 * via zablokujStolik.
 */
#include "sales/tables.h"

#include "db/query.h"
#include "platform/ini_file.h"
#include "util/text.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace vardum::sales {

// Grouped by table: the list of waiters belongs to each table.
const char* const kOblozenie =
    "select distinct STOLIK, list(distinct OPERATOR,'|') as KELNER from JXT_KOSZYK where ID_SPRZEDAZY = "
    ":ID_SPRZEDAZY and STOLIK > 0 group by STOLIK";

// For each non-empty '|'-separated name, takes its first letter and the letter after its first
// space, then a comma. A name with no space, or one whose only space is at the end, repeats its
// first letter, so "Jan" gives "JJ,".
std::string inicjaly(const std::string& kelner) {
  QString wynik;
  for (const QString& n : QString::fromStdString(kelner).split('|')) {
    if (n.isEmpty()) continue;
    const int spacja = n.indexOf(' ');
    wynik += n.at(0);
    wynik += (spacja >= 0 && spacja + 1 < n.size()) ? n.at(spacja + 1) : n.at(0);
    wynik += ',';
  }
  return wynik.toStdString();
}

// One map entry per returned row, keyed by table number; the query groups by table, so each table
// appears once.
std::map<int, std::string> czytajOblozenie(db::TDM1& dm, const std::string& idSprzedazy) {
  std::map<int, std::string> wynik;
  db::Query q = dm.newQuery(db::TxKind::ReadOnly, kOblozenie);
  q.setParam("ID_SPRZEDAZY", idSprzedazy);
  q.open();
  for (const auto& r : q.rows()) wynik[r[0].toInt()] = inicjaly(r[1].toString());
  return wynik;
}

std::unique_ptr<db::TUnikat> zablokujStolik(db::TDM1& dm, const SalesView& s, const session::R_oper& op,
                                            int stolik, const std::string& pocz, session::Dialogs& dialogi,
                                            std::string* komunikat) {
  // Created before Dodaj so its message can be read on refusal; on success the caller holds the
  // table while the object lives.
  auto blokada = std::make_unique<db::TUnikat>(dm);
  if (blokada->Dodaj("JXTsp_" + s.idSprzedazy(), stolik, op.id, 0)) return blokada;
  const std::string tekst = blokada->Komunikat(pocz);
  dialogi.komunikat(QString::fromStdString(tekst));
  if (komunikat) *komunikat = tekst;
  return nullptr;
}

std::string nazwaStolika(const platform::IniFile& uklad, int numer) {
  return util::Trim(uklad.readString("STOLIK" + std::to_string(numer), "nazwa", ""));
}

bool StolikSali::aktywny() const { return !util::Trim(nazwa).empty(); }

TStoliki::TStoliki(db::TDM1& dm, const SalesView& s, std::string folderDanych)
    : FDm(dm), FStacja(s), FFolder(std::move(folderDanych)) {}

bool TStoliki::wybierzSale(int sala) {
  // The offset is the room times 49: room 2 gives 98, so its buttons show tables 99 to 147. An
  // out-of-range room, or the room already shown, changes nothing.
  if (sala < 0 || sala >= kSal || sala * kStolikowNaSali == sala_przes) return false;
  sala_przes = sala * kStolikowNaSali;
  wczytajSale();
  return true;
}

void TStoliki::wczytajSale() {
  if (sala_przes < 0) return;
  // The layout file is read again on every call, and each slot is reset so nothing of the previous
  // room remains.
  const auto uklad = platform::IniFile::load(FFolder + "/vardum.jxtSK.ini");
  for (int p = 1; p <= kStolikowNaSali; ++p) {
    StolikSali& t = FStoliki[p - 1];
    t = StolikSali{};
    t.numer = numerStolika(p, sala_przes);
    t.nazwa = nazwaStolika(uklad, t.numer);
    const std::string obrazek = FFolder + "/STOLIKI/" + std::to_string(t.numer) + ".png";
    if (t.aktywny() && QFileInfo::exists(QString::fromStdString(obrazek))) t.obrazek = obrazek;
  }
  odswiezOblozenie();
}

void TStoliki::odswiezOblozenie() {
  for (auto& t : FStoliki) {
    t.zajety = false;
    t.kelnerzy.clear();
    t.pokazKelnerow = false;
  }
  // Occupancy is cleared first, so tables freed since the last read lose their highlight even when
  // no room is loaded.
  if (sala_przes < 0) return;
  for (const auto& [stolik, kelnerzy] : czytajOblozenie(FDm, FStacja.idSprzedazy())) {
    const int p = stolik - sala_przes;
    // Rows of other rooms are skipped: table 150 with offset 98 gives slot 52, outside 1 to 49.
    if (p < 1 || p > kStolikowNaSali) continue;
    FStoliki[p - 1].zajety = true;
    FStoliki[p - 1].kelnerzy = kelnerzy;
    FStoliki[p - 1].pokazKelnerow = FStacja.pokazujKelnerow;
  }
}

std::unique_ptr<db::TUnikat> TStoliki::otworz(int pozycja, const session::R_oper& op,
                                              session::Dialogs& dialogi) {
  // A blank-named table or a position outside 1 to 49 gives no lock and shows no message.
  if (pozycja < 1 || pozycja > kStolikowNaSali || !FStoliki[pozycja - 1].aktywny()) return nullptr;
  return zablokujStolik(FDm, FStacja, op, numerStolika(pozycja, sala_przes), "Sprzedaż na stolik", dialogi);
}

bool TStoliki::wybierz(int pozycja, const session::R_oper& op, session::Dialogs& dialogi) {
  if (pozycja < 1 || pozycja > kStolikowNaSali || !FStoliki[pozycja - 1].aktywny()) return false;
  const int t = numerStolika(pozycja, sala_przes);
  if (!bez_unikatu_przy_wyborze) {
    // Only a check that no other station has the table open now.
    if (!zablokujStolik(FDm, FStacja, op, t, "Sprzedaż na stolik", dialogi)) return false;
  }
  wybr_stolik = t;
  return true;
}

}  // namespace vardum::sales
