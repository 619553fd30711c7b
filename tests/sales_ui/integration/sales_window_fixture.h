#pragma once

// Fixture of the sales window tests: a fresh database with the demo resort,
// the demo station's values, scripted dialogs, the station's authorising
// log-in and rights check against the demo operators with a log-in window
// the test answers (grant, cancel or another operator), and a ticket printer
// that records what it is given.

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/script_runner.h"
#include "fiscal/fiscal_printer.h"
#include "sales/order_tickets.h"
#include "sales/ui/sales_context.h"
#include "session/login_db.h"
#include "tests/support/fake_printing.h"
#include "tests/support/test_database.h"

namespace vardum::testing {

// Bill operations that keep the buttons handed to them; the pool choice is
// what the test sets (nothing: the operator cancelled).
class OperacjeZapisane : public sales::OperacjeRachunku {
 public:
  using OperacjeRachunku::OperacjeRachunku;
  bool wykonaj(const std::string& przycisk, sales::Trachunek_szcz&) override {
    przyciski.push_back(przycisk);
    return false;
  }
  std::optional<int> wybierzBasen(sales::KontekstSprzedazy&, QWidget*) override { return basen; }
  std::vector<std::string> przyciski;
  std::optional<int> basen;
};

// The station's ticket printing on a scheduler stand-in (`kolejka`, which can
// refuse), keeping the tickets the bill asks for.
class DrukBonowTestowy : public sales::DrukBonowStacji {
 public:
  DrukBonowTestowy(db::TDM1& dm, std::function<db::StationContext()> stacja)
      : DrukBonowStacji(dm, kolejka,
                        {std::move(stacja), [] { return 0; },
                         [] {
                           return std::vector<platform::Drukarka>{{"BAR", "", true}, {"KUCHNIA", "", false}};
                         }}) {}
  DrukowanieTestowe kolejka;
  std::vector<sales::BonZamowienia> bony;
  reports::WynikZamowienia zamowienie(const sales::BonZamowienia& bon,
                                      const std::vector<std::string>& drukarki) override {
    for (const auto& d : drukarki) {
      bony.push_back(bon);
      bony.back().drukarka = d;
    }
    return DrukBonowStacji::zamowienie(bon, drukarki);
  }
  reports::WynikBonu drukuj(const sales::BonZamowienia& bon) override {
    bony.push_back(bon);
    return DrukBonowStacji::drukuj(bon);
  }
};

class SalesWindowTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    db::runScriptFile(station().connection(),
                      std::string(VARDUM_SOURCE_DIR) + "/db/schema/demo/010_demo_resort.sql");
    stacja.firma = 1;
    stacja.magazynTowarow = 1;
    stacja.magazynUslug = 2;
    stacja.numerStanowiska = 1;
    stacja.bar = "BAR1";
    stacja.idStacji = "00-11-22-33-44-55";
    stacja.wymusPrefix = "PA";
    const std::string litery = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrs";
    for (std::size_t n = 0; n < litery.size(); ++n) stacja.litery[n] = litery[n];
    oper.nazwisko = QString::fromUtf8("Anna Kowalska");
    oper.id = 1;
    oper.fk_prefix = "PA";
    logowanie.domyslny = oper;
    operatorzy = std::make_unique<session::BazaOperatorow>(station());
    autoryzacja = std::make_unique<sales::AutoryzacjaOkna>(logowanie, *operatorzy, dialogi);
    druk = std::make_unique<DrukBonowTestowy>(station(), [this] { return stacja.kontekst(oper); });
    k = std::make_unique<sales::KontekstSprzedazy>(sales::KontekstSprzedazy{
        station(), stacja, oper, dialogi, *autoryzacja, *druk, operacje, folder.path().toStdString() + "/"});
  }
  void TearDown() override {
    // A settlement puts this test's data module into the fiscal printing's
    // process-wide environment; the next test must not find it there.
    fiscal::UstawSrodowisko({});
    k.reset();
    druk.reset();
    autoryzacja.reset();
    operatorzy.reset();
    DatabaseTest::TearDown();
  }

  // Runs `akcja` on the modal window that opens next (after the event loop
  // has shown it).
  static void gdyOtwarte(std::function<void(QWidget*)> akcja) {
    QTimer::singleShot(0, [akcja] {
      QWidget* w = QApplication::activeModalWidget();
      if (w != nullptr) akcja(w);
    });
  }

  // Layout file with table names.
  void nazwijStoliki(const std::vector<std::pair<int, std::string>>& nazwy) {
    QFile f(folder.path() + "/vardum.jxtSK.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
    for (const auto& [n, nazwa] : nazwy)
      f.write(("[STOLIK" + std::to_string(n) + "]\r\nnazwa=" + nazwa + "\r\n").c_str());
  }

  sales::SalesView stacja;
  session::R_oper oper;
  session::ScriptedDialogs dialogi;
  // With its script used up, the station's operator logs in.
  session::ScriptedLoginPrompt logowanie;
  std::unique_ptr<session::BazaOperatorow> operatorzy;
  std::unique_ptr<sales::AutoryzacjaOkna> autoryzacja;
  std::unique_ptr<DrukBonowTestowy> druk;
  OperacjeZapisane operacje{dialogi};
  QTemporaryDir folder;
  std::unique_ptr<sales::KontekstSprzedazy> k;
};

}  // namespace vardum::testing
