/*
 * Implements the text rules of the question and wait dialogs as plain functions, plus two Dialogs
 * implementations. domyslneDialogi returns the one registered with ustawDomyslneDialogi or, when
 * none is, a console fallback; the registered pointer is not owned. tekstPytania resolves canned
 * numbers and tidies free text. ulozPytanie fits the font size through a measuring callback,
 * breaking a one-line text in two when the size drops far. ScriptedDialogs records every question
 * and wait message and answers two-button questions from a queue.
 */
#include "session/dialogs.h"

#include <cstdio>

namespace vardum::session {

namespace {

// Used before the windows exist (and by tools): prints the message and
// answers "no".
class KonsolaDialogi : public Dialogs {
 public:
  // Prints the text the question would show to stderr and answers no, whatever the buttons.
  bool pytanie(bool, const QString& tekst, bool) override {
    std::fprintf(stderr, "%s\n", qUtf8Printable(tekstPytania(tekst)));
    return false;
  }
  void czekaj(int) override {}
  void czekaj_off() override {}
};

Dialogs* g_dialogi = nullptr;

}  // namespace

Dialogs& domyslneDialogi() {
  static KonsolaDialogi konsola;
  // The console object is built on first call and shared; a null registered pointer falls back to
  // it.
  return g_dialogi ? *g_dialogi : konsola;
}

void ustawDomyslneDialogi(Dialogs* dialogi) { g_dialogi = dialogi; }

QString tekstGotowy(const QString& numer) {
  static const char* const kTeksty[] = {
      "Jesteś pewien, że chcesz skasować aktualna pozycję?",
      "Możesz skasować tylko ostatni dokument!",
      "Nie masz uprawnień!",
      "Złe dane! - Operacja anulowana!",
      "Brak pozycji do wyświetlenia! [PUSTO]",
  };
  // Only the single characters '1' … '5' are canned, so "3" gives index 2, while "12" or " 3"
  // gives an empty string.
  if (numer.size() == 1 && numer[0] >= QChar('1') && numer[0] <= QChar('5'))
    return QString::fromUtf8(kTeksty[numer[0].unicode() - '1']);
  return {};
}

QString tekstCzekaj(int numer) {
  static const char* const kTeksty[] = {
      "Czekaj ! Trwa rejestracja ...",
      "Czekaj ! Realizuje zamówienie ...",
      "Czekaj ! Sprawdzam ...",
      "Czekaj ! Sprzątam ...",
      "Czekaj ! Liczę ...",
      "Czekaj ! Przygotowuje wydruk ...",
      "Aktualizacja ! Proszę czekać!",
      "Wysyłam wiadomość ! Czekaj !",
      "Czekaj ! Szukam ...",
      "Czekaj ! Nadaje numer ...",
      "Czekaj ! Pakuje ...",
      "Czekaj ! Planuje zabieg ...",
      "Czekaj ! Fiskalizuję ...",
      "Czekaj ! Przygotowuje kamerę ...",
      "Czekaj ! Wyświetlam rezerwacje ...",
      "Czekaj ! Kasuję rezerwacje ...",
      "Czekaj ! Przygotowuje dane ...",
      "Czekaj ! Kończe pracę ...",
      "Czekaj ! Trwa export ...",
  };
  // Numbers are 1-based; 0, negatives and anything above 19 give the default text.
  if (numer >= 1 && numer <= 19) return QString::fromUtf8(kTeksty[numer - 1]);
  return QString::fromUtf8("Czekaj ! Po prostu czekaj ...");
}

QString tekstPytania(const QString& tekst) {
  // A canned text is kept as it stands; only free text is trimmed and has runs of spaces reduced
  // to one, so "  a   b " becomes "a b". Tabs are not collapsed.
  QString wynik = tekstGotowy(tekst);
  if (wynik.isEmpty()) {
    const QString t = tekst.trimmed();
    wynik.reserve(t.size());
    for (QChar c : t) {
      if (c == QChar(' ') && wynik.endsWith(QChar(' '))) continue;
      wynik.append(c);
    }
  }
  // Applied to canned and free text alike.
  wynik.replace(QStringLiteral("\n\r"), QStringLiteral("\r\n"));
  return wynik;
}

QString podzielWPolowie(const QString& tekst) {
  const qsizetype srodek = tekst.size() / 2;
  // The distance d grows from 0, checking middle − d before middle + d, so a blank on the left
  // wins a tie. For "ab cd ef" (size 8, middle 4), d = 1 finds the blank at 5, giving "ab cd" CR
  // LF "ef".
  for (qsizetype d = 0; d <= srodek + 1; ++d) {
    for (qsizetype i : {srodek - d, srodek + d}) {
      if (i >= 0 && i < tekst.size() && tekst[i] == QChar(' '))
        return tekst.left(i) + QStringLiteral("\r\n") + tekst.mid(i + 1);
    }
  }
  return tekst;
}

// Splits at CR LF, a lone CR or a lone LF and trims each line, so leading blanks do not count
// toward the width.
static QStringList liniePrzyciete(const QString& tekst) {
  QString t = tekst;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QChar('\r'), QChar('\n'));
  QStringList linie = t.split(QChar('\n'));
  for (QString& l : linie) l = l.trimmed();
  return linie;
}

