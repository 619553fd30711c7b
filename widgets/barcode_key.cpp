/*
 * Decides whether a key pressed outside the barcode field goes to it: never while that field has
 * focus, never for a lone modifier, and never for Tab, Backtab, Return, Enter or Space.
 */
#include "widgets/barcode_key.h"

#include <Qt>

namespace vardum::widgets {

bool klawiszDlaKoduKreskowego(int klawisz, bool fokus_w_polu_kodu) {
  if (fokus_w_polu_kodu) return false;
  // Modifier keys alone carry no character of a code.
  if (klawisz == Qt::Key_Shift || klawisz == Qt::Key_Control || klawisz == Qt::Key_Alt ||
      klawisz == Qt::Key_AltGr || klawisz == Qt::Key_Meta || klawisz == Qt::Key_CapsLock)
    return false;
  return klawisz != Qt::Key_Tab && klawisz != Qt::Key_Backtab && klawisz != Qt::Key_Return &&
         klawisz != Qt::Key_Enter && klawisz != Qt::Key_Space;
}

}  // namespace vardum::widgets
