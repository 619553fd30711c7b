/*
 * Holds the on-screen keyboard's fixed layout and its modifier state. uklad builds the rows once,
 * and znajdz finds a key by control name by scanning them. napis derives a caption from the key
 * kind, from the non-letter sign table, or from the letter at the end of the name; Alt gives
 * Polish letters and Shift or Caps give upper case. nacisnij toggles a modifier or returns an
 * Akcja for the frame, and clears Alt and Shift after any other key. Shift cannot be toggled while
 * Caps is on, and turning Caps on drops Shift.
 */
#include "widgets/keyboard.h"

#include <map>

namespace vardum::widgets {

namespace {

using R = KlawiaturaLogika::Rodzaj;

// The two signs of a non-letter key: without and with Shift.
struct Znaki {
  const char* zwykly;
  const char* shift;
};

// Character keys that are not letters: own sign and the sign with Shift.
const std::map<QString, Znaki>& znakiNieliter() {
  // Built on first use and keyed by control name.
  static const std::map<QString, Znaki> m = {
      {"btntyld", {"`", "~"}},    {"btn1", {"1", "!"}},      {"btn2", {"2", "@"}},
      {"btn3", {"3", "#"}},       {"btn4", {"4", "$"}},      {"btn5", {"5", "%"}},
      {"btn6", {"6", "^"}},       {"btn7", {"7", "&"}},      {"btn8", {"8", "*"}},
      {"btn9", {"9", "("}},       {"btn0", {"0", ")"}},      {"btnmin", {"-", "_"}},
      {"btnplus", {"+", "="}},    {"btnnawlew", {"[", "{"}}, {"btnnawpra", {"]", "}"}},
      {"btnbslash", {"\\", "|"}}, {"btnsred", {";", ":"}},   {"btncudz", {"'", "\""}},
      {"btnprzec", {",", "<"}},   {"btnkrop", {".", ">"}},   {"btnslash", {"/", "?"}},
  };
  return m;
}

// Letters that Alt turns into Polish letters.
const std::map<QChar, QString>& polskie() {
  // The keys are lower-case Latin letters, and napis looks a letter up before upper-casing it.
  static const std::map<QChar, QString> m = {
      {'e', QString::fromUtf8("ę")}, {'o', QString::fromUtf8("ó")}, {'a', QString::fromUtf8("ą")},
      {'s', QString::fromUtf8("ś")}, {'l', QString::fromUtf8("ł")}, {'z', QString::fromUtf8("ż")},
      {'x', QString::fromUtf8("ź")}, {'c', QString::fromUtf8("ć")}, {'n', QString::fromUtf8("ń")},
  };
  return m;
}

// Builds a run of ordinary character keys, each 4 units wide, which is one standard key.
std::vector<KlawiaturaLogika::Klawisz> wiersz(std::initializer_list<const char*> litery_lub_nazwy) {
  std::vector<KlawiaturaLogika::Klawisz> w;
  for (const char* n : litery_lub_nazwy) w.push_back({QString::fromLatin1(n), R::Znak, 4});
  return w;
}

}  // namespace

const std::vector<std::vector<KlawiaturaLogika::Klawisz>>& KlawiaturaLogika::uklad() {
  // Every row adds up to 60 units: 13×4+8, 6+12×4+6, 7+11×4+9, 9+10×4+11, and 8+28+8+16 for the
  // bottom row.
  static const std::vector<std::vector<Klawisz>> u = [] {
    std::vector<std::vector<Klawisz>> k;
    auto r1 = wiersz({"btntyld", "btn1", "btn2", "btn3", "btn4", "btn5", "btn6", "btn7", "btn8", "btn9",
                      "btn0", "btnmin", "btnplus"});
    r1.push_back({"btnbkp", R::Backspace, 8});
    k.push_back(r1);
    std::vector<Klawisz> r2{{"btntab", R::Tab, 6}};
    for (const auto& x : wiersz({"btnq", "btnw", "btne", "btnr", "btnt", "btny", "btnu", "btni", "btno",
                                 "btnp", "btnnawlew", "btnnawpra"}))
      r2.push_back(x);
    // Backslash is a character key but 6 units wide, so it is added outside wiersz.
    r2.push_back({"btnbslash", R::Znak, 6});
    k.push_back(r2);
    std::vector<Klawisz> r3{{"btncaps", R::Caps, 7}};
    for (const auto& x : wiersz(
             {"btna", "btns", "btnd", "btnf", "btng", "btnh", "btnj", "btnk", "btnl", "btnsred", "btncudz"}))
      r3.push_back(x);
    r3.push_back({"btnenter", R::Enter, 9});
    k.push_back(r3);
    std::vector<Klawisz> r4{{"btnlshift", R::Shift, 9}};
    for (const auto& x :
         wiersz({"btnz", "btnx", "btnc", "btnv", "btnb", "btnn", "btnm", "btnprzec", "btnkrop", "btnslash"}))
      r4.push_back(x);
    r4.push_back({"btnshift", R::Shift, 11});
    k.push_back(r4);
    k.push_back({{"btnlalt", R::Alt, 8},
                 {"btnspac", R::Spacja, 28},
                 {"btnalt", R::Alt, 8},
                 {"btnwyczysc", R::Wyczysc, 16}});
    return k;
  }();
  return u;
}

// Linear search over the 57 keys. It returns a pointer into the static layout, which lives as long
// as the program.
const KlawiaturaLogika::Klawisz* KlawiaturaLogika::znajdz(const QString& nazwa) const {
  for (const auto& w : uklad())
    for (const auto& k : w)
      if (k.nazwa == nazwa) return &k;
  return nullptr;
}

QString KlawiaturaLogika::napis(const QString& nazwa) const {
  const Klawisz* k = znajdz(nazwa);
  // An unknown name gets an empty caption.
  if (!k) return {};
  switch (k->rodzaj) {
    case R::Enter:
      return QStringLiteral("Enter");
    case R::Backspace:
      return QString::fromUtf8("\u2190");
    case R::Tab:
      return QStringLiteral("Tab");
    case R::Spacja:
      return QStringLiteral(" ");
    case R::Wyczysc:
      return QString::fromUtf8("Wyczyść");
    case R::Shift:
      return QStringLiteral("Shift");
    case R::Caps:
      return QStringLiteral("Caps");
    case R::Alt:
      return QStringLiteral("Alt");
    case R::Znak:
      break;
  }
  // Non-letter keys follow only Shift; Caps and Alt do not change them.
  const auto& nie_litery = znakiNieliter();
  if (auto it = nie_litery.find(nazwa); it != nie_litery.end())
    return QString::fromUtf8(shift_ ? it->second.shift : it->second.zwykly);
  // Letter keys are named "btn" + the letter.
  const QChar litera = nazwa.back();
  QString napis(litera);
  if (alt_) {
    if (auto it = polskie().find(litera); it != polskie().end()) napis = it->second;
  }
  return (shift_ || caps_) ? napis.toUpper() : napis;
}

bool KlawiaturaLogika::wcisniety(const QString& nazwa) const {
  const Klawisz* k = znajdz(nazwa);
  if (!k) return false;
  switch (k->rodzaj) {
    // Both Shift keys share one flag, as do both Alt keys, so twin keys always show the same
    // state.
    case R::Shift:
      return shift_;
    case R::Caps:
      return caps_;
    case R::Alt:
      return alt_;
    default:
      return false;
  }
}

KlawiaturaLogika::Akcja KlawiaturaLogika::nacisnij(const QString& nazwa) {
  const Klawisz* k = znajdz(nazwa);
  // An unknown name returns Nic and leaves the modifiers unchanged.
  if (!k) return {};
  Akcja a;
  switch (k->rodzaj) {
    case R::Shift:
      // Shift stays off while Caps is on.
      if (!caps_) shift_ = !shift_;
      return a;
    case R::Caps:
      caps_ = !caps_;
      if (caps_) shift_ = false;
      return a;
    case R::Alt:
      alt_ = !alt_;
      return a;
    case R::Znak:
      // The caption already reflects the modifiers; left(1) keeps a single character.
      a = {Akcja::Znak, napis(nazwa).left(1)};
      break;
    case R::Spacja:
      a = {Akcja::Znak, QStringLiteral(" ")};
      break;
    case R::Enter:
      a.typ = Akcja::Enter;
      break;
    case R::Backspace:
      a.typ = Akcja::Backspace;
      break;
    case R::Tab:
      a.typ = Akcja::Tab;
      break;
    case R::Wyczysc:
      a.typ = Akcja::Wyczysc;
      break;
  }
  // Alt and Shift apply to one key only, while Caps stays on until pressed again. Modifier keys
  // return earlier, so pressing one does not clear the others.
  alt_ = false;
  shift_ = false;
  return a;
}

}  // namespace vardum::widgets
