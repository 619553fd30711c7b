#pragma once

// The bill's issue note (`wz`) and issue document (`dw`) buttons.

#include "sales/issue_documents.h"

namespace vardum::sales {

class Trachunek_szcz;

// Null windows and printers: the station's.
bool wzRachunku(Trachunek_szcz& okno, OknoWz* oknoWz, const DrukPotwierdzeniaWz* druk);
bool dwRachunku(Trachunek_szcz& okno, OknoDw* oknoDw, DrukDw* druk, PrzeniesienieDoGoscia* przeniesienie);

}  // namespace vardum::sales
