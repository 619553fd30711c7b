#pragma once

// PEP: discovery over UDP from every local address at once, then framed,
// acknowledged datagrams carrying BER-style items in hexadecimal text.

#include "terminals/sterownik.h"

#include <string>

namespace vardum::terminals {

class TSterownikPep : public TSterownikTerminala {
 public:
  TSterownikPep(Tterm_plat& t, TTransportTerminala& transport);

  bool realizuj(long double& a) override;
  // Discovery, then the transport aimed at the terminal that answered.
  void polacz() override;
  // Releases the terminal; the release is a courtesy, its errors are dropped.
  void rozlacz() override;
  // Abort without an override: the cancel message.
  void przerwij() override;

 private:
  void zwolnij();
  void wyslij(const std::string& tekst);
  std::string odbierz(int sekundy);

  TTransportTerminala& FTransport;
  // The wait time of the dialogue loop.
  int FCzas = 15;
};

}  // namespace vardum::terminals
