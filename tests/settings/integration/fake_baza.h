#pragma once

// The settings window's database side for tests: the demo resort's lists, a
// description, and tables with open items; records what was written.

#include "settings/baza.h"

#include <set>
#include <string>
#include <vector>

namespace vardum::settings::testing {

struct FakeBaza : IBazaUstawien {
  Listy l{{{"Usługi gastronomiczne", 2, 1}},
          {{"Bar i restauracja", 1, 1}, {"Sklep uzdrowiskowy", 3, 2}},
          {"PA", "PS"},
          {{"Zdrój Słoneczny", 1, 0}, {"Sklep", 2, 0}}};
  std::string opis = "KASA 1";
  std::vector<std::string> nadane;
  std::set<int> otwarte;
  int sprawdzenia = 0;

  Listy listy() override { return l; }
  std::string opisKomputera() override { return opis; }
  void nadajOpisKomputera(const std::string& o) override {
    nadane.push_back(o);
    opis = o;
  }
  bool stolikOtwarty(int stolik) override {
    ++sprawdzenia;
    return otwarte.count(stolik) > 0;
  }
};

}  // namespace vardum::settings::testing
