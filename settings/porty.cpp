/*
 * Builds the serial port lists the settings window offers. portySystemu collects the by-id links,
 * each with the device it resolves to, and the ports Qt reports, then passes both to ulozPorty.
 * ulozPorty orders them: by-id names first, then /dev/ttySn ports as "COMn" in numeric order, then
 * every other device path sorted as text. listaInterfejsow and listaPortowCzytnika wrap such a
 * list in PozycjaPortu entries and append a stored value the list lacks as an Obca entry.
 */
#include "settings/porty.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>

namespace vardum::settings {
namespace {

// Exact string comparison, so "COM1" and "/dev/ttyS0" count as different names.
bool jest(const std::vector<std::string>& lista, const std::string& nazwa) {
  return std::find(lista.begin(), lista.end(), nazwa) != lista.end();
}

// Wraps every name as a Zwykla entry and keeps the input order.
std::vector<PozycjaPortu> zwykle(const std::vector<std::string>& porty) {
  std::vector<PozycjaPortu> l;
  for (const auto& p : porty) l.push_back({p, KolorPozycji::Zwykla});
  return l;
}

}  // namespace

std::vector<std::string> ulozPorty(const std::vector<PortSystemu>& poId,
                                   const std::vector<std::string>& urzadzenia) {
  // The group captures the number after ttyS. The expression is static, so it is compiled only
  // once. Example: "/dev/ttyS0" captures 0 and becomes "COM1".
  static const QRegularExpression wbudowany(QStringLiteral("^/dev/ttyS(\\d+)$"));
  std::vector<std::string> wynik;
  std::vector<std::string> zajete;
  for (const auto& p : poId) {
    wynik.push_back(p.nazwa);
    zajete.push_back(p.urzadzenie);
  }
  std::vector<std::pair<int, std::string>> com;
  std::vector<std::string> inne;
  for (const auto& u : urzadzenia) {
    // A device already reached through a by-id link is skipped so that it is listed only once;
    // canonicalFilePath resolved the link to the kernel path compared here.
    if (jest(zajete, u)) continue;
    const auto m = wbudowany.match(QString::fromStdString(u));
    if (m.hasMatch())
      com.emplace_back(m.captured(1).toInt(), "COM" + std::to_string(m.captured(1).toInt() + 1));
    else
      inne.push_back(u);
  }
  // The pairs sort by their number first, so COM10 (ttyS9) comes after COM2 rather than in text
  // order.
  std::sort(com.begin(), com.end());
  for (const auto& c : com) wynik.push_back(c.second);
  std::sort(inne.begin(), inne.end());
  wynik.insert(wynik.end(), inne.begin(), inne.end());
  return wynik;
}

std::vector<std::string> portySystemu() {
  std::vector<PortSystemu> poId;
  const QDir katalog(QStringLiteral("/dev/serial/by-id"));
  for (const QFileInfo& f :
       katalog.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
    poId.push_back({f.absoluteFilePath().toStdString(), f.canonicalFilePath().toStdString()});
  std::vector<std::string> urzadzenia;
  for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts())
    urzadzenia.push_back(p.systemLocation().toStdString());
  return ulozPorty(poId, urzadzenia);
}

std::vector<PozycjaPortu> listaInterfejsow(const std::vector<std::string>& porty,
                                           const std::string& zapisany) {
  auto l = zwykle(porty);
  // "ETHERNET" is left out here because it is always appended last, and adding it here would list
  // it twice.
  if (!jest(porty, zapisany) && zapisany != kEthernet) l.push_back({zapisany, KolorPozycji::Obca});
  l.push_back({kEthernet, KolorPozycji::Siec});
  return l;
}

std::vector<PozycjaPortu> listaPortowCzytnika(const std::vector<std::string>& porty,
                                              const std::string& zapisany) {
  // The leading empty entry lets the reader port be left unset. An empty stored value is not
  // appended, because that entry already matches it.
  std::vector<PozycjaPortu> l{{"", KolorPozycji::Zwykla}};
  const auto reszta = zwykle(porty);
  l.insert(l.end(), reszta.begin(), reszta.end());
  if (!zapisany.empty() && !jest(porty, zapisany)) l.push_back({zapisany, KolorPozycji::Obca});
  return l;
}

}  // namespace vardum::settings
