// Paytel and Pekao: STX/ETX/LRC frames with ACK/NAK over TCP, ISO-8859-2,
// pairing by an RSA-OAEP key exchange, then AES-encrypted sale messages.
#include "terminals/paytel.h"

#include "terminals/blad.h"
#include "terminals/ramki.h"
#include "terminals/szyfr.h"
#include "util/rounding.h"
#include "util/text_codec.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace vardum::terminals {
namespace {

// Settings section that holds both message counters and the stored pairing keys.
constexpr const char* kSekcja = "TerminalePlatnicze";
constexpr const char* kProducent = "vardum.pl";
// Counters outside this range are reset to kLicznikMin when read, so a damaged setting cannot
// carry numbering over.
constexpr int kLicznikMin = 9999;
constexpr int kLicznikMax = 16776960;

// Upper-case hex, at least two digits: 10000 gives "2710".
std::string numer_hex(long n) {
  char b[16];
  std::snprintf(b, sizeof b, "%02lX", n);
  return b;
}

// Hexadecimal message number; -1 when it is not one.
long numer_z_hex(const std::string& s) {
  // Accepts upper and lower case and at most eight digits; anything else gives -1, which never
  // equals a counter, so such messages fail every number check. "2710" gives 10000.
  if (s.empty() || s.size() > 8) return -1;
  long v = 0;
  for (const char c : s) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      return -1;
    v = v * 16 + d;
  }
  return v;
}

// A decimal integer field; nothing when it is not one.
std::optional<long long> calkowita(const std::string& s) {
  // Eighteen characters at most keeps std::stoll from overflowing; a lone sign is rejected, and
  // "+5" gives 5.
  if (s.empty() || s.size() > 18) return std::nullopt;
  std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (i == s.size()) return std::nullopt;
  for (std::size_t j = i; j < s.size(); ++j)
    if (s[j] < '0' || s[j] > '9') return std::nullopt;
  return std::stoll(s);
}

// Progress texts for an I1 message that carries only a numeric code and no text of its own.
const std::map<int, const char*>& teksty_postepu() {
  static const std::map<int, const char*> t{
      {20, "Oczekiwanie na dane karty płatniczej"},
      {30, "Sprawdzanie zgodności numeru karty"},
      {40, "Oczekiwanie na identyfikator sprzedawcy"},
      {50, "Weryfikacja hasła Szefa"},
      {60, "Oczekiwanie na wprowadzenie kwoty transakcji"},
      {65, "Oczekiwanie na wprowadzenie kwoty cashback"},
      {70, "Oczekiwanie na poprzednią kwotę transakcji"},
      {80, "Oczekiwanie na poprzedni kod autoryzacji"},
      {90, "Oczekiwanie na wprowadzenie kodu PIN"},
      {100, "Łączenie z hostem autoryzacyjnym"},
      {101, "Łączenie z hostem autoryzacyjnym - próba 2"},
      {102, "Łączenie z hostem autoryzacyjnym - próba 3"},
      {110, "Autoryzacja głosowa"},
      {120, "Sprawdzanie podpisu klienta"},
      {130, "Sprawdzanie tożsamości klienta"},
      {140, "Drukowanie potwierdzenia (pozytywna autoryzacja)"},
      {150, "Drukowanie potwierdzenia (odmowa lub błąd)"},
      {155, "Drukowanie kopii potwierdzenia"},
      {180, "Unieważnienie bieżącej transakcji"},
      {190, "Drukowanie potwierdzenia unieważnienia"},
  };
  return t;
}

// Records one message in the confirmation as a "pakiet" whose Typ is field 1, the message code,
// with one "pole" per field numbered by its index. Empty fields are dropped, and with pomin_zera
// so are "0" fields. For S1 {nr,"S1","S",...}, Nr 0 is the number and Nr 1 is "S1".
void dodaj_pakiet(TDokumentPotwierdzenia& dok, const std::vector<std::string>& pola, bool pomin_zera) {
  auto& p = dok.root.dodaj("pakiet");
  p.ustawAtrybut("Typ", pola.size() > 1 ? pola[1] : std::string());
  for (std::size_t i = 0; i < pola.size(); ++i) {
    if (pola[i].empty() || (pomin_zera && pola[i] == "0")) continue;
    auto& pole = p.dodaj("pole");
    pole.ustawAtrybut("Nr", std::to_string(i));
    pole.tekst = pola[i];
  }
}

