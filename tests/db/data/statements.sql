-- SQL statements of the parts of the station whose texts are not yet
-- listed by their library (see db/named_sql.h: the libraries list the texts
-- they run, and the statement check prepares those). Each entry: a comment
-- line naming the operation or window, then the statement; entries are
-- separated by a blank line. Parameters are written ":NAME". Statements
-- assembled at run time are given in a representative full form.

-- Start-up: company name
select NAZWA from FIRMA where ID = :ID;

-- Basket entry: goods item data
select M.CENA_WARZONA as CENA_ZAK_WARZONA, M.JM, M.CENA_SPRZEDAZY as CENA, M.VAT_SPRZ as VAT_OPIS, PKWIU,
       M.NUMER, M.NAZWA, M.KONTO_KSIEGOWE, M.KONTO_VATU, M.MODYFIKACJA_CENY, S.K_MAGAZYNOWE, M.KONTO_KWS,
       M.ID_GRUPOWANIA, M.MAGAZYN, coalesce(KA.ID_DEF_KAUCJE, -1) as KAUCJE_DEF_ID, KA.MNOZNIK as KAUCJE_MNOZNIK,
       KA.RODZAJ_KAUCJI as KAUCJE_RODZAJ, DK.AKTUALNA_CENA as KAUCJE_KWOTA, DK.K_PRZYJECIE as KAUCJE_K_PRZYJECIE,
       DK.K_PRZYJECIE_ZWROT as KAUCJE_K_PRZYJECIE_ZWROT, DK.K_SPRZEDAZ as KAUCJE_K_SPRZEDAZ,
       DK.K_SPRZEDAZ_ZWROT as KAUCJE_K_SPRZEDAZ_ZWROT, S.K_ROZLICZENIA_KAUCJI as KAUCJE_K_ROZLICZENIA_KAUCJI, -1 as KAUCJE_ID_MAG_POW, M.MAGAZYN
from MAGAZYN M
join MAGAZYNY_SPIS S on S.ID = M.MAGAZYN
left join MAG_KAUCJE KA on KA.ID_POWIAZANE = M.ID and KA.TYP_POWIAZANE = 'M'
left join DEF_KAUCJE DK on DK.ID = KA.ID_DEF_KAUCJE and DK.WYLACZONY = 'N'
where M.ID = :ID;

-- Basket entry: service item data
select 0 as CENA_ZAK_WARZONA, U.JM, U.CENA, U.VAT_OPIS, U.PKWIU, U.NUMER, U.NAZWA, U.KONTO_KSIEGOWE, U.KONTO_VATU,
       U.MODYFIKACJA_CENY, null as K_MAGAZYNOWE, null as KONTO_KWS, U.ID_GRUPOWANIA,
       coalesce(M.ID_DEF_KAUCJE, MP.ID_DEF_KAUCJE, -1) as KAUCJE_DEF_ID, coalesce(M.MNOZNIK, MP.MNOZNIK) as KAUCJE_MNOZNIK,
       coalesce(M.RODZAJ_KAUCJI, MP.RODZAJ_KAUCJI) as KAUCJE_RODZAJ, coalesce(DK.AKTUALNA_CENA, DKP.AKTUALNA_CENA) as KAUCJE_KWOTA,
       coalesce(DK.K_PRZYJECIE, DKP.K_PRZYJECIE) as KAUCJE_K_PRZYJECIE, coalesce(DK.K_PRZYJECIE_ZWROT, DKP.K_PRZYJECIE_ZWROT) as KAUCJE_K_PRZYJECIE_ZWROT,
       coalesce(DK.K_SPRZEDAZ, DKP.K_SPRZEDAZ) as KAUCJE_K_SPRZEDAZ, coalesce(DK.K_SPRZEDAZ_ZWROT, DKP.K_SPRZEDAZ_ZWROT) as KAUCJE_K_SPRZEDAZ_ZWROT,
       coalesce(S.K_ROZLICZENIA_KAUCJI, SP.K_ROZLICZENIA_KAUCJI) as KAUCJE_K_ROZLICZENIA_KAUCJI,
       (select P.ID_MAGAZYNU
        from USLUGI_POWIAZANE P
        join MAG_KAUCJE K on K.ID_POWIAZANE = P.ID_MAGAZYNU and K.TYP_POWIAZANE = 'M'
        where P.ID_USLUGI = U.ID rows 1) as KAUCJE_ID_MAG_POW, U.MAGAZYN
from USLUGI U
join MAGAZYNY_SPIS S on S.ID = U.MAGAZYN
left join MAG_KAUCJE M on M.ID_POWIAZANE = U.ID and M.TYP_POWIAZANE = 'U'
left join DEF_KAUCJE DK on DK.ID = M.ID_DEF_KAUCJE and DK.WYLACZONY = 'N'
left join MAG_KAUCJE MP on MP.ID_POWIAZANE = (select P.ID_MAGAZYNU
                                            from USLUGI_POWIAZANE P
                                            join MAG_KAUCJE K on K.ID_POWIAZANE = P.ID_MAGAZYNU and K.TYP_POWIAZANE = 'M'
                                            where P.ID_USLUGI = U.ID rows 1) and MP.TYP_POWIAZANE = 'M'
left join DEF_KAUCJE DKP on DKP.ID = MP.ID_DEF_KAUCJE and DKP.WYLACZONY = 'N'
left join MAGAZYN MG on MP.TYP_POWIAZANE = 'M' and MG.ID = MP.ID_POWIAZANE
left join MAGAZYNY_SPIS SP on SP.ID = MG.MAGAZYN
where U.ID = :ID;

