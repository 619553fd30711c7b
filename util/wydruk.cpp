#include "util/wydruk.h"

namespace vardum::util {

PrinterSettings LoadPrinterSettings(const std::string& kind, const std::string& root) {
  const platform::SettingsStore store(root);
  const std::string section = "Drukarka" + kind;
  PrinterSettings s;
  s.nazwaDrukarki = store.readString(section, "NazwaDrukarki", "");
  s.iloscKopi = store.readInteger(section, "IloscKopi", 1);
  s.wydruk = store.readBool(section, "Wydruk", true);
  s.podglad = store.readBool(section, "Podglad", true);
  return s;
}

void SavePrinterSettings(const std::string& kind, const PrinterSettings& settings, const std::string& root) {
  platform::SettingsStore store(root);
  const std::string section = "Drukarka" + kind;
  store.writeString(section, "NazwaDrukarki", settings.nazwaDrukarki);
  store.writeInteger(section, "IloscKopi", settings.iloscKopi);
  store.writeBool(section, "Wydruk", settings.wydruk);
  store.writeBool(section, "Podglad", settings.podglad);
}

}  // namespace vardum::util
