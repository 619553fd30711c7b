#pragma once

// A print scheduler stand-in: records each job and refuses the printers
// named in `odmowy` with the reason given there.

#include "platform/print_spool.h"
#include "platform/sound.h"

#include <map>
#include <string>
#include <vector>

namespace vardum::testing {

class DrukowanieTestowe : public platform::Drukowanie {
 public:
  struct Zlecenie {
    std::string drukarka, tytul;
    std::size_t dokumentow = 0;
  };
  std::vector<Zlecenie> zlecenia;             // accepted jobs
  std::map<std::string, std::string> odmowy;  // printer -> reason of refusal
  platform::WynikZlecenia wyslij(const std::string& drukarka, const std::string& tytul,
                                 const std::vector<platform::DokumentWydruku>& dokumenty) override {
    platform::WynikZlecenia w;
    if (auto o = odmowy.find(drukarka); o != odmowy.end()) {
      w.blad = o->second;
      return w;
    }
    zlecenia.push_back({drukarka, tytul, dokumenty.size()});
    w.przyjete = true;
    w.idZlecenia = static_cast<int>(zlecenia.size());
    w.kolejka = drukarka;
    return w;
  }
  std::vector<std::string> drukarki() const {
    std::vector<std::string> d;
    for (const auto& z : zlecenia) d.push_back(z.drukarka);
    return d;
  }
};

// Sounds asked for, in order; nothing is played.
class DzwiekTestowy : public platform::Dzwiek {
 public:
  std::vector<std::string> zagrane;
  bool graj(const std::string& plik) override {
    zagrane.push_back(plik);
    return true;
  }
};

}  // namespace vardum::testing