-- Basket entry: insert basket row
insert into JXT_KOSZYK
  (CENA, CENA_ZAK_WARZONA, DATA_WPISU, ID_GRUPOWANIA, ID_MAG,
   ID_SPRZEDAZY, ILOSC, J_M, K_MAGAZYNOWE, K_ROZLICZENIA_ZAKUPU, KOMPUTER,
   KONTO_KSIEGOWE, KONTO_VATU, MODYFIKACJA_CENY, NAZWA, NUMER, OPERATOR,
   PKWIU, RABAT, SERIA, STOLIK, TYP, VAT_SPRZ, VAT_SPRZ_OPIS, WYDRUK,
   KOLEJNOSC, FIRMA, WYDRUK_OPIS)
values
  (:CENA, :CENA_ZAK_WARZONA, :DATA_WPISU, :ID_GRUPOWANIA, :ID_MAG,
   :ID_SPRZEDAZY, :ILOSC, :J_M, :K_MAGAZYNOWE, :K_ROZLICZENIA_ZAKUPU, :KOMPUTER,
   :KONTO_KSIEGOWE, :KONTO_VATU, :MODYFIKACJA_CENY, :NAZWA, :NUMER, :OPERATOR,
   :PKWIU, :RABAT, :SERIA, :STOLIK, :TYP, :VAT_SPRZ, :VAT_SPRZ_OPIS, :WYDRUK,
   coalesce((select max(KOLEJNOSC) from JXT_KOSZYK S1 where S1.STOLIK = :STOLIK and S1.ID_SPRZEDAZY = :ID_SPRZEDAZY), '1'),
   :FIRMA, :WYDRUK_OPIS) returning ID;

-- Basket entry: related goods of a service / insert component row
select P.ILOSC, P.ID as P_ID, P.OPCJE_GRUPA, M.ID, M.CENA_WARZONA, M.JM, M.CENA_SPRZEDAZY, M.VAT_SPRZ, PKWIU, M.NUMER,
       M.NAZWA, M.KONTO_KSIEGOWE, M.KONTO_VATU, M.MODYFIKACJA_CENY, S.K_MAGAZYNOWE, M.KONTO_KWS, M.MAGAZYN
from USLUGI_POWIAZANE P join MAGAZYN M on M.ID = P.ID_MAGAZYNU
join MAGAZYNY_SPIS S on S.ID = M.MAGAZYN where P.ID_USLUGI = :ID and P.WYLACZONA = 'N';

-- Basket entry: related goods of a service / insert component row
insert into JXT_KOSZYK_POW
(CENA_SPRZ_NETTO, CENA_ZAK_WARZONA, ID_MAG, ID_JXT_KOSZYK, ILOSC,
VAT_SPRZ, VAT_SPRZ_OPIS, K_MAGAZYNOWE, K_ROZLICZENIA_ZAKUPU)
values
(:CENA_SPRZ_NETTO, :CENA_ZAK_WARZONA, :ID_MAG, :ID_JXT_KOSZYK, :ILOSC,
:VAT_SPRZ, :VAT_SPRZ_OPIS, :K_MAGAZYNOWE, :K_ROZLICZENIA_ZAKUPU ) returning ID;

-- Basket entry: deposit record
update or insert into KAUCJE (TYP_POWIAZANE, ID_POWIAZANE, ID_DEF_KAUCJE, ILOSC_WYD, KONTO_ZWROT,
                              KONTO_WYDANIE, K_ROZLICZENIA_KAUCJI, ILOSC_ZWROT, CENA, KIEDY, ID_MAG_SPIS)
values (:TYP_POWIAZANE, :ID_POWIAZANE, :ID_DEF_KAUCJE, :ILOSC_WYD, :KONTO_ZWROT, :KONTO_WYDANIE,
        :K_ROZLICZENIA_KAUCJI, :ILOSC_ZWROT, :CENA, :KIEDY, :ID_MAG_SPIS)
matching (TYP_POWIAZANE,ID_POWIAZANE,ID_DEF_KAUCJE);

-- Basket entry: component row of a deposit good
select P.ID
from JXT_KOSZYK_POW P
where P.ID_JXT_KOSZYK = :ID_JXT_KOSZYK and
      P.ID_MAG = :ID_MAG_POW;

-- Tablet order printing: selected rows (mode Z)
select K.ID_SPRZEDAZY, K.STOLIK, coalesce(U.BONOWNIK, M.BONOWNIK) as BONOWNIK,
       list(K.ID) as ZAZNACZONE, max(iif(K.WYDRUK_NR is null, 'T', 'N')) as SA_NOWE
from JXT_KOSZYK K
left join MAGAZYN M on M.ID = K.ID_MAG and K.TYP = 'M'
left join USLUGI U on U.ID = K.ID_MAG and K.TYP = 'U'
where K.ID_SPRZEDAZY = :ID_SPRZEDAZY
      and coalesce(U.BONOWNIK, M.BONOWNIK) <> ''
      and K.WYDRUK = 'Z'
group by 1, 2, 3
order by 1, 2, 3;

-- Tablet order printing: all rows (mode W)
select K.ID_SPRZEDAZY, K.STOLIK, coalesce(U.BONOWNIK, M.BONOWNIK) as BONOWNIK, K.WYDRUK,
       max(iif(K.WYDRUK_NR is null, 'T', 'N')) as SA_NOWE
