// The virtual terminal's Paytel and Pekao session.
#include "terminals/ramki.h"
#include "terminals/szyfr.h"
#include "tools/sim-terminal/sim_wspolne.h"
#include "tools/sim-terminal/symulator.h"
#include "util/dane_dodatkowe.h"
#include "util/text_codec.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <optional>

namespace vardum::simterminal {

using namespace vardum::terminals;

// Serves one connection. It answers each station message by its code until 60 s pass with nothing,
// the peer closes, or a scenario ends the session early.
void Symulator::sesjaPaytel(int fd) {
  Polaczenie p{fd, {}};
  const bool pekao = FOpcje.protokol == Protokol::Pekao;
  // Clears the shared key before the local copy is taken, so this session starts unencrypted and
  // the station has to pair again.
  if (FOpcje.scenariusz == Scenariusz::Niesparowany) {
    std::lock_guard<std::mutex> g(FLock);
    FKlucz.clear();
  }
  TKluczRsa rsa;
  QByteArray klucz = this->klucz();
  long transakcja = -1;

  // One frame (or bare byte) from the station; ACKs good frames, NAKs bad.
  auto czytaj = [&](int ms) -> std::optional<QByteArray> {
    const auto koniec = Zegar::now() + std::chrono::milliseconds(ms);
    while (!FStop && Zegar::now() < koniec) {
      const TWynikRamki r = tnij_ramke(p.buf);
      if (r.rodzaj == TWynikRamki::Znak) {
        p.buf.remove(0, r.zuzyte);
        return QByteArray(1, r.znak);
      }
      if (r.rodzaj == TWynikRamki::ZlaRamka) {
        p.buf.remove(0, r.zuzyte);
        blad("zła suma LRC");
        p.pisz(QByteArray(1, NAK));
        continue;
      }
      if (r.rodzaj == TWynikRamki::Ramka) {
        p.buf.remove(0, r.zuzyte);
        p.pisz(QByteArray(1, ACK));
        return r.wiadomosc;
      }
      if (r.rodzaj == TWynikRamki::BrakDanych) p.buf.clear();
      p.dobierz(50);
      if (p.zamkniete) return std::nullopt;
    }
    return std::nullopt;
  };
  // A message of the station, decrypted and checked.
  auto wiadomosc = [&](int ms) -> std::optional<std::vector<std::string>> {
    for (;;) {
      auto b = czytaj(ms);
      if (!b) return std::nullopt;
      if (b->size() == 1) continue;  // stray ACK/NAK
      std::string opis = "<- ";
      // A body starting with ESC is treated as encrypted with the current session key. One that
      // cannot be decrypted is logged, and the next message is read with the same timeout.
      if (b->startsWith(ESC)) {
        const auto jawny = paytel_odszyfruj(klucz, *b);
        if (!jawny) {
          blad("wiadomość nie daje się odszyfrować");
          continue;
        }
        *b = *jawny;
        opis = "<- [AES] ";
      }
      const std::string t = util::toUtf8(tekst(*b), util::CodePage::Iso8859_2);
      zapisz(opis + czytelnie(bajty(t)));
      auto f = podziel(t, FS);
      // Well-formed messages end with FS, so the last field is empty and at least a number, a code
      // and that empty field exist.
      if (f.size() < 3 || !f.back().empty()) blad("wiadomość nie kończy się FS");
      if (f.size() < 2) continue;
      const std::string& kod = f[1];
      odebrano(kod);
      const bool ma_byc_szyfrowana = kod == "S1" || kod == "D4" || kod == "A1" || kod == "K0";
      // This is checked only once a key exists, since before pairing these codes may arrive in
      // plain text.
      if (ma_byc_szyfrowana && !klucz.isEmpty() && opis == "<- ") blad(kod + " wysłana bez szyfrowania");
      const long nr = z_hex(f[0]);
      // The number field must have at least two characters and read back unchanged after `z_hex`
      // then `numer_hex`.
      if (f[0].size() < 2 || f[0] != numer_hex(nr)) blad("zły zapis numeru " + f[0]);
      // Only the station's own requests are sequenced, against `FOstatniNumer`, which is shared
      // under `FLock` and outlives the session. After 0A, the number 0C logs a gap; 0A again logs
      // both a gap and a repeat. The highest number seen is kept.
      if (kod == "T1" || kod == "T3" || kod == "B1" || kod == "B3" || kod == "S1" || kod == "D4" ||
          kod == "A1") {
        std::lock_guard<std::mutex> g(FLock);
        if (FOstatniNumer >= 0 && nr != FOstatniNumer + 1)
          FBledy.push_back("numer " + f[0] + " po " + numer_hex(FOstatniNumer));
        if (nr <= FOstatniNumer) FBledy.push_back("numer się powtarza: " + f[0]);
        FOstatniNumer = std::max(FOstatniNumer, nr);
      }
      return f;
    }
  };
  // Builds number, code and each field, each followed by FS. The text is converted to ISO 8859-2,
  // encrypted only when asked and a key exists, and framed with STX. It is sent up to three times,
  // waiting 3 s each time for a reply that is exactly ACK.
  auto wyslij = [&](const std::string& nr, const std::string& kod, const std::vector<std::string>& pola,
                    bool szyfruj) {
    std::string t = nr + FS + kod + FS;
    for (const auto& x : pola) t += x + FS;
    zapisz(std::string(szyfruj && !klucz.isEmpty() ? "-> [AES] " : "-> ") + czytelnie(bajty(t)));
    QByteArray b = bajty(util::fromUtf8Lossy(t, util::CodePage::Iso8859_2));
    if (szyfruj && !klucz.isEmpty()) b = paytel_zaszyfruj(klucz, b);
    const QByteArray ramka = ramka_stx(b);
    for (int proba = 0; proba < 3; ++proba) {
      p.pisz(ramka);
      const auto odp = czytaj(3000);
      if (odp && *odp == QByteArray(1, ACK)) return;
    }
    blad("brak ACK na " + kod);
  };
  // S2 puts the result code first, the amount sixth and the text last, and is always encrypted
  // when a key exists.
  auto s2 = [&](const std::string& nr, const std::string& wynik, long long kwota, const std::string& tekst_) {
    wyslij(nr, "S2", {wynik, "", "", "", "", std::to_string(kwota), "", "", tekst_}, true);
  };

  for (;;) {
    const auto f = wiadomosc(60000);
    if (!f) return;
    const std::string& nr = (*f)[0];
    const std::string& kod = (*f)[1];
    auto pole = [&](std::size_t i) { return i < f->size() ? (*f)[i] : std::string(); };
    if (kod == "T1") {
      // T2 goes unencrypted and carries the terminal id in its fourth field.
      wyslij(nr, "T2", {"170", "", "", FOpcje.idTerminala}, false);
    } else if (kod == "B1") {
      if (!klucz.isEmpty()) zapisz("-- parowanie na nowo");
      // Each B1 makes a fresh 2048-bit RSA pair, so a B3 must answer the latest B2. The request
      // number is kept in `transakcja`.
      rsa = nowy_klucz_rsa(2048);
      transakcja = z_hex(nr);
      wyslij(nr, "B2", {"", "", "", FOpcje.idTerminala, "0", rsa.modul_hex, rsa.wykladnik_hex}, false);
    } else if (kod == "B3") {
      // Field 2 holds the hex of the RSA-OAEP-encrypted session key and field 3 its check value in
      // upper-case hex. A key is accepted only if it decrypts to 16 bytes with a matching check
      // value. A byte of 255 is reported but does not reject the key.
      const auto k = rsa_oaep_deszyfruj(rsa.pem_prywatny, QByteArray::fromHex(bajty(pole(2))));
      bool dobry = k && k->size() == 16;
      if (!dobry) blad("klucz B3 nie daje się odszyfrować RSA-OAEP");
      if (dobry && kcv(*k).toHex().toUpper().toStdString() != pole(3)) {
        blad("zła wartość kontrolna klucza");
        dobry = false;
      }
      if (dobry)
        for (const char c : *k)
          if (static_cast<unsigned char>(c) == 255) blad("bajt klucza 255");
      // An accepted key is stored locally and in `FKlucz`, which later sessions read through
      // `klucz()`. B4 answers 0 on success and 7 otherwise, in plain text.
      if (dobry) {
        klucz = *k;
        std::lock_guard<std::mutex> g(FLock);
        FKlucz = klucz;
      }
      wyslij(nr, "B4", {dobry ? "0" : "7"}, false);
    } else if (kod == "D4" || kod == "A1") {
      // Either test code is answered in kind. The one that does not fit the configured protocol is
      // only noted in the log.
      if (pekao != (kod == "A1")) zapisz("-- test przez " + kod);
      wyslij(nr, kod == "A1" ? "A2" : "D5", {}, true);
    } else if (kod == "S1") {
      if (pole(8) != "PLN") blad("S1 bez waluty PLN");
      // The amount is field 5; `atoll` gives 0 for text that is not a number.
      const long long kwota = std::atoll(pole(5).c_str());
      // Two progress messages, 20 then 90, always come before the outcome.
      wyslij(nr, "I1", {"20"}, true);
      wyslij(nr, "I1", {"90"}, true);
      switch (FOpcje.scenariusz) {
        // Waits up to two minutes for one message and returns without any result.
        case Scenariusz::Cisza:
          wiadomosc(120000);
          return;
        case Scenariusz::Zerwanie:
          return;
        case Scenariusz::Odmowa:
          s2(nr, "5", 0, "Odmowa - brak środków");
          break;
        case Scenariusz::InnaKwota:
          // Integer halving: a request of 1001 is accepted as 500.
          s2(nr, "0", kwota / 2, "Akceptacja");
          break;
        case Scenariusz::Pytanie: {
          // The station's reply to K4 is kept, and one more message is read after K2. Acceptance
          // needs that kept reply to be K0 with field 3 equal to "1".
          wyslij(nr, "K4", {"Podpis zgodny?"}, true);
          const auto odp = wiadomosc(60000);
          if (!odp) return;
          wyslij(nr, "K2", {}, true);
          wiadomosc(5000);  // K0 to K2
          if (odp->size() > 3 && (*odp)[1] == "K0" && (*odp)[3] == "1")
            s2(nr, "0", kwota, "Akceptacja");
          else
            s2(nr, "5", 0, "Podpis niezgodny");
          break;
        }
        default:
          s2(nr, "0", kwota, "Akceptacja");
          break;
      }
      (void)transakcja;
    } else if (kod == "K0" || kod == "D0" || kod == "D8" || kod == "T2" || kod == "T4" || kod == "T5") {
      // answers: nothing to do
    } else {
      // An unknown code is logged, and the session goes on reading.
      blad("nieznany kod " + kod);
    }
  }
}

}  // namespace vardum::simterminal
