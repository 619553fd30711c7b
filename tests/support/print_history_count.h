#pragma once

// How many printout records of one kind ("W" printed, "P" preview, "E" file
// export, "x" PDF from the preview, ...) the station has written.

#include <string>

#include "db/connection.h"

namespace vardum::testing {

inline int wpisyHistoriiWydrukow(db::TDM1& dm, const std::string& rodzaj) {
  db::Value v;
  dm.oneValue("select count(*) from WYD_HIS_DRUKARKA where RODZAJ = :RODZAJ", "RODZAJ", {db::Value(rodzaj)},
              v);
  return v.toInt();
}

}  // namespace vardum::testing
