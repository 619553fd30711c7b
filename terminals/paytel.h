#pragma once

// Paytel and Pekao: STX/ETX/LRC frames with ACK/NAK over TCP, ISO-8859-2,
// pairing by an RSA-OAEP key exchange, then AES-encrypted sale messages.
// The two differ only in the names of their stored state, the protocol name
// of the confirmation and the test message.

#include "terminals/sterownik.h"
#include "terminals/strumien.h"

#include <QByteArray>

#include <optional>
#include <string>
#include <vector>

namespace vardum::terminals {

class TSterownikPaytel : public TSterownikTerminala {
 public:
  TSterownikPaytel(Tterm_plat& t, TTransportTerminala& transport, bool pekao);

  bool realizuj(long double& a) override;
  void polacz() override;
  void rozlacz() override;

 private:
  void wyslij_ramke(const QByteArray& bajty);
  std::optional<QByteArray> odbierz_bajty(int sekundy);
  std::string odbierz(int sekundy, bool* nie_odszyfrowana);
  void wyslij(const std::string& numer, const std::string& kod, const std::vector<std::string>& pola,
              bool szyfrowana);

  TTransportTerminala& FTransport;
  TStrumien FStrumien;
  const bool FPekao;
  // The pairing key and the number of the last message received.
  QByteArray FKlucz;
  std::string FOstatniNumer;
};

}  // namespace vardum::terminals