// Turns the stored upper-case hex key back into bytes; a missing entry yields an empty key, so
// rozpocznij goes through B1 pairing.
QByteArray z_hex(const std::string& hex) {
  return QByteArray::fromHex(QByteArray(hex.data(), static_cast<qsizetype>(hex.size())));
}

}  // namespace

// FStrumien buffers incoming bytes from the same transport that FTransport sends on.
TSterownikPaytel::TSterownikPaytel(Tterm_plat& t, TTransportTerminala& transport, bool pekao)
    : TSterownikTerminala(t), FTransport(transport), FStrumien(transport), FPekao(pekao) {}

void TSterownikPaytel::polacz() { FStrumien.polacz(T.Host, T.Port); }

void TSterownikPaytel::rozlacz() { FTransport.rozlacz(); }

// A single ACK or NAK byte goes out unframed. Anything else is framed and sent up to three times,
// each try waiting 3 s for a lone ACK; a NAK, other data or silence causes a resend, and the third
// failure throws.
void TSterownikPaytel::wyslij_ramke(const QByteArray& bajty) {
  if (bajty.size() == 1 && (bajty[0] == ACK || bajty[0] == NAK)) {
    FTransport.wyslij(bajty);
    return;
  }
  const QByteArray ramka = ramka_stx(bajty);
  for (int proba = 0; proba < 3; ++proba) {
    FTransport.wyslij(ramka);
    const auto odp = odbierz_bajty(3);
    if (odp && odp->size() == 1 && (*odp)[0] == ACK) return;
  }
  throw TBladTerminala("Błąd wysyłania.");
}

// Nothing comes back at once when FStrumien.maDane() is false; otherwise one deadline covers every
// wait below.
std::optional<QByteArray> TSterownikPaytel::odbierz_bajty(int sekundy) {
  if (!FStrumien.maDane()) return std::nullopt;
  const auto deadline = TZegar::now() + std::chrono::seconds(sekundy);
  // The count passed is what the buffer already held, so the wait is for bytes beyond it.
  if (!FStrumien.czekajNa(0, deadline)) return std::nullopt;
  // Up to three frames are tried; each bad one is NAKed and the next is awaited within the same
  // deadline.
  for (int proba = 0; proba < 3; ++proba) {
    TWynikRamki r = tnij_ramke(FStrumien.bufor());
    // An incomplete frame: wait for its ETX and LRC, or give up at the deadline.
    while (r.rodzaj == TWynikRamki::Niepelna || r.rodzaj == TWynikRamki::BrakDanych) {
      // Consumed bytes are dropped before waiting, so the next tnij_ramke starts at the frame's
      // beginning.
      FStrumien.usun(r.zuzyte);
      if (!FStrumien.czekajNa(FStrumien.ile(), deadline)) return std::nullopt;
      r = tnij_ramke(FStrumien.bufor());
    }
    FStrumien.usun(r.zuzyte);
    // A lone control byte (an ACK or NAK for wyslij_ramke) is returned as a one-byte array.
    if (r.rodzaj == TWynikRamki::Znak) return QByteArray(1, r.znak);
    // A complete frame is acknowledged before its content is handed back.
    if (r.rodzaj == TWynikRamki::Ramka) {
      FTransport.wyslij(QByteArray(1, ACK));
      return r.wiadomosc;
    }
    // Any other cut result is answered with NAK so the terminal resends.
    FTransport.wyslij(QByteArray(1, NAK));
    // After the third NAK there is no wait; the loop ends with nothing.
    if (proba < 2 && !FStrumien.czekajNa(0, deadline)) return std::nullopt;
  }
  return std::nullopt;
}

