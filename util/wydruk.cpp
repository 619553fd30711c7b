/*
 * Keeps per-kind printer settings in section "Drukarka" + kind of the settings store. It also
 * reads the "Margines" key of section "vardum.jxt" as text, keeping both the raw text and its
 * parsed millimetres. The raw text lets an invalid value be reported as it was stored.
 */
#include "util/wydruk.h"

#include "platform/ini_file.h"

namespace vardum::util {

PrinterSettings LoadPrinterSettings(const std::string& kind, const std::string& root) {
  const platform::SettingsStore store(root);
  // Example: kind "Faktura" uses section "DrukarkaFaktura".
  const std::string section = "Drukarka" + kind;
  PrinterSettings s;
  s.nazwaDrukarki = store.readString(section, "NazwaDrukarki", "");
  // Defaults for missing keys: no printer name, 1 copy, and both printing and preview on.
  s.iloscKopi = store.readInteger(section, "IloscKopi", 1);
  s.wydruk = store.readBool(section, "Wydruk", true);
  s.podglad = store.readBool(section, "Podglad", true);
  return s;
}

void SavePrinterSettings(const std::string& kind, const PrinterSettings& settings, const std::string& root) {
  platform::SettingsStore store(root);
  const std::string section = "Drukarka" + kind;
  // Every field is written, so saving after a load rewrites the whole section.
  store.writeString(section, "NazwaDrukarki", settings.nazwaDrukarki);
  store.writeInteger(section, "IloscKopi", settings.iloscKopi);
  store.writeBool(section, "Wydruk", settings.wydruk);
  store.writeBool(section, "Podglad", settings.podglad);
}

std::optional<int> MarginesZTekstu(const std::string& tekst) {
  const auto v = platform::parseInteger(tekst);
  // A margin wider than a page is no margin; it also keeps the number an int.
  if (!v || *v < -1000 || *v > 1000) return std::nullopt;
  return static_cast<int>(*v);
}

MarginesWydruku CzytajMargines(const platform::SettingsStore& store) {
  MarginesWydruku m;
  // The default "0" gives a margin of 0 mm when the key is missing.
  m.tekst = store.readString("vardum.jxt", "Margines", "0");
  // mm stays empty for a non-number or for a value beyond ±1000, and blad() then builds the
  // message quoting tekst.
  m.mm = MarginesZTekstu(m.tekst);
  return m;
}

QString MarginesWydruku::blad() const {
  // The message quotes the raw stored text, so the operator sees exactly what is set.
  return QStringLiteral(
             "Nieprawidłowa wartość ustawienia \"Margines bonownika\": \"%1\" (oczekiwano liczby "
             "całkowitej milimetrów). Wydruk nie został wykonany.")
      .arg(QString::fromStdString(tekst));
}

}  // namespace vardum::util
