#pragma once

// The protocol interface of the terminal driver. Tterm_plat creates the
// driver of the configured protocol for each call and hands it the payment;
// a driver speaks only its protocol's messages, through the transport it is
// given and the framing functions of terminals/ramki.h. What every protocol
// shares (the lent controls, messages, the confirmation record) it reaches
// through the owning Tterm_plat.

#include "terminals/term_plat.h"

#include <exception>
#include <string>

namespace vardum::terminals {

class TSterownikTerminala {
 public:
  explicit TSterownikTerminala(Tterm_plat& t) : T(t) {}
  virtual ~TSterownikTerminala() = default;
  TSterownikTerminala(const TSterownikTerminala&) = delete;
  TSterownikTerminala& operator=(const TSterownikTerminala&) = delete;

  // One payment of `a`, a test (kKwotaTest) or a pairing (kKwotaParowanie).
  virtual bool realizuj(long double& a) = 0;
  // polacz_terminal and rozlacz_terminal of this protocol.
  virtual void polacz() = 0;
  virtual void rozlacz() = 0;
  // The cashier's Yes, No, Send and Abort when the question on screen
  // installed no answer of its own; most protocols do nothing.
  virtual void tak() {}
  virtual void nie() {}
  virtual void przeslij() {}
  virtual void przerwij() {}

 protected:
  // The operations the protocol routines share (see Tterm_plat).
  void pokaz_status(const std::string& tekst) { T.pokaz_status(tekst); }
  void ukryj_przyciski(bool czysc_status) { T.ukryj_przyciski(czysc_status); }
  void pokaz_komunikat(const std::string& tekst) { T.pokaz_komunikat(tekst); }
  void zapisz_potwierdzenie(bool zatwierdzona, const TDokumentPotwierdzenia* dok, long double kwota) {
    T.zapisz_potwierdzenie(zatwierdzona, dok, kwota);
  }
  bool kwota_bez_parowania(long double a) { return T.kwota_bez_parowania(a); }
  void nieoczekiwany_blad(const std::exception& e) { T.nieoczekiwany_blad(e); }
  bool zakoncz_platnosc(bool zatwierdzona, TDokumentPotwierdzenia& dok, const char* protokol, long double a,
                        const std::string& tekst) {
    return T.zakoncz_platnosc(zatwierdzona, dok, protokol, a, tekst);
  }
  void sprawdz_blad_klikniecia() { T.sprawdz_blad_klikniecia(); }
  TUstawienia& ustawienia() { return T.FUstawienia; }

  Tterm_plat& T;
};

}  // namespace vardum::terminals