from JXT_KOSZYK K
left join MAGAZYN M on M.ID = K.ID_MAG and
      K.TYP = 'M'
left join USLUGI U on U.ID = K.ID_MAG and
      K.TYP = 'U'
where K.ID_SPRZEDAZY = :ID_SPRZEDAZY and
      coalesce(U.BONOWNIK, M.BONOWNIK) <> '' and
      K.WYDRUK in ('W', 'w')
group by 1, 2, 3, 4
order by 1, 2, 3, 4;

-- Tablet order printing: new rows (mode T)
select K.ID_SPRZEDAZY, K.STOLIK, coalesce(U.BONOWNIK, M.BONOWNIK) as BONOWNIK, K.WYDRUK,
       max(iif(K.WYDRUK_NR is null, 'T', 'N')) as SA_NOWE
from JXT_KOSZYK K
left join MAGAZYN M on M.ID = K.ID_MAG and
      K.TYP = 'M'
left join USLUGI U on U.ID = K.ID_MAG and
      K.TYP = 'U'
where K.ID_SPRZEDAZY = :ID_SPRZEDAZY and
      coalesce(U.BONOWNIK, M.BONOWNIK) <> '' and
      K.WYDRUK in ('T', 't')
group by 1, 2, 3, 4
order by 1, 2, 3, 4;

-- Tablet order printing: mark rows printed
update JXT_KOSZYK K
set K.WYDRUK = 'N',
    K.WYDRUK_NR = coalesce(K.WYDRUK_NR, iif(cast(:NR as D_INTEGER) > 0, cast(:NR as D_INTEGER), null))
where K.ID_SPRZEDAZY = :ID_SPRZEDAZY
      and K.STOLIK = :STOLIK
      and coalesce((select U.BONOWNIK from USLUGI U where U.ID = K.ID_MAG and K.TYP = 'U'),
        (select M.BONOWNIK from MAGAZYN M where M.ID = K.ID_MAG and K.TYP = 'M')) = :BONOWNIK;

-- Receipt settlement: numbering
select coalesce(max(NR),0)+1 as NUMER from DET_NAG where FIRMA = :FIRMA and SERIA = :SERIA and ROK = :ROK and MIESIAC = :MIESIAC and NR > 0;

-- Receipt settlement: numbering
update DET_NAG set NR = :NR where ID = :ID;

-- Receipt settlement: tax number
update or insert into DET_NIP (ID_DET_NAG, NIP) values (:ID_DET_NAG, :NIP) matching (ID_DET_NAG);

-- Receipt settlement: delete settled rows
delete from JXT_KOSZYK where ID_SPRZEDAZY = :BAR and STOLIK = :STOLIK;

-- Receipt settlement: cash document numbering
select coalesce(max(NR),0)+1 as NUMER from KASA where TYP = :TYP and SERIA = :SERIA and ROK = :ROK and FIRMA = :FIRMA and NR > 0;

-- Receipt settlement: cash document numbering
update KASA set NR = :NR where ID = :ID;

-- Pool transfer: delete moved row
delete from JXT_KOSZYK K where K.ID = :ID;

-- Related goods window: switch a good
update USLUGI_POWIAZANE set WYLACZONA = 'T' where ID = :ID;

-- Related goods window: switch a good
update USLUGI_POWIAZANE set WYLACZONA = 'N' where ID = :ID;

-- Pass window: RFID look-up
select ID, NUMER from KARNET_KWOTOWY where KOD_RFID = :RFID and WAZNOSC_DO >= current_date and AKTYWNY = 'T';

-- Pass payment: pass discounts
select RABAT_KARNET from MAGAZYN where ID = :ID;

-- Pass payment: pass discounts
select RABAT_KARNET from USLUGI where ID = :ID;

-- Pool list: token by RFID
select ZETON from BASEN_RFID where RFID = :RFID;

-- Issue document: guest note
select IMIE, NAZWISKO, P.NUMER from KURACJUSZE K left join POKOJE P on P.ID = K.ID_POKOJU1 where K.ID = :ID;

-- Issue document: guest basket check
select K.BLOKUJ_KOSZYK,
(select coalesce(sum(KK.ILOSC*KK.CENA/(1+(KK.RABAT/100))),0)
from KURACJUSZE_KOSZYK KK  where KK.ID_KURACJUSZA = K.ID) as NA_KOSZYKU,
K.LIMIT_KOSZYKA as LIMIT
 from KURACJUSZE K where K.ID = :ID;

-- Daily report: logo
select LOGO from FIRMA where ID = :ID;

-- Settings: service lists
select NAZWA, ID from  MAGAZYNY_SPIS where TYP= 'U' order by NAZWA;

-- Settings: goods warehouses
select NAZWA, FIRMA, ID from  MAGAZYNY_SPIS where TYP= 'Z' or TYP= 'M' order by NAZWA;

-- Settings: companies
select ID, NAZWA_KROTKA from FIRMA order by ID;

-- Settings: table names editor, open rows check
select 'T' from JXT_KOSZYK S where S.STOLIK = :ID;

-- Look-up by code: service code
select M.ID, M.GRUPA, M.NAZWA, M.CENA, M.MODYFIKACJA_CENY
from USLUGI M
where M.MAGAZYN = :SID and
      M.ID = :ID and
      M.GRUPA in ('', 'A', 'B', 'C');

