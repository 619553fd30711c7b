#include "platform/print_spool.h"

#include "platform/cups_connection.h"
#include "platform/printers.h"

#include <cups/cups.h>

namespace vardum::platform {
namespace {

const char* format(DokumentWydruku::Rodzaj r) {
  return r == DokumentWydruku::Rodzaj::Pdf ? "application/pdf" : CUPS_FORMAT_RAW;
}

std::string bladCups(const char* co) {
  const char* t = cupsLastErrorString();
  return std::string(co) + (t && *t ? std::string(": ") + t : std::string());
}

}  // namespace

WynikZlecenia DrukowanieCups::wyslij(const std::string& drukarka, const std::string& tytul,
                                     const std::vector<DokumentWydruku>& dokumenty) {
  WynikZlecenia w;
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
  if (id <= 0) {
    w.blad = bladCups("Drukarka odrzuciła wydruk");
    return w;
  }
  for (std::size_t i = 0; i < dokumenty.size(); ++i) {
    const DokumentWydruku& d = dokumenty[i];
    const bool ostatni = i + 1 == dokumenty.size();
    const bool ok = cupsStartDocument(http.get(), kolejka->c_str(), id, d.nazwa.c_str(), format(d.rodzaj),
                                      ostatni) == HTTP_STATUS_CONTINUE &&
                    cupsWriteRequestData(http.get(), d.dane.constData(),
                                         static_cast<size_t>(d.dane.size())) == HTTP_STATUS_CONTINUE &&
                    cupsFinishDocument(http.get(), kolejka->c_str()) == IPP_STATUS_OK;
    if (!ok) {
      w.blad = bladCups("Drukarka odrzuciła wydruk");
      cupsCancelJob2(http.get(), kolejka->c_str(), id, 0);
      return w;
    }
  }
  w.przyjete = true;
  w.idZlecenia = id;
  return w;
}

StanZlecenia stanZlecenia(int id) {
  PolaczenieCups http;
  if (!http) return StanZlecenia::Nieznane;
  cups_job_t* zlecenia = nullptr;
  const int n = cupsGetJobs2(http.get(), &zlecenia, nullptr, 0, CUPS_WHICHJOBS_ALL);
  StanZlecenia s = StanZlecenia::Nieznane;
  for (int i = 0; i < n; ++i) {
    if (zlecenia[i].id != id) continue;
    switch (zlecenia[i].state) {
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
  cupsFreeJobs(n, zlecenia);
  return s;
}

}  // namespace vardum::platform
