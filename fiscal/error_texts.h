#pragma once

// Texts of the error codes fiscal printers answer with, one table per
// protocol. A code missing from a table gives an empty text.

#include <QString>

#include <cstdint>

namespace vardum::fiscal {

enum class TabelaBledow { Posnet, PosnetThermal, Novitus };

QString TekstBledu(TabelaBledow tabela, std::int32_t kod);

}  // namespace vardum::fiscal