// The flag is cleared first so a timeout never reports an undecrypted message.
std::string TSterownikPaytel::odbierz(int sekundy, bool* nie_odszyfrowana) {
  *nie_odszyfrowana = false;
  auto bajty = odbierz_bajty(sekundy);
  // Click errors are checked even when nothing arrived, before the timeout is reported.
  sprawdz_blad_klikniecia();
  if (!bajty) return {};
  // Messages starting with ESC are encrypted; without a key, or when decryption fails, they stay
  // as they are and are flagged below.
  if (bajty->startsWith(ESC) && !FKlucz.isEmpty()) {
    if (auto jawny = paytel_odszyfruj(FKlucz, *bajty)) *bajty = *jawny;
  }
  if (bajty->startsWith(ESC)) *nie_odszyfrowana = true;
  // Terminal text is ISO-8859-2; callers work in UTF-8.
  return util::toUtf8(std::string_view(bajty->constData(), static_cast<std::size_t>(bajty->size())),
                      util::CodePage::Iso8859_2);
}

// Every field, including the last, is followed by FS: number "2710", code "T1" and no fields give
// "2710␜T1␜".
void TSterownikPaytel::wyslij(const std::string& numer, const std::string& kod,
                              const std::vector<std::string>& pola, bool szyfrowana) {
  std::string tekst = numer + FS + kod + FS;
  for (const auto& p : pola) tekst += p + FS;
  const std::string b = util::fromUtf8Lossy(tekst, util::CodePage::Iso8859_2);
  QByteArray bajty(b.data(), static_cast<qsizetype>(b.size()));
  // Encryption is skipped while no key is held, so requests asked to be encrypted go out plain
  // before pairing ends.
  if (szyfrowana && !FKlucz.isEmpty()) bajty = paytel_zaszyfruj(FKlucz, bajty);
  wyslij_ramke(bajty);
}

