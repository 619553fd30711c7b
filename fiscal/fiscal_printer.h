#pragma once

// The fiscal printer contract: the receipt model handed to a driver, the
// base class every driver derives from, the factory that chooses and opens
// the configured printer, the VAT rate classes and the amount format shared
// by the drivers. What the station does with a printer (fiscalising a stored
// document, the cash drawer, VAT letters, confirmations) is in
// fiscal/station_printing.h.
//
// A printer object lives for one task: UtworzDrukarke creates, initialises
// and connects it; the caller uses it once and destroys it, which releases
// the network printer lock and closes the connection.

#include "fiscal/transport.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vardum::fiscal {

enum class TPozycjaRodzaj : std::uint8_t { Pozycja = 0, Zaliczka = 1, KaucjaPobranie = 2, KaucjaZwrot = 3 };

// One receipt line. Amounts in grosze.
struct TPozycjaParagonu {
  std::int32_t nr = 0;  // from 1; negative: to be deleted by advance settlement
  QString nazwa;        // goods name; the printer's package number on deposit lines
  std::int32_t cena = 0;
  std::int32_t wartosc = 0;
  long double ilosc = 0;
  QString jm;
  QString Vat;      // printer letter "A".."G"; "P" on deposit lines
  QString VatOpis;  // rate as written on the document ("23", "zw"); empty on deposit lines
  TPozycjaRodzaj rodzaj = TPozycjaRodzaj::Pozycja;
};

// Receipt header. Amounts in grosze.
struct TNaglowekParagonu {
  QString nr;   // document number for the footer, e.g. "DT-15"
  QString nip;  // buyer's tax number, empty when none
  std::int32_t gotowka = 0;
  std::int32_t karta = 0;
  std::int32_t karnet = 0;
  std::int32_t przelew = 0;
  std::int32_t pl_inna = 0;
  std::int32_t total = 0;  // goods lines minus settled advances
  std::int32_t kaucje_pobranie = 0;
  std::int32_t kaucje_zwrot = 0;
};

// The printer's letters of the ten VAT classes, index = class - 1.
using TdrukarkaStawkiVAT = std::array<QString, 10>;

void WyczyscNaglowek(TNaglowekParagonu& nagParagonu);

// One row of the goods confirmation (the dataset of Potwierdzenie).
// `zaznaczony` is absent when the caller names no selection field.
struct TPotwierdzenieWiersz {
  QString nazwa;
  long double cena = 0;
  long double ilosc = 0;
  QString jm;
  std::optional<QString> zaznaczony;
};

// A goods-issue note as the confirmations print it.
struct TDokumentWZ {
  struct Linia {
    QString NAZWA;
    long double ILOSC = 0;
    QString J_M;
  };
  QString NR_CALY;
  QString OPIS;
  std::vector<Linia> linie;
};

// Rows read from a stored document (see receipt_source.h for the queries).
struct TWierszPozycji {
  QString NAZWA;
  long double CENA_SPRZ_NETTO = 0;
  QString VAT_SPRZ_OPIS;
  long double RABAT = 0;
  long double ILOSC = 0;
  QString J_M;
};
struct TWierszKaucji {
  QString NR_DRUK_FISK;
  long double CENA = 0;
  long double ILOSC_WYD = 0;
  long double ILOSC_ZWROT = 0;
};
struct TWierszNaglowka {
  QString NUMER;
  long double KWOTA_GOTOWKA = 0;
  long double KWOTA_KARTA = 0;
  long double KWOTA_KARNET = 0;
  long double KWOTA_PRZELEW = 0;
  long double KWOTA_PL_INNA = 0;
  QString NIP;
};

// Where stored documents come from. The database implementation lives in
// receipt_source.h; tests give their own. Database errors are thrown.
class IZrodloDokumentow {
 public:
  virtual ~IZrodloDokumentow() = default;
  // Goods lines of an "F" or "P" document, in order.
  virtual std::vector<TWierszPozycji> pozycje(QChar rodzaj, int id) = 0;
  // Lines of the advance invoices settled by invoice `id`.
  virtual std::vector<TWierszPozycji> zaliczki(int id) = 0;
  // Deposits of a document, grouped by package number and price.
  virtual std::vector<TWierszKaucji> kaucje(const QString& tabela, int id) = 0;
  // Header of an "F" or "P" document; nothing when there is no such row.
  virtual std::optional<TWierszNaglowka> naglowek(QChar rodzaj, int id) = 0;
  // NR_CALY of a deposit return document ("N").
  virtual std::optional<QString> numerZwrotuKaucji(int id) = 0;
  // A goods-issue note; nothing when it does not exist.
  virtual std::optional<TDokumentWZ> dokumentWZ(int id) = 0;
};

// A held network printer lock; releasing = destroying.
class IBlokada {
 public:
  virtual ~IBlokada() = default;
};

// Takes the "DRUK_FISK" lock of a network printer.
class IBlokadyDrukarek {
 public:
  virtual ~IBlokadyDrukarek() = default;
  // `klucz` is the printer's address as a number. Refused: nothing, and
  // `komunikat` holds the lock's message for `podpis`.
  virtual std::unique_ptr<IBlokada> zablokuj(std::int32_t klucz, int idOperatora, int sekundy,
                                             const QString& podpis, QString& komunikat) = 0;
};

// What the station lends to the fiscal code. Set once at start-up (and by
// tests); the defaults print messages to standard error and work without
// a database (no lock, no stored documents).
struct TSrodowiskoDrukarki {
  std::function<void(const QString&)> komunikat;  // the message dialog
  std::shared_ptr<IBlokadyDrukarek> blokady;      // null: no database, no lock
  std::shared_ptr<IZrodloDokumentow> dokumenty;   // null: no database
  int idOperatora = 0;                            // the logged-in operator
};
void UstawSrodowisko(TSrodowiskoDrukarki srodowisko);
const TSrodowiskoDrukarki& Srodowisko();
// Shows a message through the station's message dialog.
void PokazKomunikat(const QString& text);