-- Look-up by code: barcode
select M.ID, M.GRUPA, M.NAZWA, M.CENA_SPRZEDAZY, M.MODYFIKACJA_CENY
from MAGAZYN M
where M.WYLACZONE = 'N' and
      M.MAGAZYN = :MID and
      M.KRESKOWY = :KRESKOWY and
      M.GRUPA in ('', 'A', 'B', 'C');

-- Receipt settlement: header
insert into DET_NAG (FIRMA, NETTO, VAT,  MIESIAC, NR, ROK, KOMPUTER, SERIA, ID_ZATWIERDZIL)
values (:FIRMA, :NETTO, :VAT, :MIESIAC, -1, :ROK, :KOMPUTER, :SERIA, :ID_ZATWIERDZIL)
returning ID;

-- Related goods window: grid
select P.*, M.NAZWA, M.JM, M.CENA_WARZONA, S.NAZWA as MAGAZYN_NAZWA, M.ILOSC as STAN
from USLUGI_POWIAZANE P
join MAGAZYN M on M.ID = P.ID_MAGAZYNU
join MAGAZYNY_SPIS S on S.ID = M.MAGAZYN
where P.ID_USLUGI = :ID
order by M.NAZWA;

-- Option window: goods of an option group
select P.ID, P.ILOSC, P.KOLEJNOSC, P.ID_MAGAZYNU, M.NAZWA, M.JM, M.CENA_WARZONA, S.NAZWA as MAGAZYN_NAZWA, M.ILOSC as STAN
from USLUGI_POWIAZANE P
join MAGAZYN M on M.ID = P.ID_MAGAZYNU
join MAGAZYNY_SPIS S on S.ID = M.MAGAZYN
where P.ID_USLUGI = :ID and P.WYLACZONA = 'N' and P.OPCJE_GRUPA = :GRUPA
order by P.KOLEJNOSC, M.NAZWA;

-- Deposit returns window: definitions
select D.ID, D.RODZAJ, D.K_PRZYJECIE_ZWROT, D.K_SPRZEDAZ, M.K_ROZLICZENIA_KAUCJI, D.AKTUALNA_CENA, D.RODZAJ_NAZWA
from DEF_KAUCJE D
join MAGAZYNY_SPIS M on M.ID = D.ID_MAG_SPIS
where D.WYLACZONY = 'N' and D.ID_MAG_SPIS = :ID_MAG_SPIS
order by D.RODZAJ_NAZWA;

-- Issue document: rows for the fiscal printer confirmation
select NAZWA, sum(ILOSC) as ILOSC, CENA, J_M
from JXT_KOSZYK
where ID_SPRZEDAZY = :ID_SPRZEDAZY and
STOLIK = :STOLIK
and (ID in (1,2))
group by 1, 3, 4
order by 1;

-- Issue document: log lines
select localtimestamp as KIEDY, NAZWA, sum(ILOSC) as ILOSC, CENA, J_M
from JXT_KOSZYK
where ID_SPRZEDAZY = :ID_SPRZEDAZY and
STOLIK = :STOLIK
group by 2, 4, 5
order by 1;

-- Guest selection: checked-in guests
select K.ID,K.OD_, K.DATA_WYJAZDU, K.NAZWISKO_IMIE, (select PK.NUMER from POKOJE PK where PK.ID =  K.ID_POKOJU1) as ID_POKOJU, trim(KLUCZ_RFID) as KLUCZ_RFID,K.OCENA,
(select O.NAZWA from OBIEKTY O where O.ID = (select P.OBIEKT from POKOJE P where P.ID = K.ID_POKOJU1)) as OBIEKT
from  KURACJUSZE K  where K.ARCHIWALNY = 'N'  and
K.ID_POKOJU1 is not null and K.BLOKUJ_KOSZYK = 'N'
order by K.NAZWISKO_IMIE, ID_POKOJU;

-- Guest selection: visitors
select K.ID,K.OD_, K.DATA_WYJAZDU, K.NAZWISKO_IMIE, (select PK.NUMER from POKOJE PK where PK.ID =  K.ID_POKOJU1) as ID_POKOJU, trim(KLUCZ_RFID) as KLUCZ_RFID,K.OCENA,
(select O.NAZWA from OBIEKTY O where O.ID = -1) as OBIEKT
from  KURACJUSZE K  where K.ARCHIWALNY = 'N'  and
K.ID_POKOJU1 is null and K.BLOKUJ_KOSZYK = 'N'
order by K.NAZWISKO_IMIE;

-- Guest selection: checked-in guests by room
select K.ID,K.OD_, K.DATA_WYJAZDU, K.NAZWISKO_IMIE, (select PK.NUMER from POKOJE PK where PK.ID =  K.ID_POKOJU1) as ID_POKOJU, trim(KLUCZ_RFID) as KLUCZ_RFID,K.OCENA,
(select O.NAZWA from OBIEKTY O where O.ID = (select P.OBIEKT from POKOJE P where P.ID = K.ID_POKOJU1)) as OBIEKT
from  KURACJUSZE K  where K.ARCHIWALNY = 'N'  and
K.ID_POKOJU1 is not null and K.BLOKUJ_KOSZYK = 'N'
order by ID_POKOJU, K.NAZWISKO_IMIE;

-- Pool list
select B.ID, B.KLUCZ, B.ST,
       (select sum(cast(K.ILOSC * K.CENA as D_KWOTA))
        from BASEN_KOSZYK K
        where K.ID_BASEN = B.ID) as KOSZYK
