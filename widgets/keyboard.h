#pragma once

// Rules of the on-screen keyboard frame (Tklawiat): the key layout, the Shift,
// Caps and Alt modifiers and the caption every key shows. The frame (keyboard_frame.h)
// only draws buttons and posts what `nacisnij` answers.

#include <QString>
#include <QStringList>

#include <vector>

namespace vardum::widgets {

class KlawiaturaLogika {
 public:
  enum class Rodzaj { Znak, Enter, Backspace, Tab, Spacja, Wyczysc, Shift, Caps, Alt };

  struct Klawisz {
    QString nazwa;  // control name, e.g. "btnq", "btnlshift"
    Rodzaj rodzaj;
    int szerokosc;  // in key units of 4 (a letter key is 4)
  };

  // What a key press asks the frame to do.
  struct Akcja {
    enum Typ { Nic, Znak, Enter, Backspace, Tab, Wyczysc } typ = Nic;
    QString tekst;  // the character for Znak (a blank for the space bar)
  };

  // Keys row by row, left to right, in the layout of a PC keyboard.
  static const std::vector<std::vector<Klawisz>>& uklad();

  Akcja nacisnij(const QString& nazwa);
  // Caption of a key in the current modifier state.
  QString napis(const QString& nazwa) const;
  // Whether a modifier key shows as pressed (its twin shows the same).
  bool wcisniety(const QString& nazwa) const;

  bool alt() const { return alt_; }
  bool caps() const { return caps_; }
  bool shift() const { return shift_; }

  // Background colour of a modifier key that is off (a BGR colour value as
  // stored with the design) and on.
  static constexpr unsigned kKolorWylaczony = 14331396;

 private:
  const Klawisz* znajdz(const QString& nazwa) const;
  bool alt_ = false;
  bool caps_ = false;
  bool shift_ = false;
};

}  // namespace vardum::widgets
