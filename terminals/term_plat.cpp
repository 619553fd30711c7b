/*
 * Tterm_plat runs one terminal operation at a time. realizuj_platnosc checks the amount, creates
 * the driver for the configured protocol and lets it run, with a guard that hides the lent
 * controls, clears any stored click error and drops the driver however the call ends. Clicks on
 * lent controls go through klik, which runs either the action a question installed or the driver's
 * own handler, keeping the first exception for the driver to rethrow through
 * sprawdz_blad_klikniecia. Drivers use the shared helpers here for status text, messages,
 * disconnecting and recording a confirmation row through the optional writer.
 */
#include "terminals/term_plat.h"

#include "terminals/blad.h"
#include "terminals/paytel.h"
#include "terminals/pep.h"
#include "terminals/polcard.h"
#include "terminals/ramki.h"
#include "terminals/sterownik.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace vardum::terminals {

Tterm_plat::Tterm_plat(TUstawienia& ustawienia, TZapisPotwierdzenia* zapis)
    : FUstawienia(ustawienia), FZapis(zapis) {
  ustaw(FUstawienia.czytajTekst("Program", "TerminalKartPlatniczychProtokol", ""),
        FUstawienia.czytajTekst("Program", "TerminalKartPlatniczychIP", "0.0.0.0"),
        FUstawienia.czytajLiczbe("Program", "TerminalKartPlatniczychPORT", 0),
        FUstawienia.czytajTekst("Program", "TerminalKartPlatniczychDane", ""));
}

Tterm_plat::~Tterm_plat() = default;

void Tterm_plat::ustaw(const std::string& prot, const std::string& ip, int port, const std::string& dane_) {
  // Names match without regard to case, so "paytel" selects PAYTEL; an unknown name leaves
  // protokol as it was.
  const std::string p = QString::fromStdString(prot).toUpper().toStdString();
  if (p == "POLCARD")
    protokol = TProtokol::POLCARD;
  else if (p == "PAYTEL")
    protokol = TProtokol::PAYTEL;
  else if (p == "PEKAO")
    protokol = TProtokol::PEKAO;
  else if (p == "PEP")
    protokol = TProtokol::PEP;
  Host = ip.empty() ? "0.0.0.0" : ip;
  Port = port;
  dane = dane_;
}

bool Tterm_plat::realizuj_platnosc(long double& kwota) {
  // Clicks, timers and other windows run while we pump events: a second
  // payment must not start inside the first.
  if (FWTrakcie) return false;
  FWTrakcie = true;
  // Runs on every exit, by return or exception: it hides the controls but keeps the status text,
  // clears a pending click error, destroys the driver and clears FWTrakcie so the next call can
  // start.
  struct Wyjscie {
    Tterm_plat* t;
    ~Wyjscie() {
      t->ukryj_przyciski(false);
      t->FBladKlikniecia.reset();
      t->FSterownik.reset();
      t->FWTrakcie = false;
    }
  } wyjscie{this};
  FBladKlikniecia.reset();

  ukryj_przyciski(true);
  // Amounts below 0.005 are refused, except the test and pairing sentinels, which lie far below
  // zero.
  if (kwota < 0.005L && kwota != kKwotaTest && kwota != kKwotaParowanie) {
    pokaz_komunikat("Nieprawidłowa kwota płatności.");
    return false;
  }
  // A fresh driver is made on each call; transport() hands it the substitute transport when one is
  // set.
  FSterownik = utworz_sterownik();
  if (FSterownik) return FSterownik->realizuj(kwota);
  pokaz_komunikat("Nieprawidłowa konfiguracja terminala kart płatniczych!");
  return false;
}

TTransportTerminala& Tterm_plat::transport(TTransportTerminala& wlasny) {
  return FTransportZastepczy != nullptr ? *FTransportZastepczy : wlasny;
}

std::unique_ptr<TSterownikTerminala> Tterm_plat::utworz_sterownik() {
  switch (protokol) {
    case TProtokol::POLCARD:
      return std::make_unique<TSterownikPolcard>(*this, transport(IdTCPClient));
    case TProtokol::PAYTEL:
    case TProtokol::PEKAO:
      return std::make_unique<TSterownikPaytel>(*this, transport(IdTCPClient), protokol == TProtokol::PEKAO);
    case TProtokol::PEP:
      return std::make_unique<TSterownikPep>(*this, transport(IdUDPClient));
    case TProtokol::NIEZNANY:
      break;
  }
  return nullptr;
}

bool Tterm_plat::test() {
  long double k = kKwotaTest;
  return realizuj_platnosc(k);
}

bool Tterm_plat::paruj() {
  long double k = kKwotaParowanie;
  return realizuj_platnosc(k);
}

void Tterm_plat::klik(const std::function<void()>& akcja) {
  // A click that arrives while an action runs (the action may pump events) is ignored.
  if (FWKliknieciu) return;  // one answer at a time
  FWKliknieciu = true;
  try {
    akcja();
  } catch (const std::exception& e) {
    // Only the first error is kept; it is rethrown later inside the driver's routine, so a
    // std::exception from an action does not propagate into the event handler that delivered the
    // click.
    if (!FBladKlikniecia) FBladKlikniecia = e.what();
  }
  FWKliknieciu = false;
}

