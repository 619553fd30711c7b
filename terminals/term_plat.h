#pragma once

// Tterm_plat: carries out one card payment (or a connection test, or a
// pairing) on the station's payment terminal, relaying the terminal's
// questions to the cashier through controls the host lends, and keeps the
// outcome in KARTA_POTW_ZAPL.
//
// Use: construct with the settings and the confirmation writer; lend the
// controls and route the host's Yes/No/Send/Abort clicks to takClick,
// nieClick, przeslijClick and przerwijClick; set oper.id, typ_plat,
// id_plat, id_stacji and komunikat; call realizuj_platnosc. The call blocks
// while pumping the event queue; the host keeps its own payment and close
// controls disabled until it returns (wTrakcie() tells whether it runs).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "terminals/lent_controls.h"
#include "terminals/potwierdzenie.h"
#include "terminals/transport.h"
#include "terminals/ustawienia.h"

namespace vardum::terminals {

enum class TProtokol { NIEZNANY, POLCARD, PAYTEL, PEP, PEKAO };

// Amounts with a special meaning for realizuj_platnosc.
constexpr long double kKwotaTest = -1000000.0L;
constexpr long double kKwotaParowanie = -1000001.0L;

class TSterownikTerminala;

// Port of PEP discovery and release packets.
constexpr uint16_t kPortWyszukiwaniaPep = 5000;

// The operator carrying out the payment; only the id is used.
struct TOperPlatnosci {
  int id = 0;
};

class Tterm_plat {
 public:
  // Reads section "Program" of `ustawienia` and calls ustaw. `zapis` takes
  // the confirmation rows (may be null: nothing is recorded).
  Tterm_plat(TUstawienia& ustawienia, TZapisPotwierdzenia* zapis);
  ~Tterm_plat();
  Tterm_plat(const Tterm_plat&) = delete;
  Tterm_plat& operator=(const Tterm_plat&) = delete;

  void ustaw(const std::string& prot, const std::string& ip, int port, const std::string& dane_);

  // One payment of `kwota` (or a test with kKwotaTest, a pairing with
  // kKwotaParowanie). True: approved (test: connection good; pairing: done);
  // then `kwota` holds the amount the terminal approved.
  bool realizuj_platnosc(long double& kwota);
  bool test();
  bool paruj();
  bool wTrakcie() const { return FWTrakcie; }

  // Click handlers of the lent Yes, No, Send and Abort controls.
  void takClick();
  void nieClick();
  void przeslijClick();
  void przerwijClick();

  // The connections: TCP for Polcard, Paytel and Pekao, UDP for PEP.
  TTransportTcp IdTCPClient;
  TTransportUdp IdUDPClient;
  TProtokol protokol = TProtokol::NIEZNANY;
  std::string dane;
  std::string Host = "0.0.0.0";
  int Port = 0;

  std::function<void()> takOnClick, nieOnClick, przeslijOnClick, przerwijOnClick;

  TEtykieta* status = nullptr;
  TPoleWprowadzania* wprowadz = nullptr;
  TKontrolka* tak = nullptr;
  TKontrolka* nie = nullptr;
  TKontrolka* przeslij = nullptr;
  TKontrolka* przerwij = nullptr;

  TOperPlatnosci oper;
  char typ_plat = 'P';
  int id_plat = 0;
  // Station identifier (KOMP of the confirmation, the Paytel station field).
  std::string id_stacji;
  // The common message box (modal, one OK button). Without one, messages go
  // to standard error.
  std::function<void(const std::string&)> komunikat;
  // Where PEP sends its discovery and release packets.
  uint16_t PortWyszukiwania = kPortWyszukiwaniaPep;

  // A transport used instead of the protocol's own connection (tests with a
  // scripted terminal); not owned, null for the real ones.
  void ustawTransport(TTransportTerminala* transport) { FTransportZastepczy = transport; }

 private:
  friend class TSterownikTerminala;

  // The protocol's connection and a new driver of the configured protocol
  // (null while unconfigured).
  TTransportTerminala& transport(TTransportTerminala& wlasny);
  std::unique_ptr<TSterownikTerminala> utworz_sterownik();

  // Shared by the protocol routines.
  void polacz_terminal();
  void rozlacz_terminal();
  void pokaz_status(const std::string& tekst);
  void ukryj_przyciski(bool czysc_status);
  void pokaz_komunikat(const std::string& tekst);
  void zapisz_potwierdzenie(bool zatwierdzona, const TDokumentPotwierdzenia* dok, long double kwota);
  void zapisz_wiersz(bool zatwierdzona, const TDokumentPotwierdzenia* dok, long double kwota);
  // Protocols without pairing: false (after the message) for the pairing
  // amount and for an amount below 0.005 other than the test amount.
  bool kwota_bez_parowania(long double a);
  // An error the routine did not expect: logged, the terminal disconnected,
  // "Nieoczekiwany błąd." shown.
  void nieoczekiwany_blad(const std::exception& e);
  // The end of a framed dialogue (Paytel, Pekao, PEP): disconnects, records
  // the confirmation under `protokol` when the terminal sent one, shows a
  // failed payment with the terminal's text.
  bool zakoncz_platnosc(bool zatwierdzona, TDokumentPotwierdzenia& dok, const char* protokol, long double a,
                        const std::string& tekst);
  // Runs a click action, keeping its errors for the routine's next wait.
  void klik(const std::function<void()>& akcja);
  void sprawdz_blad_klikniecia();

  TUstawienia& FUstawienia;
  TZapisPotwierdzenia* FZapis;
  bool FWTrakcie = false;
  bool FWKliknieciu = false;
  std::optional<std::string> FBladKlikniecia;
  TTransportTerminala* FTransportZastepczy = nullptr;
  // The driver of the call in progress.
  std::unique_ptr<TSterownikTerminala> FSterownik;
};

}  // namespace vardum::terminals
