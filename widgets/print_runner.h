#pragma once

// The print runner Tdrukowanie: a small borderless modal window with a
// spinner and "Trwa drukowanie ..." that stays on screen while a printout is
// laid out, spooled and its job awaited, so that the station never looks
// frozen. The runner only shows the wait: the printout's result (and its
// error naming the printer) goes back to the caller, who tells the operator.

#include <QDialog>
#include <QLabel>
#include <QPointer>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/print_spool.h"

namespace vardum::widgets {

inline constexpr const char* kTrwaDrukowanie = "Trwa drukowanie ...";

// A spinner painted by the station itself; turns while the event loop runs.
class TAnimacja : public QWidget {
  Q_OBJECT
 public:
  explicit TAnimacja(QWidget* rodzic = nullptr);
  int krok() const { return FKrok; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  int FKrok = 0;
};

class Tdrukowanie : public QDialog {
  Q_OBJECT
 public:
  explicit Tdrukowanie(QWidget* rodzic = nullptr);
  ~Tdrukowanie() override;

  // Runs `praca` (a whole printout: reading, laying out, sending) on this
  // thread with the window on screen and painted first. A call made while a
  // runner is already on screen (a printout inside a larger one) shares
  // that window. Returns what `praca` returns; its exception goes on.
  template <class F>
  static std::invoke_result_t<F> wykonaj(QWidget* rodzic, F&& praca) {
    if (s_biezacy) return praca();
    Tdrukowanie okno(rodzic);
    okno.pokaz();
    return praca();
  }

  // Runs `praca` (the blocking part: handing the job over and awaiting it)
  // on a worker thread while the window keeps painting. Other windows
  // refuse input meanwhile (the window is modal) and the window itself
  // takes none, so nothing starts a second printout. `praca` must not touch
  // windows or the database connection.
  template <class F>
  static std::invoke_result_t<F> czekaj(QWidget* rodzic, F&& praca) {
    using R = std::invoke_result_t<F>;
    std::optional<R> wynik;
    naWatku(rodzic, [&] { wynik.emplace(praca()); });
    return std::move(*wynik);
  }

  // The runner on screen now, or null.
  static Tdrukowanie* biezacy();

  QLabel* napis;
  TAnimacja* animacja;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void pokaz();
  // Runs `praca` on a worker thread and this thread's event loop until it
  // ends (showing a window unless one is on screen); rethrows its exception.
  static void naWatku(QWidget* rodzic, const std::function<void()>& praca);

  bool FZamykanie = false;
  static Tdrukowanie* s_biezacy;
};

// Print jobs sent through `wewnetrzne` with the print runner on screen while
// each job is handed over and awaited on a worker thread.
class DrukowanieZOknem : public platform::Drukowanie {
 public:
  explicit DrukowanieZOknem(platform::Drukowanie& wewnetrzne) : FWewnetrzne(wewnetrzne) {}
  platform::WynikZlecenia wyslij(const std::string& drukarka, const std::string& tytul,
                                 const std::vector<platform::DokumentWydruku>& dokumenty) override;
  void wykonaj(const std::function<void()>& wydruk) override;

 private:
  platform::Drukowanie& FWewnetrzne;
};

}  // namespace vardum::widgets
