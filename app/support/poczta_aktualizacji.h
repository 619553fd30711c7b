#pragma once

// The mail to support on the first run of a new version.

#include <QDateTime>
#include <QString>

#include "app/support/poczta.h"

namespace vardum::support {

struct DaneAktualizacji {
  QString firma;
  QString idStacji;
  QString hostAktualizacji;  // `FTP_LOCAL`
  QString wersjaZVK;         // the update service's version
  QString zapisanaWersja;    // `OstatnioUruchomionaWersjaJXT` as stored
  QString wersja;            // the running version text
  QString baza;
  QString opisKomputera;
  QString tytulOkna;  // the main window's caption
};

// "30140" -> "3.0.140 - "; texts shorter than 5 characters give "".
QString poprzedniaWersja(const QString& zapisana);

// The HTML body; `ip` is the public address or "Błąd pobierania IP".
QString trescAktualizacji(const DaneAktualizacji& d, const QDateTime& teraz, const QString& ip);

// The mail's fields for the support addresses of `k`.
PolaPoczty polaAktualizacji(const DaneAktualizacji& d, const KonfiguracjaPoczty& k, const QDateTime& teraz,
                            const QString& ip);

// Sends it in the background; without mail settings one line goes to
// standard error and nothing is sent.
void wyslijMailAktualizacji(const DaneAktualizacji& d);

}  // namespace vardum::support
