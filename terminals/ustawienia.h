#pragma once

// Settings the terminal driver reads and writes: section "Program" (the
// terminal's protocol, address, port and data) and section
// "TerminalePlatnicze" (Paytel/Pekao message counter and pairing keys).
// The station's implementation keeps them in the per-user settings store,
// whose file only its owner can read: the pairing keys are secrets.

#include <map>
#include <string>
#include <utility>

namespace vardum::terminals {

class TUstawienia {
 public:
  virtual ~TUstawienia() = default;
  virtual std::string czytajTekst(const std::string& sekcja, const std::string& klucz,
                                  const std::string& domyslna) = 0;
  virtual int czytajLiczbe(const std::string& sekcja, const std::string& klucz, int domyslna) = 0;
  virtual void zapiszTekst(const std::string& sekcja, const std::string& klucz,
                           const std::string& wartosc) = 0;
  virtual void zapiszLiczbe(const std::string& sekcja, const std::string& klucz, int wartosc) = 0;
};

// The station's settings store ("Software\vardum\vardum.erp\").
class TUstawieniaStacji : public TUstawienia {
 public:
  std::string czytajTekst(const std::string& sekcja, const std::string& klucz,
                          const std::string& domyslna) override;
  int czytajLiczbe(const std::string& sekcja, const std::string& klucz, int domyslna) override;
  void zapiszTekst(const std::string& sekcja, const std::string& klucz, const std::string& wartosc) override;
  void zapiszLiczbe(const std::string& sekcja, const std::string& klucz, int wartosc) override;
};

// Settings held in memory (tests, one-off runs).
class TUstawieniaPamiec : public TUstawienia {
 public:
  std::map<std::pair<std::string, std::string>, std::string> teksty;
  std::map<std::pair<std::string, std::string>, int> liczby;

  std::string czytajTekst(const std::string& sekcja, const std::string& klucz,
                          const std::string& domyslna) override {
    const auto it = teksty.find({sekcja, klucz});
    return it == teksty.end() ? domyslna : it->second;
  }
  int czytajLiczbe(const std::string& sekcja, const std::string& klucz, int domyslna) override {
    const auto it = liczby.find({sekcja, klucz});
    return it == liczby.end() ? domyslna : it->second;
  }
  void zapiszTekst(const std::string& sekcja, const std::string& klucz, const std::string& wartosc) override {
    teksty[{sekcja, klucz}] = wartosc;
  }
  void zapiszLiczbe(const std::string& sekcja, const std::string& klucz, int wartosc) override {
    liczby[{sekcja, klucz}] = wartosc;
  }
};

}  // namespace vardum::terminals