class TDrukarkaFiskalna {
 public:
  TDrukarkaFiskalna();
  virtual ~TDrukarkaFiskalna();
  TDrukarkaFiskalna(const TDrukarkaFiskalna&) = delete;
  TDrukarkaFiskalna& operator=(const TDrukarkaFiskalna&) = delete;

  // The printer's identification; the base has none.
  virtual QString Identyfikacja();
  // Opens the transport of `gdzie` (serial or TCP).
  virtual bool Polacz();
  // Prints one receipt.
  virtual bool DrukujParagon(const std::vector<TPozycjaParagonu>& pozycjeParagonu,
                             const TNaglowekParagonu& nagParagonu) = 0;
  // Reports, clock, drawer and status; every driver implements them.
  virtual bool RaportDobowy(const QDate& data) = 0;
  virtual bool SynchronizujCzas(const QDateTime& czas) = 0;
  virtual bool RaportOkresowy(const QDate& dt1, const QDate& dt2, QChar tylko_podsumowanie) = 0;
  virtual bool RaportMiesieczny(const QDate& data, QChar tylko_podsumowanie) = 0;
  virtual bool RaportZmianowy(QChar zerujacy, const QString& zmiana) = 0;
  virtual bool OtworzKasetke() = 0;
  virtual bool SprawdzStatus() = 0;
  // Printouts only some drivers have: the base shows "Funkcja niedostępna dla wybranego typu
  // drukarki!" and returns False.
  virtual bool Potwierdzenie(const std::vector<TPotwierdzenieWiersz>& w, const QString& oper,
                             const QString& kuracjusz, const QString& pokoj, const QString& bar);
  virtual bool PotwierdzeniePosilki(const QString& oper, const QString& posilek, const QString& dieta,
                                    const QString& data, const QString& godzina, const QString& bc);
  virtual bool PotwierdzenieWZ(const QString& oper, std::int32_t id_wz);
  virtual bool PotwierdzenieKomercja(const QString& oper, const QString& pacjent, const QString& zabieg,
                                     const QString& data, const QString& godzina);
  virtual bool OdczytStawekVat(TdrukarkaStawkiVAT& stawki);

  // Reads the per-firm settings and, for a network printer, takes its lock.
  bool Init(int firma, const QString& op_);
  // The identification, asked once and cached.
  QString Wersja();

  // Decimal text of an amount in grosze with `separator` (the driver's
  // own decimal separator when empty): 5 -> "0,05", 1234 -> "12,34".
  QString FormatujKwote(std::int64_t kwota, const QString& separator = QString()) const;

  // Hands over a transport (tests give a scripted one instead of Polacz).
  void UstawTransmisje(std::unique_ptr<TTransmisja> transmisja) { tran = std::move(transmisja); }
  TTransmisja* Transmisja() const { return tran.get(); }
  // The last message this printer showed (empty when none).
  const QString& OstatniKomunikat() const { return ostatniKomunikat_; }

  QString gdzie;
  QString ethIP;
  std::int32_t predkosc = 0;
  std::int32_t ethPort = 0;
  std::uint8_t parity = 0;
  std::int32_t flowCtrl = 0;
  std::unique_ptr<IBlokada> unikat;
  std::unique_ptr<TTransmisja> tran;
  QString op;
  QChar FormatSett = QLatin1Char(',');  // the driver's decimal separator
  QString FWersja;

 protected:
  // Shows a message and keeps it as OstatniKomunikat.
  void komunikat(const QString& text);
  bool czySiec() const;

 private:
  QString ostatniKomunikat_;
};

// The operator's initials used by the drivers: the first character of the
// trimmed name and the first character after its first space; "X" for none.
QString InicjalyOperatora(const QString& nazwisko);

// Creates, initialises and connects the printer configured for `firma`.
std::unique_ptr<TDrukarkaFiskalna> UtworzDrukarke(int firma, const QString& op);
// The driver object of a kind, neither initialised nor connected. Kinds
// whose driver is not built in give nothing and show a message.
std::unique_ptr<TDrukarkaFiskalna> UtworzSterownik(int rodzajDrukarki);

// Advance settlement, run by each driver at the start of DrukujParagon on its
// own copy of the lines. Modes:
inline constexpr int kZaliczkiOdejmij = 0;   // all drivers but those below
inline constexpr int kZaliczkiNovitus = 1;   // Novitus models that settle advances
inline constexpr int kZaliczkiDrukarka = 2;  // Posnet online: the printer settles
void RozliczZaliczki(std::vector<TPozycjaParagonu>& pozycje, int tryb);

// VAT class (0 to 10) of a rate text as written on a document.
int KlasaStawkiVat(const QString& stawka);
// The printer letter configured for a class, empty when not set.
QString StawkaDrukarki(int klasa, int firma);
// The index in TdrukarkaStawkiVAT of a printer rate value, -1 for none.
// `zwolniona` tells whether the value is the printer's exempt marker.
int IndeksStawki(double stawka, bool zwolniona);
std::int32_t AdresIPNaLiczbe(const QString& adres);

// Settings section and key names.
inline constexpr const char* kSekcjaDrukarki = "DrukarkaFiskalna";
std::string KluczFirmy(const char* prefiks, int firma);

// Texts shared by the drivers.
namespace teksty {
inline const QString kFunkcjaNiedostepna = QStringLiteral("Funkcja niedostępna dla wybranego typu drukarki!");
}

}  // namespace vardum::fiscal
