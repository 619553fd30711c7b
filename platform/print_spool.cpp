/*
 * Sends a printout to the scheduler as one CUPS job of several documents, then polls the job until
 * it ends or the timeout passes. wyslij resolves the queue through the printer rule, creates the
 * job and streams each document into it. It then waits in czekajNaKoniec, which asks stanZlecenia
 * for the state after pauses of at least 50 ms. stanZlecenia opens its own connection on each call
 * and maps the IPP job state to StanZlecenia.
 */
#include "platform/print_spool.h"

#include "platform/cups_connection.h"
#include "platform/printers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cups/cups.h>

#include <cstring>
#include <string>

namespace vardum::platform {
namespace {

const char* format(DokumentWydruku::Rodzaj r) {
  // Raw documents are sent as CUPS_FORMAT_RAW, so the scheduler passes their bytes to the printer
  // unconverted.
  return r == DokumentWydruku::Rodzaj::Pdf ? "application/pdf" : CUPS_FORMAT_RAW;
}

std::string bladCups(const char* co) {
  const char* t = cupsLastErrorString();
  // The scheduler's error text is added after a colon only when it is non-empty, so the result is
  // either "Drukarka odrzuciła wydruk: <text>" or the prefix alone.
  return std::string(co) + (t && *t ? std::string(": ") + t : std::string());
}

// Zatrzymane ends the wait like the three real final states; wyslij then cancels it, because it is
// neither Anulowane nor Przerwane, and reports kDrukarkaPrzerwala.
bool koncowy(StanZlecenia s) {
  return s == StanZlecenia::Wykonane || s == StanZlecenia::Anulowane || s == StanZlecenia::Przerwane ||
         s == StanZlecenia::Zatrzymane;
}

// Waits until job `id` ends or `czasMs` passes; the last state seen. The
// operator's input waits meanwhile (nothing starts a second printout).
StanZlecenia czekajNaKoniec(int id, int czasMs) {
  QElapsedTimer zegar;
  zegar.start();
  StanZlecenia s = stanZlecenia(id);
  // Nieznane, from a failed connection or reply, is not final, so polling goes on until the time
  // runs out.
  while (!koncowy(s) && zegar.elapsed() < czasMs) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    QThread::msleep(50);
    s = stanZlecenia(id);
  }
  return s;
}

}  // namespace

WynikZlecenia DrukowanieCups::wyslij(const std::string& drukarka, const std::string& tytul,
                                     const std::vector<DokumentWydruku>& dokumenty) {
  WynikZlecenia w;
  // The queue list is fetched from the scheduler on every call, so a queue added after start is
  // found.
  const auto kolejka = kolejkaDrukarki(drukarkiSystemu(), drukarka);
  if (!kolejka) {
    w.blad = kBrakDrukarki + drukarka;
    return w;
  }
  w.kolejka = *kolejka;
  if (dokumenty.empty()) {
    w.blad = "Brak stron do wydrukowania";
    return w;
  }
  PolaczenieCups http;
  if (!http) {
    w.blad = "Brak połączenia z usługą drukowania";
    return w;
  }
  const int id = cupsCreateJob(http.get(), kolejka->c_str(), tytul.c_str(), 0, nullptr);
  // An id of zero or less means the scheduler refused to create the job.
  if (id <= 0) {
    w.blad = bladCups("Drukarka odrzuciła wydruk");
    return w;
  }
  for (std::size_t i = 0; i < dokumenty.size(); ++i) {
    const DokumentWydruku& d = dokumenty[i];
    // The last document carries the last-document flag, so the scheduler closes the job after it
    // instead of waiting for more documents.
    const bool ostatni = i + 1 == dokumenty.size();
    // The && chain stops at the first failing step, so no data is written after a refused document
    // start.
    const bool ok = cupsStartDocument(http.get(), kolejka->c_str(), id, d.nazwa.c_str(), format(d.rodzaj),
                                      ostatni) == HTTP_STATUS_CONTINUE &&
                    cupsWriteRequestData(http.get(), d.dane.constData(),
                                         static_cast<size_t>(d.dane.size())) == HTTP_STATUS_CONTINUE &&
                    cupsFinishDocument(http.get(), kolejka->c_str()) == IPP_STATUS_OK;
    if (!ok) {
      w.blad = bladCups("Drukarka odrzuciła wydruk");
      // The partly sent job is cancelled, so its earlier documents do not print on their own.
      cupsCancelJob2(http.get(), kolejka->c_str(), id, 0);
      return w;
    }
  }
  // The id is set before the wait, so it appears in the result even when the wait fails.
  w.idZlecenia = id;
  const StanZlecenia koniec = czekajNaKoniec(id, FCzasMs);
  if (koniec == StanZlecenia::Wykonane) {
    w.przyjete = true;
    return w;
  }
  // Jobs that did not end by themselves (pending, held, printing, stopped or unknown) are
  // cancelled. This keeps a timed-out job from printing later.
  if (koniec != StanZlecenia::Anulowane && koniec != StanZlecenia::Przerwane)
    cupsCancelJob2(http.get(), kolejka->c_str(), id, 0);
  // A final state here is Anulowane, Przerwane or Zatrzymane, and counts as the printer breaking
  // off; any other state means the wait ran out.
  w.blad = koncowy(koniec) ? kDrukarkaPrzerwala : kDrukarkaNieOdpowiada;
  return w;
}