from BASEN_MINUTOWY B
order by B.KLUCZ;

-- Visual identification
select K.NAZWISKO_IMIE, K.ZDJECIE, P.NUMER as POKOJ,
(select O.SKROT from OBIEKTY O where O.ID = P.OBIEKT) as OBIEKT
from KURACJUSZE K
left join POKOJE P on P.ID = K.ID_POKOJU1
where K.ID = :ID;

-- Order ticket: new rows
select K.KOLEJNOSC, K.WYDRUK_NR, K.ID, K.ILOSC, K.NAZWA, K.OPERATOR, P.ID as JEST_POW,
M.NAZWA as NAZWA_POW, M.ID as ID_MAG, P.ILOSC as ILOSC_POW, M.JM, K.WYDRUK_OPIS,
cast(count(U.ID_MAGAZYNU) as D_BIGINT) as ILE_POW, max(U.ID_MAGAZYNU) as ID_MAG_POW
from JXT_KOSZYK K
left join JXT_KOSZYK_POW P on P.ID_JXT_KOSZYK = K.ID
left join MAGAZYN M on M.ID = P.ID_MAG
left join USLUGI_POWIAZANE U on K.TYP = 'U' and U.ID_USLUGI = K.ID_MAG and U.WYLACZONA = 'N'
where STOLIK = :STOLIK
and ID_SPRZEDAZY = :BAR
and coalesce((select M1.BONOWNIK from MAGAZYN M1 where M1.ID = K.ID_MAG and K.TYP = 'M'),
(select U1.BONOWNIK from USLUGI U1 where U1.ID = K.ID_MAG and K.TYP = 'U')) = :BONOWNIK
and WYDRUK_NR is null
group by 1,2,3,4,5,6,7,8,9,10,11,12
order by K.KOLEJNOSC, K.WYDRUK_NR desc nulls first, K.ID, P.ID;

-- Order ticket: selected rows
select K.KOLEJNOSC, K.WYDRUK_NR, K.ID, K.ILOSC, K.NAZWA, K.OPERATOR, P.ID as JEST_POW,
M.NAZWA as NAZWA_POW, M.ID as ID_MAG, P.ILOSC as ILOSC_POW, M.JM, K.WYDRUK_OPIS,
cast(count(U.ID_MAGAZYNU) as D_BIGINT) as ILE_POW, max(U.ID_MAGAZYNU) as ID_MAG_POW
from JXT_KOSZYK K
left join JXT_KOSZYK_POW P on P.ID_JXT_KOSZYK = K.ID
left join MAGAZYN M on M.ID = P.ID_MAG
left join USLUGI_POWIAZANE U on K.TYP = 'U' and U.ID_USLUGI = K.ID_MAG and U.WYLACZONA = 'N'
where STOLIK = :STOLIK
and ID_SPRZEDAZY = :BAR
and coalesce((select M1.BONOWNIK from MAGAZYN M1 where M1.ID = K.ID_MAG and K.TYP = 'M'),
(select U1.BONOWNIK from USLUGI U1 where U1.ID = K.ID_MAG and K.TYP = 'U')) = :BONOWNIK
and (K.ID in (1,2,3))
group by 1,2,3,4,5,6,7,8,9,10,11,12
order by K.KOLEJNOSC, K.WYDRUK_NR desc nulls first, K.ID, P.ID;

-- Order ticket: all rows of a course, extra copy
select K.KOLEJNOSC, K.WYDRUK_NR, K.ID, K.ILOSC, K.NAZWA, K.OPERATOR, P.ID as JEST_POW,
M.NAZWA as NAZWA_POW, M.ID as ID_MAG, P.ILOSC as ILOSC_POW, M.JM, K.WYDRUK_OPIS,
cast(count(U.ID_MAGAZYNU) as D_BIGINT) as ILE_POW, max(U.ID_MAGAZYNU) as ID_MAG_POW
from JXT_KOSZYK K
left join JXT_KOSZYK_POW P on P.ID_JXT_KOSZYK = K.ID
left join MAGAZYN M on M.ID = P.ID_MAG
left join USLUGI_POWIAZANE U on K.TYP = 'U' and U.ID_USLUGI = K.ID_MAG and U.WYLACZONA = 'N'
where STOLIK = :STOLIK
and ID_SPRZEDAZY = :BAR
and K.KOLEJNOSC = '1'
group by 1,2,3,4,5,6,7,8,9,10,11,12
order by K.KOLEJNOSC, K.WYDRUK_NR desc nulls last, K.ID, P.ID;

-- Settings: register list
select (REJESTR || coalesce(' -  ' || NAZWA, '')) as NAZWA, ID, REJESTR
from FK_REJETRY
where REJESTR <> 'ZL' and REJESTR <> 'DF' and REJESTR <> 'PR'
and REJESTR <>  'PF'
order by NAZWA;

-- Receipt settlement: receipt line
insert into DET_POZ (ID_NAG, NAZWA, NUMER, CENA_SPRZ_NETTO, VAT_SPRZ_OPIS, VAT_SPRZ, RABAT, J_M, ILOSC, PKWIU,
  KONTO_KSIEGOWE, KONTO_VATU, ID_MAG, TYP, CENA_ZAK_WARZONA, MODYFIKACJA_CENY, ID_KUR, K_MAGAZYNOWE,
  K_ROZLICZENIA_ZAKUPU, TYP_OPLATY, ID_POWIAZANE, ID_GRUPOWANIA)
