#pragma once

// Elzab printers on their escape-sequence protocol (RodzajDrukarki 1):
// ESC and the command bytes, no stop byte, no checksum, little-endian
// numbers, single-byte answers. Prints receipts and the daily report and
// checks the status; the clock, the other reports and the drawer do nothing.
// The only driver whose serial line runs with even parity and output paced
// by CTS.

#include "fiscal/fiscal_printer.h"

namespace vardum::fiscal {

class TDrukarkaFiskalnaElzabESC : public TDrukarkaFiskalna {
 public:
  // Serial settings of this printer family.
  static constexpr std::uint8_t kParzystosc = 2;        // even
  static constexpr std::int32_t kKontrolaCts = 0x4004;  // output paced by CTS, abort on error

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

  // Command bytes (after ESC). Nothing when the quantity does not fit.
  static std::optional<QByteArray> RozkazLinii(const TPozycjaParagonu& l);
  static QByteArray RozkazKaucji(const TPozycjaParagonu& l);
  static QByteArray RozkazPlatnosci(char kod, const QString& nazwa, std::int32_t kwota);
  // The amount as 4 little-endian bytes.
  static QByteArray Kwota(std::int32_t kwota);

 private:
  enum Odpowiedz { BezOdpowiedzi = 0, DowolnyBajt = 1, WymaganyAck = 2 };
  // Sends one command and checks its answer; an empty name shows nothing.
  bool Komenda(const QString& nazwa, const QByteArray& bajty, int rodzaj);
  // One goods line and the status check after it; n is its position.
  bool LiniaParagonu(const TPozycjaParagonu& l, int n);
};

}  // namespace vardum::fiscal