void Tterm_plat::sprawdz_blad_klikniecia() {
  if (FBladKlikniecia) {
    const std::string t = *FBladKlikniecia;
    FBladKlikniecia.reset();
    throw TBladTerminala(t);
  }
}

void Tterm_plat::takClick() {
  if (takOnClick) {
    // The handler is copied first because the action may call ukryj_przyciski, which resets
    // takOnClick while it still runs.
    auto f = takOnClick;
    klik(f);
  } else if (FWTrakcie && FSterownik) {
    klik([this] { FSterownik->tak(); });
  }
}

void Tterm_plat::nieClick() {
  if (nieOnClick) {
    auto f = nieOnClick;
    klik(f);
  } else if (FWTrakcie && FSterownik) {
    klik([this] { FSterownik->nie(); });
  }
}

void Tterm_plat::przeslijClick() {
  if (przeslijOnClick) {
    auto f = przeslijOnClick;
    klik(f);
  } else if (FWTrakcie && FSterownik) {
    klik([this] { FSterownik->przeslij(); });
  }
}

void Tterm_plat::przerwijClick() {
  if (przerwijOnClick) {
    auto f = przerwijOnClick;
    klik(f);
  } else if (FWTrakcie && FSterownik) {
    klik([this] { FSterownik->przerwij(); });
  }
}

void Tterm_plat::polacz_terminal() {
  if (!FSterownik) throw TBladTerminala("Błąd połączenia.");
  FSterownik->polacz();
}

void Tterm_plat::rozlacz_terminal() {
  if (FSterownik) FSterownik->rozlacz();
}

void Tterm_plat::pokaz_status(const std::string& tekst) {
  if (status == nullptr) return;
  status->setCaption(tekst);
  status->setVisible(!tekst.empty());
}

void Tterm_plat::ukryj_przyciski(bool czysc_status) {
  if (czysc_status && status != nullptr) {
    status->setCaption("");
    status->setVisible(false);
  }
  if (wprowadz != nullptr) {
    wprowadz->setVisible(false);
    wprowadz->setText("");
    wprowadz->setMaxLength(0);
  }
  for (TKontrolka* k : {przeslij, tak, nie, przerwij})
    if (k != nullptr) k->setVisible(false);
  takOnClick = nullptr;
  nieOnClick = nullptr;
  przeslijOnClick = nullptr;
  przerwijOnClick = nullptr;
}

void Tterm_plat::pokaz_komunikat(const std::string& tekst) {
  if (komunikat)
    komunikat(tekst);
  else
    std::fprintf(stderr, "%s\n", tekst.c_str());
}

void Tterm_plat::zapisz_potwierdzenie(bool zatwierdzona, const TDokumentPotwierdzenia* dok,
                                      long double kwota) {
  if (FZapis == nullptr) return;
  // A failure to record never changes the payment's result: the terminal has
  // already decided, and the cashier sees its printout.
  try {
    zapisz_wiersz(zatwierdzona, dok, kwota);
  } catch (const std::exception& e) {
    qWarning("Nie zapisano potwierdzenia płatności kartą: %s", e.what());
  } catch (...) {
    qWarning("Nie zapisano potwierdzenia płatności kartą.");
  }
}

void Tterm_plat::zapisz_wiersz(bool zatwierdzona, const TDokumentPotwierdzenia* dok, long double kwota) {
  TWierszPotwierdzenia w;
  w.OPERATOR = oper.id;
  w.KOMP = id_stacji;
  // RODZAJ is the one-letter payment type ('P' by default), which kZaplaconoKarta filters on.
  w.RODZAJ = std::string(1, typ_plat);
  w.ID_POW = id_plat;
  if (dok != nullptr) w.POTW = dok->toXml();
  w.KWOTA = kwota4(kwota);
  // Only rows marked T count toward the paid sum in kZaplaconoKarta.
  w.STATUS = zatwierdzona ? "T" : "N";
  FZapis->zapisz(w);
}

bool Tterm_plat::kwota_bez_parowania(long double a) {
  if (a == kKwotaParowanie) {
    pokaz_komunikat("Parowanie nieobsługiwane.");
    return false;
  }
  // As in realizuj_platnosc, only the test sentinel may lie below 0.005.
  if (a < 0.005L && a != kKwotaTest) {
    pokaz_komunikat("Nieprawidłowa kwota płatności.");
    return false;
  }
  return true;
}

void Tterm_plat::nieoczekiwany_blad(const std::exception& e) {
  qWarning("Terminal płatniczy: %s", e.what());
  // The disconnect goes through the driver, which is still set while its routine runs.
  rozlacz_terminal();
  pokaz_komunikat("Nieoczekiwany błąd.");
}

bool Tterm_plat::zakoncz_platnosc(bool zatwierdzona, TDokumentPotwierdzenia& dok, const char* protokol,
                                  long double a, const std::string& tekst) {
  rozlacz_terminal();
  // A confirmation is recorded, tagged with the protocol name, only when the terminal sent one; a
  // failed payment with a document is still recorded, with STATUS N.
  if (dok.maTresc()) {
    dok.root.ustawAtrybut("Protokol", protokol);
    zapisz_potwierdzenie(zatwierdzona, &dok, a);
  }
  if (!zatwierdzona) pokaz_komunikat("Płatność nieudana!\n" + tekst);
  return zatwierdzona;
}

}  // namespace vardum::terminals
