#pragma once

// Polcard: length-prefixed US-ASCII messages over TCP.

#include "terminals/sterownik.h"
#include "terminals/strumien.h"

namespace vardum::terminals {

class TSterownikPolcard : public TSterownikTerminala {
 public:
  TSterownikPolcard(Tterm_plat& t, TTransportTerminala& transport);

  bool realizuj(long double& a) override;
  void polacz() override;
  void rozlacz() override;
  void tak() override;
  void nie() override;
  void przeslij() override;

 private:
  void wyslij(const std::string& tekst);
  // One message within `sekundy`; empty when nothing came in time.
  std::string odbierz(int sekundy);

  TTransportTerminala& FTransport;
  TStrumien FStrumien;
};

}  // namespace vardum::terminals
