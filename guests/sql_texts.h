/*
 * Holds the SQL for the guest and pool windows. The list fragments are joined with CRLF by
 * zapytanieKuracjuszy; the other statements are used whole with their :ID or :RFID parameter. The
 * basket sum takes quantity × price / (1 + RABAT/100) for each line, so 2 × 50 at 25 gives 80, and
 * an empty basket gives 0 through coalesce.
 */
#pragma once

// The SQL texts of the guest and pool windows.

#include <string>

namespace vardum::guests::tekstySql {

// Guest list: the lines before the building column.
inline constexpr const char* kListaPoczatek =
    "select K.ID,K.OD_, K.DATA_WYJAZDU, K.NAZWISKO_IMIE, (select PK.NUMER from POKOJE PK where PK.ID =  "
    "K.ID_POKOJU1) as ID_POKOJU, trim(KLUCZ_RFID) as KLUCZ_RFID,K.OCENA,";
// The building is found through the guest's room: room → OBIEKT → OBJEKTY.NAZWA.
inline constexpr const char* kListaObiektZameldowani =
    "(select O.NAZWA from OBIEKTY O where O.ID = (select P.OBIEKT from POKOJE P where P.ID = K.ID_POKOJU1)) "
    "as "
    "OBIEKT";
// Visitors have no room, so the building comes from the row with id −1 and is null when there is
// none.
inline constexpr const char* kListaObiektDochodzacy =
    "(select O.NAZWA from OBIEKTY O where O.ID = -1) as OBIEKT";
// Ends in "and", so one of the two conditions below must follow it.
inline constexpr const char* kListaZ = "from  KURACJUSZE K  where K.ARCHIWALNY = 'N'  and";
// Both modes leave out guests whose basket is blocked.
inline constexpr const char* kListaWarunekZameldowani = "K.ID_POKOJU1 is not null and K.BLOKUJ_KOSZYK = 'N'";
inline constexpr const char* kListaWarunekDochodzacy = "K.ID_POKOJU1 is null and K.BLOKUJ_KOSZYK = 'N'";
// ID_POKOJU is the alias of the room subquery in kListaPoczatek, so the order works on the room
// number.
inline constexpr const char* kListaPoNazwisku = "order by K.NAZWISKO_IMIE, ID_POKOJU";
inline constexpr const char* kListaPoPokoju = "order by ID_POKOJU, K.NAZWISKO_IMIE";
// Visitors have no room to break ties by, so only the name orders them.
inline constexpr const char* kListaDochodzacych = "order by K.NAZWISKO_IMIE";

// Issue document's guest check.
inline constexpr const char* kKoszykKuracjusza =
    "select K.BLOKUJ_KOSZYK,\r\n(select coalesce(sum(KK.ILOSC*KK.CENA/(1+(KK.RABAT/100))),0)\r\nfrom "
    "KURACJUSZE_KOSZYK KK  where KK.ID_KURACJUSZA = K.ID) as NA_KOSZYKU,\r\nK.LIMIT_KOSZYKA as LIMIT\r\n "
    "from "
    "KURACJUSZE K where K.ID = :ID";

// Issue document's note of the chosen guest.
inline constexpr const char* kOpisKuracjusza =
    "select IMIE, NAZWISKO, P.NUMER from KURACJUSZE K left join POKOJE P on P.ID = K.ID_POKOJU1 where K.ID = "
    ":ID";

// Visual identification.
inline constexpr const char* kIdentyfikacja =
    "select K.NAZWISKO_IMIE, K.ZDJECIE, P.NUMER as POKOJ,\r\n(select O.SKROT from OBIEKTY O where O.ID = "
    "P.OBIEKT) as OBIEKT\r\nfrom KURACJUSZE K\r\nleft join POKOJE P on P.ID = K.ID_POKOJU1\r\nwhere K.ID = "
    ":ID";

// Pool list.
inline constexpr const char* kBaseny =
    "select B.ID, B.KLUCZ, B.ST,\r\n       (select sum(cast(K.ILOSC * K.CENA as D_KWOTA))\r\n        from "
    "BASEN_KOSZYK K\r\n        where K.ID_BASEN = B.ID) as KOSZYK\r\nfrom BASEN_MINUTOWY B\r\norder by "
    "B.KLUCZ";

// Pool token's key.
inline constexpr const char* kZetonBasenu = "select ZETON from BASEN_RFID where RFID = :RFID";

}  // namespace vardum::guests::tekstySql
