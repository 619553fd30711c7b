#pragma once

// Posnet printers speaking the maker's tab-separated frame protocol
// ("protokół POSNET"): STX, payload, "#", CRC-16/XMODEM in hex, ETX.
// RodzajDrukarki 3, and 5 with `online` set (the printer settles advances).

#include "fiscal/fiscal_printer.h"

#include <vector>

namespace vardum::fiscal {

class TDrukarkaFiskalnaPosnetP : public TDrukarkaFiskalna {
 public:
  bool online = false;

  QString Identyfikacja() override;
  bool Polacz() override;
  bool DrukujParagon(const std::vector<TPozycjaParagonu>& pozycjeParagonu,
                     const TNaglowekParagonu& nagParagonu) override;
  bool RaportDobowy(const QDate& data) override;
  bool SynchronizujCzas(const QDateTime& czas) override;
  bool RaportOkresowy(const QDate& dt1, const QDate& dt2, QChar tylko_podsumowanie) override;
  bool RaportMiesieczny(const QDate& data, QChar tylko_podsumowanie) override;
  bool RaportZmianowy(QChar zerujacy, const QString& zmiana) override;
  bool OtworzKasetke() override;
  bool SprawdzStatus() override;
  bool Potwierdzenie(const std::vector<TPotwierdzenieWiersz>& w, const QString& oper,
                     const QString& kuracjusz, const QString& pokoj, const QString& bar) override;
  bool PotwierdzeniePosilki(const QString& oper, const QString& posilek, const QString& dieta,
                            const QString& data, const QString& godzina, const QString& bc) override;
  bool PotwierdzenieWZ(const QString& oper, std::int32_t id_wz) override;
  bool PotwierdzenieKomercja(const QString& oper, const QString& pacjent, const QString& zabieg,
                             const QString& data, const QString& godzina) override;
  bool OdczytStawekVat(TdrukarkaStawkiVAT& stawki) override;

  // The payload of a command: name, TAB, each non-empty argument and a TAB.
  static QByteArray Ramka(const QByteArray& rozkaz, const std::vector<QByteArray>& argumenty);

 private:
  // One command exchange; shows the message of a failure.
  bool Rozkaz(const QString& prefiks, const QByteArray& rozkaz, const std::vector<QByteArray>& argumenty,
              QByteArray& odp);
  bool Rozkaz(const QString& prefiks, const QByteArray& rozkaz,
              const std::vector<QByteArray>& argumenty = {});
  bool CzyscKolejke();
  void Anuluj();

  // Form 42 printouts.
  bool FormStart();
  bool FormCm0();
  bool FormLine(const QByteArray& tekst, int id);
  bool FormBarcode(const QByteArray& kod);
  bool FormEnd();
};

}  // namespace vardum::fiscal
