/*
 * Sends a laid-out report to one destination, checked in this order: a PDF file when a path is
 * set, the preview when both the printout and the target ask for it, otherwise the printer. Each
 * successful path writes its own print-history record. drukujRaport wraps this with the start
 * record, the layout call and the turning of exceptions into a message.
 */
#include "reports/report_output.h"

#include "db/print_history.h"
#include "reports/render.h"

#include <QFile>

namespace vardum::reports {

WynikRaportu wydajRaport(db::TDM1& dm, const util::TWydruk& td, const ModelWydruku& m,
                         const CelRaportu& cel) {
  WynikRaportu w;
  // An empty model counts as success and writes no destination record.
  if (m.strony.empty()) {
    w.ok = true;
    w.pusty = true;
    return w;
  }
  if (!cel.plikPdf.empty()) {
    QFile f(QString::fromStdString(cel.plikPdf));
    // A failed open or write leaves ok false with the path in the message, and no export record is
    // written.
    if (!f.open(QIODevice::WriteOnly) || f.write(doPdf(m)) < 0) {
      w.komunikat = kNieZapisanoPdf + cel.plikPdf;
      return w;
    }
    db::wydruk_eksport(dm, cel.plikPdf, true, false, db::ZrodloEksportu::Inne);
    w.ok = true;
    return w;
  }
  if (td.podglad && cel.podglad) {
    db::wydruk_podglad(dm, td.drukarka, td.kopi);
    // The preview record is written before showing. The export callback captures dm by reference,
    // so the preview must not outlive it.
    PodgladRaportu p{m, td.drukarka, {}, [&dm](const std::string& plik) {
                       db::wydruk_eksport(dm, plik, true, false, db::ZrodloEksportu::PodgladPdf);
                     }};
    // Every preview of a report that has a printer can print it: the caller
    // does not have to remember to add the button.
    if (cel.drukowanie != nullptr)
      p.drukuj = [&dm, &td, &m, druk = cel.drukowanie] {
        util::TWydruk naDrukarke = td;
        naDrukarke.podglad = false;
        CelRaportu drukarka;
        drukarka.drukowanie = druk;
        return wydajRaport(dm, naDrukarke, m, drukarka);
      };
    cel.podglad(p);
    w.ok = true;
    return w;
  }
  // No printer: the message names the printer that was asked for.
  if (cel.drukowanie == nullptr) {
    w.komunikat = platform::kBrakDrukarki + td.drukarka;
    return w;
  }
  platform::WynikZlecenia z;
  // The PDF is rendered once and repeated per copy; a kopi of 0 or below still sends one copy. z
  // is filled inside the callback given to wykonaj.
  cel.drukowanie->wykonaj([&] {
    std::vector<platform::DokumentWydruku> d;
    const QByteArray pdf = doPdf(m);
    for (int k = 0; k < std::max(1, td.kopi); ++k)
      d.push_back({platform::DokumentWydruku::Rodzaj::Pdf, m.tytul.toStdString(), pdf});
    z = cel.drukowanie->wyslij(td.drukarka, m.tytul.toStdString(), d);
  });
  if (!z.przyjete) {
    w.komunikat = z.blad;
    return w;
  }
  // The printer record is written only after the scheduler accepted the job.
  db::wydruk_drukarka(dm, td.drukarka, td.kopi, db::kWydrukDrukowanie);
  w.ok = true;
  w.wydrukowano = true;
  return w;
}

WynikRaportu drukujRaport(db::TDM1& dm, const db::StationContext& stacja, const util::TWydruk& td,
                          int nrWydruku, const std::function<ModelWydruku()>& uklad, const CelRaportu& cel) {
  db::wydruk_rozpocznij(dm, stacja, td, nrWydruku);
  // Exceptions from the layout or the sending become the message; the start record has already
  // been written by then.
  try {
    return wydajRaport(dm, td, uklad(), cel);
  } catch (const std::exception& e) {
    WynikRaportu w;
    w.komunikat = e.what();
    return w;
  }
}

}  // namespace vardum::reports