values (:ID_NAG, :NAZWA, :NUMER, :CENA_SPRZ_NETTO, :VAT_SPRZ_OPIS, :VAT_SPRZ, :RABAT, :J_M, :ILOSC, :PKWIU,
  :KONTO_KSIEGOWE, :KONTO_VATU, :ID_MAG, :TYP, :CENA_ZAK_WARZONA, 'T', -1, :K_MAGAZYNOWE,
  :K_ROZLICZENIA_ZAKUPU, :TYP_OPLATY, -1, :ID_GRUPOWANIA) returning ID;

-- Receipt settlement: receipt component line
insert into DET_POZ_POW (ID_DET_POZ, ID_MAG, CENA_SPRZ_NETTO, VAT_SPRZ_OPIS, VAT_SPRZ, ILOSC, CENA_ZAK_WARZONA,
  K_MAGAZYNOWE, K_ROZLICZENIA_ZAKUPU)
values (:ID_DET_POZ, :ID_MAG, :CENA_SPRZ_NETTO, :VAT_SPRZ_OPIS, :VAT_SPRZ, :ILOSC, :CENA_ZAK_WARZONA,
  :K_MAGAZYNOWE, :K_ROZLICZENIA_ZAKUPU) returning ID;

-- Receipt settlement: cash receipt document
insert into KASA (FIRMA, DATA, NR, ROK, TYP, KWOTA, OPIS, ID_KLIENTA, KOMPUTER, ID_TRANZAKCJI, TYP_TRANZAKCJI, SERIA, ID_PODPISAL)
values (:FIRMA, :DATA, -1, :ROK, 'KP', :KWOTA, :OPIS, -1, :KOMPUTER, :ID_TRANZAKCJI, 'PD', :SERIA, :ID_PODPISAL) returning ID;

-- Receipt settlement: pass payment
update or insert into KARNET_PLATNOSCI (ID_KARNETU, RODZAJ, ID_POWIAZANE) values (:ID_KARNETU, 'P', :ID_POWIAZANE) matching (ID_POWIAZANE, RODZAJ);

-- Receipt settlement: pass amount left
update KARNET_KWOTOWY set KWOTA_DO_WYKORZYSTANIA = KWOTA_DO_WYKORZYSTANIA - :KWOTA where ID = :ID;

-- Receipt settlement: other payment rows
delete from DET_NAG_PL where ID_NAG = :ID_NAG and RODZAJ not in ('G', 'K', 'R');

-- Pool transfer: pool basket row
insert into BASEN_KOSZYK (ID_BASEN, ILOSC, J_M, CENA, VAT_SPRZ_OPIS, RABAT, PKWIU, NUMER, NAZWA, KONTO_KSIEGOWE, KONTO_VATU,
  ID_MAG, TYP, MODYFIKACJA_CENY, CENA_ZAK_WARZONA, K_MAGAZYNOWE, K_ROZLICZENIA_ZAKUPU, ID_GRUPOWANIA)
values (:ID_BASEN, :ILOSC, :J_M, :CENA, :VAT_SPRZ_OPIS, :RABAT, :PKWIU, :NUMER, :NAZWA, :KONTO_KSIEGOWE, :KONTO_VATU,
  :ID_MAG, :TYP, :MODYFIKACJA_CENY, :CENA_ZAK_WARZONA, :K_MAGAZYNOWE, :K_ROZLICZENIA_ZAKUPU, :ID_GRUPOWANIA) returning ID;

-- Pool transfer: pool basket component row
insert into BASEN_KOSZYK_POW (ID_BASEN_KOSZYK, ID_MAG, CENA_SPRZ_NETTO, VAT_SPRZ_OPIS, VAT_SPRZ, ILOSC, K_MAGAZYNOWE,
  K_ROZLICZENIA_ZAKUPU, CENA_ZAK_WARZONA)
values (:ID_BASEN_KOSZYK, :ID_MAG, :CENA_SPRZ_NETTO, :VAT_SPRZ_OPIS, :VAT_SPRZ, :ILOSC, :K_MAGAZYNOWE,
  :K_ROZLICZENIA_ZAKUPU, :CENA_ZAK_WARZONA) returning ID;

-- Pass window: pass by id or number
select ID, DLA, WAZNOSC_DO, KWOTA_DO_WYKORZYSTANIA, NUMER from KARNET_KWOTOWY where ID = :ID or NUMER = :NUMER;

-- Deposit returns: return document
insert into KAUCJE_NAG (NR, SERIA, ROK, ID_OPERATORA, RODZAJ, K_PLATNOSCI, FIRMA, PLATNOSC)
values (-1, :SERIA, :ROK, :ID_OPERATORA, 'Z', :K_PLATNOSCI, :FIRMA, 'G') returning ID;

-- Deposit returns: returned packages
insert into KAUCJE (TYP_POWIAZANE, ID_POWIAZANE, ID_DEF_KAUCJE, KONTO_ZWROT, KONTO_WYDANIE, K_ROZLICZENIA_KAUCJI,
  ILOSC_WYD, ILOSC_ZWROT, CENA, KIEDY, ID_MAG_SPIS)
values ('N', :ID_POWIAZANE, :ID_DEF_KAUCJE, :KONTO_ZWROT, :KONTO_WYDANIE, :K_ROZLICZENIA_KAUCJI,
  0, :ILOSC_ZWROT, :CENA, current_date, :ID_MAG_SPIS);

