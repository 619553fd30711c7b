#pragma once

// Small keyed lists kept in insertion order, with a cursor that doubles as a
// one-entry cache. `Tdane_dodatkowe<T>` maps an integer id to a value (bill
// marks and serving courses); `Tdane_dodatkowe_s<T>` maps a string key to a
// value (tag-to-value items of the PEP terminal protocol).
//
// Reading a missing key creates it with the default value. Entries live in
// stable storage: a pointer handed out stays valid when other entries are
// appended, until its own entry is deleted or the list is sorted or emptied.

#include <algorithm>
#include <deque>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vardum::util {

// Locale-aware comparison of two UTF-8 texts (negative, zero, positive).
int localeAwareCompare(const std::string& a, const std::string& b);

template <class Key, class T>
class TDaneDodatkowe {
 public:
  struct Tpoz {
    Key id;
    T Dane;
  };

  TDaneDodatkowe() { init(); }
  TDaneDodatkowe(const TDaneDodatkowe& other) : fpoz(other.fpoz) { init_kursor(); }
  TDaneDodatkowe& operator=(const TDaneDodatkowe& other) {
    fpoz = other.fpoz;
    init_kursor();
    return *this;
  }

  void init() {
    fpoz.clear();
    init_kursor();
  }

  // Value under `id`; appended with the default value when missing.
  T* value(const Key& id) {
    if (fpoz_ost != nullptr && fpoz_ost_id == id) return fpoz_ost;
    int idx = szukaj(id);
    if (idx < 0) {
      fpoz.push_back(Tpoz{id, T{}});
      idx = static_cast<int>(fpoz.size()) - 1;
    }
    ustaw_kursor(idx);
    return fpoz_ost;
  }

  bool contains(const Key& id) const {
    if (fpoz_ost != nullptr && fpoz_ost_id == id) return true;
    return szukaj(id) >= 0;
  }

  // Removes the entry; the cursor stays on the entry it pointed to (or on
  // the one that took the removed entry's place).
  void remove(const Key& id) {
    const int idx = (fpoz_ost != nullptr && fpoz_ost_id == id) ? fpoz_ost_idx : szukaj(id);
    if (idx < 0) return;
    fpoz.erase(fpoz.begin() + idx);
    if (fpoz_ost == nullptr) return;
    if (fpoz_ost_idx > idx) --fpoz_ost_idx;
    if (fpoz_ost_idx < static_cast<int>(fpoz.size())) {
      ustaw_kursor(fpoz_ost_idx);
    } else {
      fpoz_ost = nullptr;
      fpoz_ost_id = Key{};
    }
  }

  T* first() { return przesun(0); }
  T* next() { return przesun(fpoz_ost_idx + 1); }
  T* prior() { return przesun(fpoz_ost_idx - 1); }
  T* last() { return przesun(static_cast<int>(fpoz.size()) - 1); }
  bool at_start() const { return fpoz_ost == nullptr && fpoz_ost_idx == 0; }
  bool past_end() const { return fpoz_ost == nullptr && fpoz_ost_idx >= static_cast<int>(fpoz.size()) - 1; }

  // Sorts the entries by key (locale-aware for string keys).
  void SortId() {
    std::vector<Tpoz> posortowane(fpoz.begin(), fpoz.end());
    std::stable_sort(posortowane.begin(), posortowane.end(),
                     [](const Tpoz& a, const Tpoz& b) { return mniejszy(a.id, b.id); });
    fpoz.assign(posortowane.begin(), posortowane.end());
    init_kursor();
  }

  int size() const { return static_cast<int>(fpoz.size()); }
  const std::deque<Tpoz>& entries() const { return fpoz; }

  // Cursor state (read-only view of the fields).
  const Key& kursor_id() const { return fpoz_ost_id; }
  T* kursor() const { return fpoz_ost; }
  int kursor_idx() const { return fpoz_ost_idx; }

 private:
  static bool mniejszy(const Key& a, const Key& b) {
    if constexpr (std::is_same_v<Key, std::string>) {
      return localeAwareCompare(a, b) < 0;
    } else {
      return a < b;
    }
  }
  int szukaj(const Key& id) const {
    for (std::size_t i = 0; i < fpoz.size(); ++i)
      if (fpoz[i].id == id) return static_cast<int>(i);
    return -1;
  }
  void init_kursor() {
    fpoz_ost_idx = 0;
    fpoz_ost_id = Key{};
    fpoz_ost = nullptr;
  }
  void ustaw_kursor(int idx) {
    fpoz_ost_idx = idx;
    fpoz_ost_id = fpoz[idx].id;
    fpoz_ost = &fpoz[idx].Dane;
  }
  T* przesun(int idx) {
    if (idx < 0 || idx >= static_cast<int>(fpoz.size())) {
      fpoz_ost = nullptr;
      fpoz_ost_id = Key{};
      return nullptr;
    }
    ustaw_kursor(idx);
    return fpoz_ost;
  }

  std::deque<Tpoz> fpoz;
  int fpoz_ost_idx = 0;
  Key fpoz_ost_id{};
  T* fpoz_ost = nullptr;
};

template <class T>
using Tdane_dodatkowe = TDaneDodatkowe<int, T>;
template <class T = std::string>
using Tdane_dodatkowe_s = TDaneDodatkowe<std::string, T>;

}  // namespace vardum::util
