#pragma once

// What the settings window reads from and writes to the shared database:
// the lists of its choices, the station's description and the open-items
// check of a table. An interface, so that the rules can be tested with
// lists of their own; BazaUstawien is the database's.

#include <string>
#include <vector>

namespace vardum::db {
class TDM1;
}

namespace vardum::settings {

struct Wybor {
  std::string nazwa;
  int id = 0;
  int firma = 0;  // goods warehouses: the warehouse's company
};

struct Listy {
  std::vector<Wybor> uslugi;          // services warehouses
  std::vector<Wybor> towary;          // goods warehouses
  std::vector<std::string> rejestry;  // registers for the forced prefix (`REJESTR`)
  std::vector<Wybor> firmy;           // companies (id, short name)
};

class IBazaUstawien {
 public:
  virtual ~IBazaUstawien() = default;
  virtual Listy listy() = 0;
  virtual std::string opisKomputera() = 0;
  virtual void nadajOpisKomputera(const std::string& opis) = 0;
  // The table has basket rows (of any sale point).
  virtual bool stolikOtwarty(int stolik) = 0;
};

class BazaUstawien : public IBazaUstawien {
 public:
  explicit BazaUstawien(db::TDM1& dm) : FDm(dm) {}
  Listy listy() override;
  std::string opisKomputera() override;
  void nadajOpisKomputera(const std::string& opis) override;
  bool stolikOtwarty(int stolik) override;

 private:
  db::TDM1& FDm;
};

}  // namespace vardum::settings