-- Deposit returns: numbering
update KAUCJE_NAG N set N.NR = (select coalesce(max(X.NR), 0) + 1 from KAUCJE_NAG X
  where X.SERIA = N.SERIA and X.ROK = N.ROK and X.FIRMA = N.FIRMA)
where N.ID = :ID returning N.NR_CALY;

-- Deposit returns: firm accounts flag and register accounts
select F.KSIEGOWANIE, R.KP_GOTOWKA, R.KONTO_KASA from FIRMA F left join FK_REJETRY R on R.REJESTR = :REJESTR where F.ID = :ID;

-- Operator settlement: amounts by payment form
select iif(X.RODZAJ = '|', 'KOSZYK', PL.NAZWA) as RODZAJ_NAZWA, X.RODZAJ, coalesce(PL.KOLEJNOSC, 9999) as KOLEJNOSC,
       cast(sum(X.KWOTA) as D_KWOTA) as KWOTA
from (select PL.RODZAJ, PL.KWOTA
      from DET_NAG P
      left join DET_NAG_PL PL on PL.ID_NAG = P.ID
      left join DET_ANUL A on A.ID_NAG = P.ID
      where P.DATA_WPISU between :DT1 and :DT2 and P.FIRMA = :FIRMA and P.SERIA = :SERIA and A.ID_NAG is null
        and P.ID_ZATWIERDZIL = :ID_OPERATOR
      union all
      select PL.RODZAJ, PL.KWOTA
      from FK_NAG F
      left join FK_NAG_PL PL on PL.ID_NAG = F.ID
      where F.DATA_WPISU between :DT1 and :DT2 and F.FIRMA = :FIRMA
        and (F.SERIA = :SERIA or (F.SERIA = 'ZL' and F.REJESTR_ZAPISUJACY = :SERIA)) and F.ID_OPERATORA = :ID_OPERATOR
      union all
      select K.PLATNOSC, K.NETTO
      from KS_NAG K
      where K.DATA_WPISU between :DT1 and :DT2 and K.FIRMA = :FIRMA
        and (K.TYP = :SERIA or (K.TYP = 'ZL' and K.REJESTR_ZLECAJACY = :SERIA)) and K.ID_OPERATORA = :ID_OPERATOR
      union all
      select '|', S.ILOSC * S.CENA - S.ILOSC * S.CENA * S.RABAT / 100
      from KURACJUSZE_KOSZYK S
      join KURACJUSZE KU on KU.ID = S.ID_KURACJUSZA
      join TYP_POBYTU T on T.ID = KU.TYP_POBYTU
      where S.DATA_WPISU between :DT1 and :DT2 and T.FIRMA = :FIRMA and S.SERIA = :SERIA and S.OPERATOR = :OPERATOR) X
left join FK_FORMY_PL PL on PL.KLUCZ = X.RODZAJ
group by 1, 2, 3
order by 1, 3;

-- Daily report: receipts category
select 'PARAGONY (wszystkie)' as NAZWA,
       cast(sum((select sum(PL.KWOTA) from DET_NAG_PL PL where PL.ID_NAG = D.ID and PL.RODZAJ = 'K')) as D_KWOTA) as KWOTA_KARTA,
       cast(sum((select sum(PL.KWOTA) from DET_NAG_PL PL where PL.ID_NAG = D.ID and PL.RODZAJ = 'G')) as D_KWOTA) as KWOTA_GOTOWKA,
       cast(0 as D_KWOTA) as KWOTA_PRZELEW,
       cast(sum((select sum(PL.KWOTA) from DET_NAG_PL PL where PL.ID_NAG = D.ID and PL.RODZAJ = 'R')) as D_KWOTA) as KWOTA_KARNET,
       cast(0 as D_KWOTA) as KWOTA_INNE,
       cast(sum((select sum(KD.CENA * (KD.ILOSC_WYD - KD.ILOSC_ZWROT)) from KAUCJE_DOK('DET_NAG', D.ID) KD)) as D_KWOTA) as KWOTA_KAUCJE
from DET_NAG D
where D.DATA_WPISU >= :DT1 and D.DATA_WPISU < :DT2 and D.FIRMA = :FIRMA and D.SERIA = :SERIA;

-- Daily report: guests' baskets category
select 'KOSZYKI KLIENCKIE' as NAZWA,
       cast(sum(S.ILOSC * S.CENA - S.ILOSC * S.CENA * S.RABAT / 100) as D_KWOTA) as KWOTA_INNE,
       cast(sum((select sum(KD.CENA * (KD.ILOSC_WYD - KD.ILOSC_ZWROT)) from KAUCJE_DOK('KURACJUSZE_KOSZYK', S.ID) KD)) as D_KWOTA) as KWOTA_KAUCJE
from KURACJUSZE_KOSZYK S
join KURACJUSZE K on K.ID = S.ID_KURACJUSZA
join TYP_POBYTU T on T.ID = K.TYP_POBYTU
where K.ARCHIWALNY <> 'A' and T.FIRMA = :FIRMA and S.SERIA = :SERIA and S.DATA_WPISU between :DT1 and :DT2;

