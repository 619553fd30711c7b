#pragma once

// What the station does with its fiscal printer: fiscalising a stored
// document, the goods and goods-issue confirmations, the cash drawer after a
// paid sale, the printer kinds of the settings window and the printer's VAT
// letters. Each operation reads the station's settings for `firma`, creates
// the configured printer through UtworzDrukarke for its one task and
// destroys it right after; stored documents come from the environment's
// document source (UstawSrodowisko).

#include "fiscal/fiscal_printer.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace vardum::fiscal {

// Result of turning a stored document into a receipt.
enum class TWynikBudowy { Drukuj, NicDoDruku, Blad };
// Steps 1 to 6 of fiscalising: reads the document through `zrodlo`, fills
// the lines and the header; on Blad `komunikat` holds the message.
TWynikBudowy ZbudujParagon(IZrodloDokumentow& zrodlo, int firma, QChar rodzaj, int id,
                           std::vector<TPozycjaParagonu>& pozycje, TNaglowekParagonu& naglowek,
                           QString& komunikat);
// Builds a receipt from a stored document and prints it. Database errors
// are thrown to the caller.
bool FiskalizujDokument(int firma, QChar rodzaj, const QString& op, int id);
bool DrukujPotwierdzenie(int firma, const std::vector<TPotwierdzenieWiersz>& w, const QString& oper,
                         const QString& kuracjusz, const QString& pokoj, const QString& bar);
bool DrukujPotwierdzenieWZ(int firma, std::int32_t id_wz, const QString& oper);
void OtworzKasetkeStanowiska(int firma, long double kwota);
// The printer kinds for the settings window: (RodzajDrukarki value, rich text).
std::vector<std::pair<int, QString>> ListaRodzajowDrukarek();
bool OdczytajStawkiVat(int firma, TdrukarkaStawkiVAT& stawki);

}  // namespace vardum::fiscal
