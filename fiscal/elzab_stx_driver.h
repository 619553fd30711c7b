#pragma once

// Elzab printers on their numbered text-command protocol (RodzajDrukarki 4):
// STX, command number, FS, mnemonic and fields (GS, RS), CRC-16/ARC in hex,
// ETX. Prints receipts and the daily report, sends the periodic and monthly
// reports (never reporting success) and checks the status; the clock, the
// shift report and the drawer do nothing. Error texts come from the printer.

#include "fiscal/fiscal_printer.h"

namespace vardum::fiscal {

class TDrukarkaFiskalnaElzabSTX : public TDrukarkaFiskalna {
 public:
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

  // Number of the next command; 1 after connecting, never repeated within
  // a connection (status and error-text queries included).
  std::int32_t _commandID = 1;

 private:
  // The current number, then the counter moves on.
  std::int32_t NumerPolecenia();
  // Sends number + FS + command; when waiting, checks the answer and asks
  // the printer for the text of an error code.
  bool Polecenie(const QString& nazwa, const QByteArray& polecenie, bool czekaj);
  // The clearing command sent after a failed receipt or daily report.
  void Wyczysc();
  // One status word of the "YSR" answer; false after showing a message.
  bool SlowoStatusu(const QByteArray& odp, const QByteArray& marker, std::uint32_t& slowo);
};

}  // namespace vardum::fiscal
