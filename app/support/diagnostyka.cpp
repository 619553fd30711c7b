/*
 * Builds the station's diagnostic lines and hands them to the platform crash report.
 * linieDiagnostyczne fixes their order. opublikuj replaces the published text, and
 * wlaczRaportyAwarii publishes first and then installs the report in the platform's folder.
 */
#include "app/support/diagnostyka.h"

#include "platform/crash_report.h"

namespace vardum::support {

QStringList linieDiagnostyczne(const DaneDiagnostyczne& d) {
  QString baza = QStringLiteral("Baza=") + d.baza;
  // A connection error text takes the place of the "(Brak połączenia)" note, which is added only
  // when there is no error text and the connection is known to be down.
  if (!d.bladPolaczenia.isEmpty()) {
    baza += QLatin1Char(' ') + d.bladPolaczenia;
  } else if (!d.polaczenie) {
    baza += QString::fromUtf8(" (Brak połączenia)");
  }
  return {QStringLiteral("Firma=") + d.firma,
          baza,
          QStringLiteral("Opis komputera=") + d.opisKomputera,
          QStringLiteral("Operator=") + d.operatorNazwisko,
          QStringLiteral("Operator rejestr=") + d.operatorRejestr,
          QStringLiteral("Stacja rejestr=") + d.stacjaRejestr.value_or(QString())};
}

void opublikuj(const DaneDiagnostyczne& d) {
  // Lines are joined with "\n", and a final newline is added after the last line.
  platform::setCrashReportText(linieDiagnostyczne(d).join(QLatin1Char('\n')).toStdString() + "\n");
}

void wlaczRaportyAwarii(const DaneDiagnostyczne& d) {
  opublikuj(d);
  platform::installCrashReport(platform::crashReportFolder());
}

}  // namespace vardum::support