int dopasujRozmiar(const QString& tekst, int szerokosc, int rozmiar, int minimum, const MiaraTekstu& miara) {
  const QStringList linie = liniePrzyciete(tekst);
  auto najszersza = [&](int r) {
    int w = 0;
    for (const QString& l : linie) w = std::max(w, miara(l, r));
    return w;
  };
  // A text that fits at the design size keeps that size, even when it is below the minimum.
  if (najszersza(rozmiar) <= szerokosc) return rozmiar;
  if (rozmiar < minimum) rozmiar = minimum;
  while (rozmiar > minimum && najszersza(rozmiar) > szerokosc) --rozmiar;
  return rozmiar;
}

UkladPytania ulozPytanie(const QString& tekst, int szerokosc, int rozmiar, const MiaraTekstu& miara) {
  constexpr int kMinimum = 6;
  UkladPytania u{tekst, dopasujRozmiar(tekst, szerokosc, rozmiar, kMinimum, miara)};
  const bool jedna_linia = !tekst.contains(QChar('\r')) && !tekst.contains(QChar('\n'));
  // The break is tried only for a one-line text whose fitted size is at most two thirds of the
  // design size; with a design size of 24, a fit of 16 or less triggers it. The split text is
  // fitted again from the design size, not from the shrunk one.
  if (jedna_linia && u.rozmiar * 3 <= rozmiar * 2) {
    u.tekst = podzielWPolowie(tekst);
    u.rozmiar = dopasujRozmiar(u.tekst, szerokosc, rozmiar, kMinimum, miara);
  }
  return u;
}

bool ScriptedDialogs::pytanie(bool dwa_przyciski, const QString& tekst, bool domyslny_tak) {
  pytania_.append({dwa_przyciski, tekstPytania(tekst), domyslny_tak});
  // A message has only the confirming button: it takes no scripted answer.
  if (!dwa_przyciski) return true;
  // Queued answers are used first, in order; after that comes domyslna_odpowiedz.
  if (!odpowiedzi_.isEmpty()) return odpowiedzi_.takeFirst();
  return domyslna_odpowiedz;
}

void ScriptedDialogs::czekaj(int numer) {
  // Every call is recorded and the open flag is set; czekaj_off only clears the flag.
  czekania_.append(numer);
  czekaj_otwarte_ = true;
}

void ScriptedDialogs::czekaj_off() { czekaj_otwarte_ = false; }

QStringList ScriptedDialogs::teksty() const {
  QStringList t;
  for (const Pytanie& p : pytania_) t << p.tekst;
  return t;
}

// Leaves domyslna_odpowiedz as it is.
void ScriptedDialogs::wyczysc() {
  odpowiedzi_.clear();
  pytania_.clear();
  czekania_.clear();
  czekaj_otwarte_ = false;
}

}  // namespace vardum::session