StanZlecenia stanZlecenia(int id) {
  PolaczenieCups http;
  if (!http) return StanZlecenia::Nieznane;
  ipp_t* zapytanie = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
  ippAddString(zapytanie, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  static const char* const kAtrybuty[] = {"job-state", "job-state-reasons"};
  // Only the state and its reasons are asked for.
  ippAddStrings(zapytanie, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, kAtrybuty);
  ipp_t* odpowiedz = cupsDoRequest(http.get(), zapytanie, "/jobs/");
  StanZlecenia s = StanZlecenia::Nieznane;
  // A missing reply or state attribute leaves Nieznane.
  ipp_attribute_t* stan = odpowiedz ? ippFindAttribute(odpowiedz, "job-state", IPP_TAG_ENUM) : nullptr;
  if (stan) {
    switch (static_cast<ipp_jstate_t>(ippGetInteger(stan, 0))) {
      case IPP_JSTATE_PENDING:
        s = StanZlecenia::Oczekuje;
        break;
      case IPP_JSTATE_HELD:
        s = StanZlecenia::Wstrzymane;
        break;
      case IPP_JSTATE_PROCESSING:
        s = StanZlecenia::Drukowane;
        break;
      case IPP_JSTATE_STOPPED:
        s = StanZlecenia::Zatrzymane;
        break;
      case IPP_JSTATE_CANCELED:
        s = StanZlecenia::Anulowane;
        break;
      case IPP_JSTATE_ABORTED:
        s = StanZlecenia::Przerwane;
        break;
      case IPP_JSTATE_COMPLETED:
        s = StanZlecenia::Wykonane;
        break;
    }
  }
  // A failed filter or backend can still leave the job "completed".
  ipp_attribute_t* powody =
      odpowiedz ? ippFindAttribute(odpowiedz, "job-state-reasons", IPP_TAG_KEYWORD) : nullptr;
  // Only a completed job is checked; one "job-completed-with-errors" reason turns it into
  // Przerwane.
  for (int i = 0; powody && s == StanZlecenia::Wykonane && i < ippGetCount(powody); ++i)
    if (std::strcmp(ippGetString(powody, i, nullptr), "job-completed-with-errors") == 0)
      s = StanZlecenia::Przerwane;
  // cupsDoRequest has already consumed the request, so only the reply is freed here.
  ippDelete(odpowiedz);
  return s;
}

}  // namespace vardum::platform
