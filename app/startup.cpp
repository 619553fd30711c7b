#include "app/startup.h"

#include <QByteArray>

#include "db/connection.h"

namespace vardum::app {

namespace {
constexpr char kKlucz[] = "vardum.jxt/Kelvarro";
}

void wczytajUstawieniaStacji(const platform::SettingsStore& s, StanStacji& st,
                             const QString& drukarka_domyslna) {
  const std::string sek = kSekcjaStacji;
  auto tekst = [&](const char* k, const std::string& def = {}) {
    return QString::fromStdString(s.readString(sek, k, def));
  };
  st.firma = s.readInteger(sek, "Firma", 1);
  st.magazynTowarow = s.readInteger(sek, "MagazynTowarow", 0);
  st.magazynUslug = s.readInteger(sek, "MagazynUslug", 0);
  st.numerStanowiska = s.readInteger(sek, "NumerStanowiska", 0);
  st.bar = tekst("Bar");
  st.blokowanieWystawianiaParagonow = s.readBool(sek, "BlokowanieWystawianiaParagonow", false);
  st.blokowanieStacjiKlienckiej = s.readBool(sek, "BlokowanieStacjiKlienckiej", false);
  st.sprawdzanieRozliczeniaStolikow = s.readBool(sek, "SprawdzanieRozliczeniaStolikow", false);
  st.tabletWydruk = s.readBool(sek, "TabletWydruk", false);
  st.drukarkaRozliczenie = tekst("DrukarkaRozliczenie", drukarka_domyslna.toStdString());
  st.drukarkaRozliczenieKopii = s.readInteger(sek, "DrukarkaRozliczenieKopii", 1);
  st.drukarkaRozliczeniePodglad = s.readBool(sek, "DrukarkaRozliczeniePodglad", true);
  st.margines = tekst("Margines", "0");
  st.wymusPrefix = QString::fromStdString(s.readString("EdycjaFaktury", "WymusPrefix", "")).trimmed().left(2);
}

QString podpisWydruku() {
  return QStringLiteral("Wydruk wygenerowany przez system komputerowy \"vardum.jxt\" v.") + tekstWersji() +
         QStringLiteral("\r\nKelvarro - oprogramowanie dla uzdrowisk, tel. 800 000 000, pomoc@vardum.pl");
}

static QByteArray xoruj(QByteArray b) {
  const int n = static_cast<int>(sizeof(kKlucz) - 1);
  for (qsizetype i = 0; i < b.size(); ++i) b[i] = static_cast<char>(b[i] ^ kKlucz[i % n]);
  return b;
}

QString odszyfrujTekst(const QString& tekst) {
  if (!tekst.startsWith(QChar('~'))) return tekst;
  const auto wynik =
      QByteArray::fromBase64Encoding(tekst.mid(1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!wynik) return tekst;
  return QString::fromUtf8(xoruj(*wynik));
}

QString zaszyfrujTekst(const QString& tekst) {
  return QStringLiteral("~") + QString::fromLatin1(xoruj(tekst.toUtf8()).toBase64());
}

QString nazwaFirmy(db::TDM1& dm, int firma) {
  db::Value v;
  if (!dm.oneValue("select NAZWA from FIRMA where ID = :ID", "ID", {firma}, v)) return {};
  return odszyfrujTekst(v.toQString().trimmed());
}

QString opisKomputera(db::TDM1& dm, const QString& stacja) {
  db::Value v;
  if (!dm.oneValue("select OPIS from KOMPUTERY_OPIS where MAC = :MAC", "MAC", {stacja.toStdString()}, v))
    return {};
  return v.toQString().trimmed();
}

QString adresAktualizacji(db::TDM1& dm) {
  db::Value v;
  dm.oneValue("select P_STRING100 from POMOCNICZA where POLE = :POLE", "POLE", {"FTP_LOCAL"}, v);
  QString host = v.toQString().trimmed();
  if (host.isEmpty()) host = QString::fromLatin1(kDomyslnyHostAktualizacji);
  return QStringLiteral("ftp://") + host + QStringLiteral("/programy/vardum.jxt/aktualizacje");
}

bool pokazNowosci(const platform::SettingsStore& s) {
  return starszaWersja(s.readString(kSekcjaProgram, kKluczWersji, ""));
}

void zapiszWersje(platform::SettingsStore& s) {
  s.writeString(kSekcjaProgram, kKluczWersji, std::to_string(kNumerWersji));
}

}  // namespace vardum::app