-- Daily report: pass top-ups, pass corrections, booking notes and resort fees
select 'KARNETY' as NAZWA, cast(sum(PL.KWOTA) as D_KWOTA) as KWOTA
from KARNET_DOLADOANIA N join KARNET_DOLADOANIA_PL PL on PL.ID_NAG = N.ID
where N.DATA >= :DT1 and N.DATA < :DT2 and N.FIRMA = :FIRMA and N.SERIA = :SERIA
union all
select 'KARNETY KOREKTY', cast(sum(KK.KWOTA_KARTA + KK.KWOTA_GOTOWKA + KK.KWOTA_PRZELEW) as D_KWOTA)
from KARNETY_KOREKTY_PLATNOSCI KK
where KK.DATA_SPRZEDAZY >= :DT1 and KK.DATA_SPRZEDAZY < :DT2 and KK.FIRMA = :FIRMA and KK.SERIA = :SERIA
union all
select 'NOTY KSIĘGOWE - OBCIĄŻENIOWE', cast(sum(N.WARTOSC) as D_KWOTA)
from NOTY_KS_NAG N
where N.DATA_WYSTAWIENIA >= :DT1 and N.DATA_WYSTAWIENIA < :DT2 and N.FIRMA = :FIRMA and N.SERIA1 = :SERIA1 and N.RODZAJ = 'O'
  and N.FORMA_PLATNOSCI in ('K', 'G', 'P')
union all
select 'OPŁATA KLIMATYCZNA', cast(sum(K.KWOTA) as D_KWOTA)
from KASA K
where K.TYP_TRANZAKCJI in ('OK', 'UM') and K.DATA >= :DT1 and K.DATA < :DT2 and K.FIRMA = :FIRMA and K.SERIA = :SERIA;

-- Daily report: invoices and corrections
select 'FAKTURY ZAFISKALIZOWANE - SPRZEDAŻ' as NAZWA, cast(sum(PL.KWOTA) as D_KWOTA) as KWOTA,
       cast(sum((select sum(KD.CENA * (KD.ILOSC_WYD - KD.ILOSC_ZWROT)) from KAUCJE_DOK('FK_NAG', F.ID) KD)) as D_KWOTA) as KWOTA_KAUCJE
from FK_NAG F left join FK_NAG_PL PL on PL.ID_NAG = F.ID
where F.DATA_WYSTAWIENIA >= :DT1 and F.DATA_WYSTAWIENIA < :DT2 and F.FIRMA = :FIRMA and F.SERIA = :SERIA and F.FISKALIZACJA = 'T'
union all
select 'FAKTURY KOREKTY - SPRZEDAŻ', cast(sum(PL.KWOTA) as D_KWOTA),
       cast(sum((select sum(KD.CENA * (KD.ILOSC_WYD - KD.ILOSC_ZWROT)) from KAUCJE_DOK('KS_NAG', K.ID) KD)) as D_KWOTA)
from KS_NAG K left join KS_NAG_PL PL on PL.ID_NAG = K.ID
where K.DATA >= :DT1 and K.DATA < :DT2 and K.FIRMA = :FIRMA and K.TYP = :SERIA;

-- Daily report: fiscalised invoices less advances
select cast(sum(F.BRUTTO - coalesce((select sum(Z2.BRUTTO) from FK_ZALICZKI Z join FK_NAG Z2 on Z2.ID = Z.ID_FK_ZAL
                                     where Z.ID_FK_NAG = F.ID), 0)) as D_KWOTA) as KWOTA
from FK_NAG F
where F.DATA_WYSTAWIENIA >= :DT1 and F.DATA_WYSTAWIENIA < :DT2 and F.FIRMA = :FIRMA and F.SERIA = :SERIA
  and F.SERIA not in ('ZL', 'DF') and F.FISKALIZACJA = 'T';

-- Daily report: cancelled receipts
select D.NR, D.SERIA, D.MIESIAC, D.ROK, A.POWOD, A.DATA_ANULACJI, O.NAZWISKO1, O.IMIE,
       -(select sum(PL.KWOTA) from DET_NAG_PL PL where PL.ID_NAG = D.ID and PL.RODZAJ = 'K') as KWOTA_KARTA
from DET_NAG D
join DET_ANUL A on A.ID_NAG = D.ID
left join OPERATORZY O on O.ID = A.ANULOWAL
where A.DATA_ANULACJI >= :DT1 and A.DATA_ANULACJI < :DT2 and D.FIRMA = :FIRMA and D.SERIA = :SERIA
order by A.DATA_ANULACJI, D.NR;

-- Daily report: corrections and pass corrections
select K.NUMER_CALY, K.DATA, K.UWAGI, K.WYSTAWIL1, K.REJESTR_ZLECAJACY,
       (select sum(PL.KWOTA) from KS_NAG_PL PL where PL.ID_NAG = K.ID and PL.RODZAJ = 'K') as KWOTA_KARTA
from KS_NAG K
where K.DATA >= :DT1 and K.DATA < :DT2 and K.FIRMA = :FIRMA
  and (K.TYP = :SERIA or (K.TYP in ('ZL', 'DF') and K.REJESTR_ZLECAJACY = :SERIA))
order by K.DATA, K.NUMER_CALY;

-- Daily report: pass corrections
select KK.NR, KK.SERIA, KK.ROK, KK.PRZYCZYNA, O.NAZWISKO, KK.PLATNOSC, KK.KWOTA, KK.DATA_WPISU
from KARNET_KOREKTA KK
left join OPERATORZY O on O.ID = KK.ID_OPERATORA
where KK.DATA_WPISU >= :DT1 and KK.DATA_WPISU < :DT2 and KK.FIRMA = :FIRMA and KK.SERIA = :SERIA
order by KK.DATA_WPISU, KK.NR;