bool TSterownikPaytel::realizuj(long double& a) {
  // The test and pairing amounts are sentinel values allowed below the minimum; they choose the
  // mode set below.
  if (a < 0.005L && a != kKwotaTest && a != kKwotaParowanie) {
    pokaz_komunikat("Nieprawidłowa kwota płatności.");
    return false;
  }
  const bool pekao = FPekao;
  const bool testuj = a == kKwotaTest;
  const bool paruj_ = a == kKwotaParowanie;
  const std::string nazwa_licznika = pekao ? "PekaoToken" : "PayTelToken";
  const std::string przedrostek_klucza = pekao ? "Pekao_" : "PayTel_";

  TDokumentPotwierdzenia dok;
  // licznik numbers the T1 and T3 messages this side starts; transakcja numbers every other
  // request, and stays 0 until the first.
  long licznik = ustawienia().czytajLiczbe(kSekcja, nazwa_licznika, kLicznikMin);
  if (licznik < kLicznikMin || licznik > kLicznikMax) licznik = kLicznikMin;
  long transakcja = 0;
  int wersja = 170;
  // Seconds of silence allowed. It starts at 1 so the first T1 goes out almost at once, rises to
  // 15 after a T1 and to 65 on I1 progress.
  int limit = 1;
  int czekano = 0;
  std::string kod_wyniku, tekst;
  bool zatwierdzona = false;
  bool znany = false;
  std::string id_terminala;
  QByteArray nowy_klucz;
  // Key and last number are cleared so nothing from an earlier payment carries over.
  FKlucz.clear();
  FOstatniNumer.clear();

  // The counter goes back to the settings and the connection closes on every way out.
  struct Wyjscie {
    TSterownikPaytel* s;
    long& licznik;
    long& transakcja;
    const std::string& nazwa;
    // Saves the larger counter so the next payment numbers above every number used. A failed save
    // is swallowed so the destructor never throws. The key bytes are overwritten before release,
    // and the click handlers are dropped because they capture this.
    ~Wyjscie() {
      try {
        s->ustawienia().zapiszLiczbe(kSekcja, nazwa, static_cast<int>(std::max(licznik, transakcja)));
      } catch (...) {
      }
      s->rozlacz();
      s->FKlucz.fill('\0');
      s->FKlucz.clear();
      s->T.takOnClick = nullptr;
      s->T.nieOnClick = nullptr;
    }
  } wyjscie{this, licznik, transakcja, nazwa_licznika};

  // The next number is one above both counters and is stored in the chosen one: licznik 9999 and
  // transakcja 0 give 10000, "2710". Numbers therefore only grow.
  auto nowy_numer = [&](bool do_licznika) {
    const long n = std::max(licznik, transakcja) + 1;
    (do_licznika ? licznik : transakcja) = n;
    return numer_hex(n);
  };
  // Without a key, sends the unencrypted B1 that starts pairing. With a key, sends the encrypted
  // S1 sale, whose field 3 joins the typ_plat character and id_plat and whose amount is in grosze
  // (12.34 becomes "1234"), and records it with zero fields skipped.
  auto rozpocznij = [&] {
    if (FKlucz.isEmpty()) {
      wyslij(nowy_numer(false), "B1", {std::to_string(wersja), kProducent, "vardum.erp", T.id_stacji}, false);
      return;
    }
    char kind[2] = {T.typ_plat, 0};
    const std::vector<std::string> pola{"S",
                                        T.id_stacji.substr(0, 20),
                                        std::string(kind) + std::to_string(T.id_plat),
                                        std::to_string(util::ToGroszeHalfEven(a)),
                                        "0",
                                        "0",
                                        "PLN",
                                        "0",
                                        "0"};
    const std::string nr = nowy_numer(false);
    std::vector<std::string> pakiet{nr, "S1"};
    pakiet.insert(pakiet.end(), pola.begin(), pola.end());
    dodaj_pakiet(dok, pakiet, true);
    wyslij(nr, "S1", pola, true);
  };
  // After the version is agreed: the transaction, a test message, or done.
  auto po_wersji = [&](bool przez_t4) -> std::optional<bool> {
    if (!testuj) {
      rozpocznij();
      return std::nullopt;
    }
    if (!FKlucz.isEmpty()) {
      // The test message is A1 only when FPekao is set and the version came from T2, else D4; its
      // reply (A2 or D5) is handled below.
      wyslij(nowy_numer(false), (pekao && !przez_t4) ? "A1" : "D4", {}, true);
      return std::nullopt;
    }
    // A test run with no stored key ends here: an agreed version is enough proof of connection.
    rozlacz();
    pokaz_komunikat("Połączenie poprawne.");
    return true;
  };

  try {
    polacz();
    for (bool koniec = false; !koniec;) {
      // Waits in slices of at most 20 s until limit is used up; the slice is clamped at 0.
      const int plaster = std::min(limit - czekano, 20);
      bool zaszyfrowana = false;
      std::string m = odbierz(std::max(plaster, 0), &zaszyfrowana);
      if (!m.empty()) {
        czekano = 0;
      } else {
        czekano += plaster;
        // On silence, T1 is sent while still within the limit, or always before any transaction
        // number exists. With limit 1 the first empty second gives czekano 1, and transakcja 0
        // still sends T1.
        if (czekano < limit || transakcja == 0) {
          wyslij(nowy_numer(true), "T1", {}, false);
          m = odbierz(5, &zaszyfrowana);
          if (limit < 15) limit = 15;
        }
      }
      if (m.empty()) {
        rozlacz();
        pokaz_komunikat("Upłynął czas oczekiwania!");
        return false;
      }
      // An encrypted message without a key is skipped. With a key, failed decryption ends the loop
      // unapproved with this text.
      if (zaszyfrowana) {
        if (FKlucz.isEmpty()) continue;
        tekst = "Błąd deszyfrowania danych.";
        break;
      }
      const std::vector<std::string> f = podziel(m, FS);
      if (f.size() < 2) continue;
      // Kept for the K4 button handlers, which answer after the loop has moved on.
      FOstatniNumer = f[0];
      const long nr = numer_z_hex(f[0]);
      const std::string& kod = f[1];
      auto pole = [&](std::size_t i) { return i < f.size() ? f[i] : std::string(); };
      // Replies reuse the received message's number and are encrypted when a key is held.
      auto odpowiedz = [&](const std::string& k, const std::vector<std::string>& pola) {
        wyslij(f[0], k, pola, true);
      };

      // The reply to B1 must carry B1's number. A zero status makes a fresh key, encrypts it by
      // RSA-OAEP with fields 7 and 8, and sends it with its kcv in B3. FKlucz stays empty, so B3
      // goes plain and B4 must match B3's number.
      if (kod == "B2") {
        if (nr != transakcja) continue;
        if (calkowita(pole(6)) == 0) {
          nowy_klucz = nowy_klucz_parowania();
          FKlucz.clear();
          id_terminala = pole(5);
          const QByteArray zaszyfrowany = rsa_oaep_szyfruj(pole(7), pole(8), nowy_klucz);
          wyslij(
              nowy_numer(false), "B3",
              {zaszyfrowany.toHex().toUpper().toStdString(), kcv(nowy_klucz).toHex().toUpper().toStdString()},
              false);
        } else {
          rozlacz();
          pokaz_komunikat("Błąd parowania: " + pole(6));
          return false;
        }
      } else if (kod == "B4") {
        if (nr != transakcja) continue;
        // The key is saved under the prefix plus the terminal id from B2, in the hex form z_hex
        // reads back at T2; pairing alone ends here, else the encrypted sale starts.
        if (calkowita(pole(2)) == 0 && !nowy_klucz.isEmpty()) {
          ustawienia().zapiszTekst(kSekcja, przedrostek_klucza + id_terminala,
                                   nowy_klucz.toHex().toUpper().toStdString());
          FKlucz = nowy_klucz;
          if (paruj_) {
            rozlacz();
            pokaz_komunikat("Parowanie poprawne.");
            return true;
          }
          rozpocznij();
        } else {
          rozlacz();
          pokaz_komunikat("Błąd parowania: " + pole(2));
          return false;
        }
      } else if (kod == "D1") {
        odpowiedz("D0", {"0", "0", "0"});
      } else if (kod == "D2" || kod == "D3" || kod == "D6" || kod == "D9" || kod == "DA") {
        odpowiedz("D0", {"999", "0", "0"});
      } else if (kod == "D4") {
        // D5 carries 22 fields: sixteen "0", one of nine US bytes, then five "0".
        std::vector<std::string> pola(16, "0");
        pola.push_back(std::string(9, US));
        pola.insert(pola.end(), 5, "0");
        odpowiedz("D5", pola);
      } else if (kod == "D7") {
        odpowiedz("D8", {"6", "0", "0"});
      } else if (kod == "D5" || kod == "A2") {
        // Only the reply to this side's test message counts; during a sale it is ignored.
        if (nr != transakcja) continue;
        if (testuj) {
          rozlacz();
          pokaz_komunikat("Połączenie poprawne.");
          return true;
        }
      } else if (kod == "I1") {
        if (nr != transakcja) continue;
        // Card handling is under way, so silence is tolerated for up to 65 s.
        limit = 65;
        if (f.size() > 4) {  // field 3 present (the text ends with FS)
          pokaz_status(pole(3));
        } else {
          // A numeric code with no text is looked up; an unknown code clears the status line.
          const auto c = calkowita(pole(2));
          const auto it = c ? teksty_postepu().find(static_cast<int>(*c)) : teksty_postepu().end();
          pokaz_status(it != teksty_postepu().end() ? it->second : "");
        }
      } else if (kod == "K1") {
        odpowiedz("K0", {"0"});
      } else if (kod == "K3" || kod == "K5" || kod == "K6" || kod == "K7") {
        odpowiedz("K0", {"999"});
      } else if (kod == "K2") {
        // Hides the yes/no buttons and drops their handlers before acknowledging.
        if (T.tak != nullptr) T.tak->setVisible(false);
        if (T.nie != nullptr) T.nie->setVisible(false);
        T.takOnClick = nullptr;
        T.nieOnClick = nullptr;
        odpowiedz("K0", {"0"});
      } else if (kod == "K4") {
        // The buttons answer later with "0","1" for yes or "0","0" for no, using FOstatniNumer as
        // it stands at the click. Without both buttons the answer is no at once.
        if (T.tak != nullptr && T.nie != nullptr) {
          T.takOnClick = [this] { wyslij(FOstatniNumer, "K0", {"0", "1"}, true); };
          T.nieOnClick = [this] { wyslij(FOstatniNumer, "K0", {"0", "0"}, true); };
          T.tak->setVisible(true);
          T.nie->setVisible(true);
        } else {
          odpowiedz("K0", {"0", "0"});
        }
      } else if (kod == "T1") {
        // The terminal's own T1 is answered with this side's version data.
        wyslij(f[0], "T2", {std::to_string(wersja), kProducent, "vardum.erp", T.id_stacji}, false);
      } else if (kod == "T3") {
        // Offers 160 and 170, each followed by US, as the T3 reply.
        wyslij(f[0], "T4", {std::string("160") + US + "170" + US}, false);
      } else if (kod == "T2") {
        // Only the reply to this side's T1, and only before any transaction. The stored key for
        // the reported terminal id is loaded unless pairing, which always starts from B1.
        if (nr != licznik || transakcja != 0) continue;
        if (!paruj_) {
          const std::string zapisany = ustawienia().czytajTekst(kSekcja, przedrostek_klucza + pole(5), "");
          FKlucz = z_hex(zapisany);
        }
        id_terminala = pole(5);
        const auto v = calkowita(pole(2));
        // A newer version triggers T3 negotiation; a non-numeric field or any version other than
        // 160 or 170 ends the run with an error.
        if (v && *v > 170) {
          wyslij(nowy_numer(true), "T3", {}, false);
        } else if (v != 160 && v != 170) {
          tekst = "Nieobsługiwana wersja protokołu: " + pole(2);
          koniec = true;
        } else {
          wersja = static_cast<int>(*v);
          if (auto w = po_wersji(false)) return *w;
        }
      } else if (kod == "T4") {
        // Prefers 170 over 160. With neither, an empty T5 is sent before stopping.
        if (nr != licznik) continue;
        const std::string lista = pole(2);
        if (lista.find(std::string("170") + US) != std::string::npos) {
          wersja = 170;
        } else if (lista.find(std::string("160") + US) != std::string::npos) {
          wersja = 160;
        } else {
          wyslij(f[0], "T5", {""}, false);
          tekst = "Nieobsługiwane wersje protokołu: " + lista;
          break;
        }
        wyslij(f[0], "T5", {std::to_string(wersja)}, false);
        if (auto w = po_wersji(true)) return *w;
      } else if (kod == "T5") {
        // Only sets the version; the loop then keeps waiting for the terminal's next message.
        const auto v = calkowita(pole(2));
        if (v == 160 || v == 170) {
          wersja = static_cast<int>(*v);
        } else {
          tekst = "Nieobsługiwana wersja protokołu: " + pole(2);
          koniec = true;
        }
      } else if (kod == "S2") {
        // A zero code in field 2 approves. The whole message is recorded with zeros kept, and the
        // approved amount in field 7 replaces a: "1234" gives 12.34.
        if (nr != transakcja) continue;
        kod_wyniku = pole(2);
        znany = true;
        zatwierdzona = calkowita(kod_wyniku) == 0;
        dok.root.ustawAtrybut("Status", kod_wyniku);
        dodaj_pakiet(dok, f, false);
        if (zatwierdzona) {
          if (const auto k = calkowita(pole(7))) a = static_cast<long double>(*k) / 100.0L;
        }
        if (f.size() >= 11) tekst = pole(10);
        koniec = true;
      }
    }
  } catch (const std::exception& e) {
    // Once S2 is known, an exception still ends in zakoncz_platnosc with that result; before it,
    // the error alone is reported.
    if (!znany) {
      nieoczekiwany_blad(e);
      return false;
    }
  }
  return zakoncz_platnosc(zatwierdzona, dok, pekao ? "PEKAO" : "PAYTEL", a, tekst);
}

}  // namespace vardum::terminals
