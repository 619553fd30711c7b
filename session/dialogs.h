#pragma once

// The common message and question dialog and the wait window, seen from code
// that has no windows of its own. Rules (canned texts, the two-line break,
// the Enter rule) live here as plain functions; the windows of the kit (widgets/) only
// show what these compute.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vardum::session {

// Question and message dialog (Tpytanie) and wait window (Tczekaj).
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Two buttons ("yes" and "no") or only "yes". `tekst` may be a canned
  // number "1" to "5". Enter answers "yes" when `domyslny_tak` is set or
  // there is only one button. Returns the answer; a time-out answers "no".
  virtual bool pytanie(bool dwa_przyciski, const QString& tekst, bool domyslny_tak) = 0;
  // Wait window with message `numer` (at most one exists; a second call
  // replaces the first). `czekaj_off` closes it if any.
  virtual void czekaj(int numer) = 0;
  virtual void czekaj_off() = 0;

  // Message with only the confirming button.
  void komunikat(const QString& tekst) { pytanie(false, tekst, true); }
};

// The wait window for one step: switched on when made, off when the step
// ends, however it ends (an error must never be hidden under it).
class Czekanie {
 public:
  Czekanie(Dialogs& dialogi, int numer) : FDialogi(dialogi) { FDialogi.czekaj(numer); }
  // Only closes the wait window that an earlier step left on.
  explicit Czekanie(Dialogs& dialogi) : FDialogi(dialogi) {}
  ~Czekanie() { FDialogi.czekaj_off(); }
  Czekanie(const Czekanie&) = delete;
  Czekanie& operator=(const Czekanie&) = delete;

 private:
  Dialogs& FDialogi;
};

// The dialogs that code without its own window uses unless it is given
// others (set once at start-up; tests set a ScriptedDialogs).
Dialogs& domyslneDialogi();
void ustawDomyslneDialogi(Dialogs* dialogi);

// Text of canned message "1" … "5", or an empty string for anything else.
QString tekstGotowy(const QString& numer);
// Text of wait message `numer` (1 … 19, anything else the default text).
QString tekstCzekaj(int numer);

// The text the question shows: a canned text, else trimmed with runs of
// blanks collapsed; every LF CR written becomes CR LF.
QString tekstPytania(const QString& tekst);

// The text broken into two lines (CR LF) at the blank nearest its middle,
// searching outward from the middle; unchanged when it has no blank.
QString podzielWPolowie(const QString& tekst);

// Pixel width of one line of text at a font size.
using MiaraTekstu = std::function<int(const QString& linia, int rozmiar)>;

// Font fitting: lines of `tekst` (split at line breaks, each trimmed); while
// the widest is wider than `szerokosc` and the size is above `minimum`, the
// size goes down by 1 (first raised to the minimum if below).
int dopasujRozmiar(const QString& tekst, int szerokosc, int rozmiar, int minimum, const MiaraTekstu& miara);

struct UkladPytania {
  QString tekst;
  int rozmiar = 0;
};

// The question's layout rule: fit the font (down to 6); when it had to shrink
// to two thirds or less of its size and the text is one line, break it near
// the middle and fit again from the design size.
UkladPytania ulozPytanie(const QString& tekst, int szerokosc, int rozmiar, const MiaraTekstu& miara);

// Which answer Enter gives.
inline bool enterOdpowiada(bool widoczne_nie, bool domyslny_tak) { return !widoczne_nie || domyslny_tak; }

// Dialogs for tests and for runs without a screen: answers from a script and
// a record of everything asked.
class ScriptedDialogs : public Dialogs {
 public:
  struct Pytanie {
    bool dwa_przyciski;
    QString tekst;  // as shown: canned numbers resolved
    bool domyslny_tak;
  };

  // `domyslna` answers every two-button question the script has no answer
  // for.
  explicit ScriptedDialogs(bool domyslna = false) : domyslna_odpowiedz(domyslna) {}

  // Queue the answers of the next two-button questions; when the queue is
  // empty the answer is `domyslna_odpowiedz`. Messages always answer "yes".
  void odpowiedz(std::initializer_list<bool> odpowiedzi) { odpowiedzi_.append(QList<bool>(odpowiedzi)); }
  bool domyslna_odpowiedz = false;

  bool pytanie(bool dwa_przyciski, const QString& tekst, bool domyslny_tak) override;
  void czekaj(int numer) override;
  void czekaj_off() override;

  // Texts of every question and message shown, in order.
  QStringList teksty() const;
  const QList<Pytanie>& pytania() const { return pytania_; }
  // Wait messages switched on, in order, and whether one is open now.
  const QList<int>& czekania() const { return czekania_; }
  bool czekajOtwarte() const { return czekaj_otwarte_; }
  void wyczysc();

 private:
  QList<bool> odpowiedzi_;
  QList<Pytanie> pytania_;
  QList<int> czekania_;
  bool czekaj_otwarte_ = false;
};

}  // namespace vardum::session
