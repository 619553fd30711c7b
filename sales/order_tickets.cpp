/*
 * Maps a BonZamowienia onto the reports layer's parameters and sends it out. DrukBonowStacji
 * prints a ticket through reports::Tk_posiflex_w, sends a table order to the given printers
 * through reports::wyslijZamowienie, and lists the installed printer names. The station context,
 * the bells and the sound are read from FZrodla on each call.
 */
#include "sales/order_tickets.h"

#include <algorithm>
#include <exception>

namespace vardum::sales {

namespace {

reports::TJakie jakie(RodzajBonu r) {
  switch (r) {
    case RodzajBonu::Nowe:
      return reports::TJakie::Nowe;
    case RodzajBonu::Wybrane:
      return reports::TJakie::Wybrane;
    case RodzajBonu::Wszystkie:
      break;
  }
  // Wszystkie, and any value outside the three cases, maps to Wszystkie.
  return reports::TJakie::Wszystkie;
}

}  // namespace

reports::ParametryBonu parametryBonu(const BonZamowienia& bon) {
  reports::ParametryBonu p;
  p.jakie = jakie(bon.rodzaj);
  p.lista_id = bon.filtr;
  // Zero or a negative order leaves the parameter at its own default.
  if (bon.kolejnosc > 0) p.kolejnosc = std::to_string(bon.kolejnosc);
  p.wybranaDrukarka = bon.drukarka;
  p.nr_nowe = bon.nr_nowe;
  p.wybranyStolik = bon.stolik;
  p.pomijaj_skladowe = bon.pomijajSkladowe;
  p.kopiaDodatkowa = bon.dodatkowaKopia;
  p.bar = bon.bar;
  p.stolik = QString::fromStdString(bon.opisStolika);
  p.opis = QString::fromStdString(bon.uwagi);
  p.tytul = QString::fromStdString(bon.tytul);
  p.kopie = bon.kopie;
  p.marginesMm = bon.marginesMm;
  return p;
}

reports::ZamowienieStolika zamowienieStolika(const BonZamowienia& bon,
                                             const std::vector<std::string>& drukarki) {
  reports::ZamowienieStolika z;
  z.jakie = jakie(bon.rodzaj);
  z.stolik = bon.stolik;
  z.lista_id = bon.filtr;
  z.pomijaj_skladowe = bon.pomijajSkladowe;
  z.opisStolika = QString::fromStdString(bon.opisStolika);
  z.uwagi = QString::fromStdString(bon.uwagi);
  z.kopie = bon.kopie;
  z.marginesMm = bon.marginesMm;
  z.drukarki = drukarki;
  return z;
}

std::vector<std::string> DrukBonowStacji::zainstalowane() {
  std::vector<std::string> wynik;
  auto dodaj = [&](const std::string& n) {
    // Empty names are skipped and repeats are kept once, in first-seen order: printers (K1,
    // Kuchnia) and (K1, Bar) give K1, Kuchnia, Bar.
    if (!n.empty() && std::find(wynik.begin(), wynik.end(), n) == wynik.end()) wynik.push_back(n);
  };
  for (const platform::Drukarka& d : FZrodla.drukarki()) {
    dodaj(d.kolejka);
    dodaj(d.opis);
  }
  return wynik;
}

reports::WynikZamowienia DrukBonowStacji::zamowienie(const BonZamowienia& bon,
                                                     const std::vector<std::string>& drukarki) {
  // Here the printers come from the argument; bon.drukarka is passed on only by drukuj.
  return reports::wyslijZamowienie(FDm, FZrodla.stacja(), FDruk, FZrodla.dzwonki(), bon.bar,
                                   zamowienieStolika(bon, drukarki), FZrodla.dzwiek);
}

reports::WynikBonu DrukBonowStacji::drukuj(const BonZamowienia& bon) {
  const db::StationContext stacja = FZrodla.stacja();
  reports::Tk_posiflex_w t(FDm, stacja, FDruk, FZrodla.dzwonki());
  t.dzwiek = FZrodla.dzwiek;
  t.pola = parametryBonu(bon);
  try {
    return t.drukuj();
  } catch (const std::exception& e) {
    reports::WynikBonu w;
    w.blad = e.what();
    return w;
  }
}

}  // namespace vardum::sales
