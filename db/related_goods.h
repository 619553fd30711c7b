#pragma once

// Choice of the optional related goods of a service when it is added to a
// basket.

#include "db/connection.h"

#include <optional>
#include <string>
#include <vector>

namespace vardum::db {

// The option window `Tus_pow_opcj` as the database layer sees it: shown
// modally for one option group of a service, it answers the
// `USLUGI_POWIAZANE` ids the waiter chose (its `lista_id`) when it was
// closed with OK, and nothing when it was left any other way (Escape, its
// time-out): the waiter gave no answer.
class OpcjePowiazanych {
 public:
  virtual ~OpcjePowiazanych() = default;
  virtual std::optional<std::vector<int>> wybierz(int id_uslugi, char grupa, const std::string& nazwa) = 0;
};

// Fills `lista` with the `USLUGI_POWIAZANE` ids chosen for service
// `id_uslugi`: for each option group (enabled related goods whose
// `OPCJE_GRUPA` is not "N", in group order) a group with exactly one member
// whose letter is not "O" is taken without asking; every other group opens
// `okno` with the group letter, the service id and the service's name.
// False as soon as a window is left without an answer: the choice is then
// incomplete and the service must not be added. Database errors reach the
// caller.
bool wybierz_powiazane(TDM1& dm, int id_uslugi, std::vector<int>& lista, OpcjePowiazanych& okno);

}  // namespace vardum::db
