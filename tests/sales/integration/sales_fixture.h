#pragma once

// A station of the demo resort on a fresh database, with scripted dialogs.

#include "db/locks.h"
#include "db/script_runner.h"
#include "sales/basket_entry.h"
#include "sales/bill.h"
#include "sales/bill_ops.h"
#include "sales/dialogs.h"
#include "session/dialogs.h"
#include "tests/support/test_database.h"

#include <deque>
#include <string>
#include <vector>

namespace vardum::sales::testing {

class Opcje : public db::OpcjePowiazanych {
 public:
  std::vector<int> wybrane;  // USLUGI_POWIAZANE ids chosen in every window
  bool opuszczone = false;   // every window is left without OK
  std::vector<char> grupy;   // groups asked
  std::optional<std::vector<int>> wybierz(int, char grupa, const std::string&) override {
    grupy.push_back(grupa);
    if (opuszczone) return std::nullopt;
    return wybrane;
  }
};

// The authorising log-in as a test answers it: `kto` is the operator who
// passes, nothing for a cancelled or refused log-in. Each call is kept with
// its form, right and purpose code.
class Autoryzuj : public Autoryzacja {
 public:
  enum class Forma { CichaNajpierw, Zawsze, BezPrawa };
  struct Wywolanie {
    Forma forma;
    int prawo;  // 0 without a rights check
    int cel;
    bool operator==(const Wywolanie&) const = default;
  };
  std::optional<session::R_oper> kto;  // nothing: cancelled or refused
  int wywolan = 0;
  std::vector<Wywolanie> wywolania;
  std::optional<session::R_oper> autoryzuj(const session::R_oper&, int prawo, int cel) override {
    return odpowiedz({Forma::CichaNajpierw, prawo, cel});
  }
  std::optional<session::R_oper> autoryzujZawsze(int prawo, int cel) override {
    return odpowiedz({Forma::Zawsze, prawo, cel});
  }
  std::optional<session::R_oper> zalogujDoOperacji(int cel) override {
    return odpowiedz({Forma::BezPrawa, 0, cel});
  }

 private:
  std::optional<session::R_oper> odpowiedz(Wywolanie w) {
    ++wywolan;
    wywolania.push_back(w);
    return kto;
  }
};

class Przyczyna : public PrzyczynaZmiany {
 public:
  std::optional<std::string> tekst = std::string("Pomyłka kelnera ");
  std::optional<std::string> pytaj() override { return tekst; }
};

inline SalesView demoStacja() {
  SalesView s;
  s.firma = 1;
  s.magazynTowarow = 1;
  s.magazynUslug = 2;
  s.numerStanowiska = 1;
  s.bar = "BAR1";
  s.idStacji = "00-11-22-33-44-55";
  const std::string litery = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrs";
  for (std::size_t i = 0; i < litery.size(); ++i) s.litery[i] = litery[i];
  return s;
}

inline session::R_oper anna() {
  session::R_oper o;
  o.nazwisko = QStringLiteral("Anna Kowalska");
  o.id = 1;
  o.fk_prefix = QStringLiteral("PA");
  return o;
}

class SalesTest : public vardum::testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // The demo resort's catalogue, deposits and operators.
    runScript(VARDUM_SOURCE_DIR "/db/schema/demo/010_demo_resort.sql");
    stacja = demoStacja();
    op = anna();
    autoryzacja.kto = op;
  }
  long double stan(int idTowaru) {
    return jeden("select ILOSC from MAGAZYN where ID = " + std::to_string(idTowaru)).toNumber();
  }
  int liczba(const std::string& sql) { return jeden(sql).toInt(); }
  db::Value jeden(const std::string& sql) {
    db::Value v;
    EXPECT_TRUE(station().oneValue(sql, "", {}, v)) << sql << db::TDM1::lastError();
    return v;
  }
  TWpisKoszyka wpis(db::TDM1& dm) { return TWpisKoszyka(dm, stacja, op, dialogi, nullptr, opcje); }
  // No station holds the warehouse lock of `magazyn`.
  bool magazynWolny(int magazyn) {
    auto inna = openStation("AA-AA-AA-AA-AA-AA");
    db::TUnikat u(*inna);
    return u.Dodaj("MAG_SPIS", magazyn, 1, 0);
  }

  SalesView stacja;
  session::R_oper op;
  session::ScriptedDialogs dialogi;
  Opcje opcje;
  Autoryzuj autoryzacja;
  Przyczyna przyczyna;
};

}  // namespace vardum::sales::testing
