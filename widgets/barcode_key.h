#pragma once

// Key routing of the windows with a hidden barcode field: a scanner types
// wherever the focus is.

namespace vardum::widgets {

// Whether a key pressed outside the barcode field belongs in it (all keys but
// Tab, Enter and Space).
bool klawiszDlaKoduKreskowego(int klawisz, bool fokus_w_polu_kodu);

}  // namespace vardum::widgets
