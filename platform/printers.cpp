/*
 * Lists the scheduler's queues and resolves a printer name to one of them. drukarkiSystemu reads
 * the CUPS destinations and keeps only base destinations. kolejkaDrukarki applies the name rule to
 * such a list in three passes: the default queue for a blank name, then the queue name ignoring
 * case, then a description that only one queue has.
 */
#include "platform/printers.h"

#include "platform/cups_connection.h"

#include <cups/cups.h>

#include <QString>

namespace vardum::platform {
namespace {

std::string przytnij(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }

}  // namespace

std::vector<Drukarka> drukarkiSystemu() {
  std::vector<Drukarka> wynik;
  PolaczenieCups http;
  if (!http) return wynik;
  cups_dest_t* cele = nullptr;
  const int n = cupsGetDests2(http.get(), &cele);
  for (int i = 0; i < n; ++i) {
    const cups_dest_t& c = cele[i];
    // Instances share the queue of their base destination, so each queue is listed once.
    if (c.instance) continue;
    const char* opis = cupsGetOption("printer-info", c.num_options, c.options);
    wynik.push_back({c.name, opis ? opis : "", c.is_default != 0});
  }
  // The destinations are freed with the count cupsGetDests2 returned; the strings were copied into
  // wynik first.
  cupsFreeDests(n, cele);
  return wynik;
}

std::optional<std::string> kolejkaDrukarki(const std::vector<Drukarka>& drukarki, const std::string& nazwa) {
  const std::string n = przytnij(nazwa);
  if (n.empty()) {
    for (const Drukarka& d : drukarki)
      if (d.domyslna) return d.kolejka;
    return std::nullopt;
  }
  // Queue names are case-insensitive for the scheduler.
  for (const Drukarka& d : drukarki)
    if (QString::fromStdString(d.kolejka).compare(QString::fromStdString(n), Qt::CaseInsensitive) == 0)
      return d.kolejka;
  std::optional<std::string> wynik;
  for (const Drukarka& d : drukarki) {
    if (przytnij(d.opis) != n) continue;
    // A second description match makes the name ambiguous. For example, two queues both described
    // "Kuchnia" give nullopt rather than either queue.
    if (wynik) return std::nullopt;  // several queues answer to the name
    wynik = d.kolejka;
  }
  return wynik;
}

}  // namespace vardum::platform
