// vardum-jxt-sim-reader: a virtual RFID card reader for the demo station.
// Prints the path of the station's end of the reader on its first line, then
// sends one card block for every code typed on standard input (one code a
// line; an empty line sends nothing). At the end of input the reader stays
// open, silent, until it is ended, so that the station's port stays valid.
#include "tools/sim-reader/sim_reader.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

int main() {
  vardum::tools::sim::SimCzytnik czytnik;
  if (!czytnik.otworz()) {
    std::cerr << "Nie można utworzyć pseudoterminala czytnika." << std::endl;
    return 1;
  }
  std::cout << czytnik.sciezka().toStdString() << std::endl;
  std::string linia;
  while (std::getline(std::cin, linia)) {
    const QByteArray kod = QByteArray::fromStdString(linia).trimmed();
    if (kod.isEmpty()) continue;
    if (czytnik.przyloz(kod))
      std::cout << "karta " << kod.toStdString() << " przyłożona" << std::endl;
    else
      std::cout << "nie wysłano karty " << kod.toStdString() << std::endl;
  }
  for (;;) ::pause();
}
