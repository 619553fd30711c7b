#pragma once

// Printers speaking the Posnet Thermal protocol: ESC "P", payload, XOR
// checksum in hex, ESC "\". The default driver (RodzajDrukarki 0, 2 and any
// value without a driver of its own). The Novitus driver speaks the same
// protocol and reuses Sekwencja, the status and identification queries, the
// VAT query and the connection steps.

#include "fiscal/error_texts.h"
#include "fiscal/fiscal_printer.h"

#include <functional>

namespace vardum::fiscal {

class TDrukarkaFiskalnaPosnetT : public TDrukarkaFiskalna {
 public:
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
  bool OdczytStawekVat(TdrukarkaStawkiVAT& stawki) override;

  // Date formats of the protocol: "YY;M;D" and "yy;m;d;H;n;s".
  static QByteArray DataRaportu(const QDate& data);
  static QByteArray CzasZegara(const QDateTime& czas);
  // The document number for the footer: cut to 23 characters, first "-" removed.
  static QByteArray NumerStopki(const QString& nr);

 protected:
  // Sends one framed payload and checks the printer's answer (ESC "P",
  // number, "#Z", ESC "\"); shows the message of a failure.
  bool Sekwencja(const QString& prefiks, const QByteArray& payload, bool bezCRC = false);
  // A report or clock command with its own time-out, restored to 10 s.
  bool Raport(const QString& prefiks, const QByteArray& payload, std::uint32_t timeout);
  // The goods line payload; `numer` is the line's number, `dlugosc` the
  // longest name.
  static QByteArray LiniaTowaru(int numer, const TPozycjaParagonu& l, int dlugosc);
  static QByteArray LiniaKaucji(const TPozycjaParagonu& l);
  // Sends "0$e" once without reading an answer.
  void Anuluj();
  // Opens a receipt ("0$h") and sends its body; when the body fails or
  // throws the receipt is cancelled.
  bool Transakcja(const std::function<bool()>& tresc);
  // The deposit lines: taken first, then returned.
  bool LinieKaucji(const std::vector<TPozycjaParagonu>& p);
  // Sends the closing payload with a 20 s time-out, then restores the old one.
  bool ZamknijParagon(const QByteArray& payload);
  // What follows the clock and monthly report commands: the till number.
  virtual QByteArray NumerKasy() const { return "001\r"; }
  // The longest cashier name of the shift report.
  virtual int DlugoscKasjera() const { return 19; }
  // The error text table of this protocol.
  virtual TabelaBledow Tabela() const { return TabelaBledow::PosnetThermal; }
};

}  // namespace vardum::fiscal
