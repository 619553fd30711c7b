#pragma once

// Binding of the settings windows' controls to their stored text values:
// each control shows a value and gives it back. A value shown and not
// changed comes back exactly as it was stored (texts are trimmed only when
// the operator changed them), and a stored value a list does not offer is
// added to the list, in red, so that it stays selected and comes back
// unchanged.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vardum::settings {

struct Pole {
  std::function<std::string()> daj;
  std::function<void(const std::string&)> ustaw;
};
using Pola = std::map<std::string, Pole>;

Pole poleTekstu(QLineEdit* e);
Pole poleFlagi(QCheckBox* c);
// Entries carry their value as item data; see dodajPozycje.
Pole poleListy(QComboBox* c);

// Adds an entry showing `tekst` (the value itself when empty) for `wartosc`.
void dodajPozycje(QComboBox* c, const QString& tekst, const std::string& wartosc, const QColor& kolor = {});

// Sets and reads all fields of a table of values.
void ustawPola(const Pola& pola, const std::map<std::string, std::string>& wartosci);
std::map<std::string, std::string> dajPola(const Pola& pola);

// A field turns yellow while it has the focus.
void zoltyPrzyFokusie(QWidget* w);

}  // namespace vardum::settings
