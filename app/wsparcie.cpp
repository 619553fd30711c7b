/*
 * Passes registration, update checks and the new-version mail to the update client, and keeps the
 * crash report's diagnostic values. Until wlaczRaporty runs, the setters only store values; after
 * it, each change republishes the whole record.
 */
#include "app/wsparcie.h"

#include "app/main_window.h"
#include "app/support/poczta_aktualizacji.h"
#include "db/connection.h"
#include "db/shared_ops.h"

namespace vardum::app {

Wsparcie::Wsparcie(const std::string& folderProgramu) : FZvk(folderProgramu) {}

bool Wsparcie::zarejestruj() { return FZvk.zarejestruj(QString::fromUtf8(kTytulAplikacji), true); }

// Empty when the check against this program's version returns false; otherwise the version from
// the client's status.
QString Wsparcie::dostepnaWersja() { return FZvk.sprawdz(tekstWersji()) ? FZvk.status().Wersja : QString(); }

void Wsparcie::wlaczRaporty(const QString& baza, bool polaczenie) {
  FDiag.baza = baza;
  FDiag.polaczenie = polaczenie;
  support::wlaczRaportyAwarii(FDiag);
  FRaporty = true;
}

void Wsparcie::ustawStacje(const QString& firma, const QString& opisKomputera, const QString& idStacji,
                           const QString& wymusPrefix) {
  FDiag.firma = firma;
  FDiag.opisKomputera = opisKomputera;
  FDiag.stacjaRejestr = wymusPrefix;
  FIdStacji = idStacji;
  if (FRaporty) support::opublikuj(FDiag);
}

void Wsparcie::ustawOperatora(const R_oper& op) {
  FDiag.operatorNazwisko = op.nazwisko;
  FDiag.operatorRejestr = op.fk_prefix;
  if (FRaporty) support::opublikuj(FDiag);
}

void Wsparcie::ustawPolaczenie(bool polaczenie) {
  // An unchanged state publishes nothing, so the update timer's repeated calls do not republish
  // the record.
  if (FDiag.polaczenie == polaczenie) return;
  FDiag.polaczenie = polaczenie;
  if (FRaporty) support::opublikuj(FDiag);
}

void Wsparcie::mailNowejWersji(db::TDM1& dm, const QString& zapisana, const QString& tytulOkna) {
  // No mail without a connection, since the update host is read from the database.
  if (!dm.connected()) return;
  support::DaneAktualizacji d;
  d.firma = FDiag.firma;
  d.idStacji = FIdStacji;
  d.hostAktualizacji = QString::fromStdString(db::pomocnicza_zwroc_pole_string(dm, "FTP_LOCAL")).trimmed();
  d.wersjaZVK = FZvk.wersjaSerwisu();
  d.zapisanaWersja = zapisana;
  d.wersja = tekstWersji();
  d.baza = FDiag.baza;
  d.opisKomputera = FDiag.opisKomputera;
  d.tytulOkna = tytulOkna;
  support::wyslijMailAktualizacji(d);
}

}  // namespace vardum::app
