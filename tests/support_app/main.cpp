// Test entry of the support tests. With "--crash" the binary acts as a
// station that crashes: it installs the crash report with the lines given
// and dies of SIGSEGV.
#include <QCoreApplication>
#include <csignal>
#include <cstring>

#include <gtest/gtest.h>

#include "app/support/diagnostyka.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--crash") == 0) {
    vardum::support::DaneDiagnostyczne d;
    d.firma = QStringLiteral("Zdrój");
    d.baza = QStringLiteral("localhost:/srv/kurort.fdb");
    d.polaczenie = false;
    d.operatorNazwisko = QStringLiteral("Anna Kowalska");
    vardum::support::wlaczRaportyAwarii(d);
    std::raise(SIGSEGV);
    return 0;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
