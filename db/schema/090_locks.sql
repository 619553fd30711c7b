-- Document locks shared by all stations.
--
-- A lock is a row of UNIKATY that its holder inserts and never commits: it
-- lives in the holder's open transaction. Another station inserting the same
-- (UNIKAT, ID_DOK) in a no-wait transaction is refused by the unique key for
-- as long as that transaction lives; the row vanishes when the holder rolls
-- back, and when its attachment ends in any way (also a killed process: the
-- server or the lock manager rolls its transaction back).
--
-- Uncommitted rows are invisible to other transactions, so who holds a lock
-- is recorded separately, committed at once by the insert trigger in an
-- autonomous transaction (UNIKATY_POSIADACZE). Whether that holder is still
-- alive is found by a probe (UNIKATY_TRZYMANY): a trial insert of the same
-- key in an autonomous transaction that is always undone. This works for any
-- database user (the monitoring tables show other users' attachments only
-- to administrators). The probe runs in the caller's transaction mode, so
-- UNIKATY_AKTYWNE is meant to be read in a read-write no-wait transaction,
-- as the lock object does.

CREATE TABLE UNIKATY (
  UNIKAT VARCHAR(60) NOT NULL,
  ID_DOK INTEGER NOT NULL,
  MAC VARCHAR(17),
  OPERATOR INTEGER,
  ID_POLACZENIA BIGINT DEFAULT CURRENT_CONNECTION,
  DATA_WPISU TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  CONSTRAINT UNIKATY_UK UNIQUE (UNIKAT, ID_DOK)
);

-- The last holder of each key (committed; may be stale, see UNIKATY_TRZYMANY).
CREATE TABLE UNIKATY_POSIADACZE (
  UNIKAT VARCHAR(60) NOT NULL,
  ID_DOK INTEGER NOT NULL,
  MAC VARCHAR(17),
  OPERATOR INTEGER,
  ID_POLACZENIA BIGINT,
  DATA_WPISU TIMESTAMP,
  CONSTRAINT PK_UNIKATY_POSIADACZE PRIMARY KEY (UNIKAT, ID_DOK)
);

CREATE EXCEPTION UNIKATY_PROBA 'Próba blokady cofnięta';

SET TERM ^ ;

-- Records the holder of a lock just taken. Probe rows (ID_POLACZENIA = -1)
-- are not recorded. When another station's clean-up deletes the old record
-- between finding and updating it ("cannot update erased record", "no
-- current record for fetch operation"), the record is written once more;
-- a record being changed right now fails as a lock conflict, which the
-- lock object retries.
CREATE OR ALTER TRIGGER UNIKATY_AI FOR UNIKATY ACTIVE AFTER INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID_POLACZENIA IS DISTINCT FROM -1) THEN
    IN AUTONOMOUS TRANSACTION DO
    BEGIN
      UPDATE OR INSERT INTO UNIKATY_POSIADACZE (UNIKAT, ID_DOK, MAC, OPERATOR, ID_POLACZENIA, DATA_WPISU)
      VALUES (NEW.UNIKAT, NEW.ID_DOK, NEW.MAC, NEW.OPERATOR, NEW.ID_POLACZENIA, CURRENT_TIMESTAMP)
      MATCHING (UNIKAT, ID_DOK);
      WHEN GDSCODE RANDOM, GDSCODE NO_CUR_REC DO
        UPDATE OR INSERT INTO UNIKATY_POSIADACZE (UNIKAT, ID_DOK, MAC, OPERATOR, ID_POLACZENIA, DATA_WPISU)
        VALUES (NEW.UNIKAT, NEW.ID_DOK, NEW.MAC, NEW.OPERATOR, NEW.ID_POLACZENIA, CURRENT_TIMESTAMP)
        MATCHING (UNIKAT, ID_DOK);
    END
END^

-- 1 when some transaction (of any attachment, also another transaction of
-- this one) holds the lock (UNIKAT, ID_DOK), else 0.
CREATE OR ALTER PROCEDURE UNIKATY_TRZYMANY (UNIKAT VARCHAR(60), ID_DOK INTEGER)
RETURNS (TRZYMANY SMALLINT)
AS
BEGIN
  TRZYMANY = 0;
  BEGIN
    IN AUTONOMOUS TRANSACTION DO
    BEGIN
      INSERT INTO UNIKATY (UNIKAT, ID_DOK, ID_POLACZENIA) VALUES (:UNIKAT, :ID_DOK, -1);
      -- Free: undo the trial row together with its autonomous transaction.
      -- The row is deleted first as well: under many stations the server
      -- now and then ends such a rolled-back transaction as committed with
      -- the row still in it, and a committed trial row would hold the key
      -- for ever.
      DELETE FROM UNIKATY WHERE UNIKAT = :UNIKAT AND ID_DOK = :ID_DOK AND ID_POLACZENIA = -1;
      EXCEPTION UNIKATY_PROBA;
    END
    WHEN EXCEPTION UNIKATY_PROBA DO
      TRZYMANY = 0;
    WHEN GDSCODE LOCK_CONFLICT, GDSCODE DEADLOCK, GDSCODE UPDATE_CONFLICT, GDSCODE UNIQUE_KEY_VIOLATION,
         GDSCODE NO_DUP DO
      TRZYMANY = 1;
  END
  SUSPEND;
END^

-- Removes what a lock leaves behind: committed rows (a lock or a trial row
-- of the probe committed by mistake would hold its key for ever; a live
-- lock is never committed, so none of them is one) and holder records of
-- locks no longer held that this attachment wrote or that are older than a
-- day. It never waits: a row another transaction is changing right now is
-- left for the next clean-up.
CREATE OR ALTER PROCEDURE UNIKATY_CZYSC
AS
  DECLARE U VARCHAR(60);
  DECLARE I INTEGER;
  DECLARE T SMALLINT;
BEGIN
  FOR SELECT UNIKAT, ID_DOK FROM UNIKATY INTO :U, :I AS CURSOR C
  DO
  BEGIN
    DELETE FROM UNIKATY WHERE CURRENT OF C;
    WHEN GDSCODE LOCK_CONFLICT, GDSCODE UPDATE_CONFLICT, GDSCODE DEADLOCK, GDSCODE NO_CUR_REC DO
      T = NULL;
  END
  FOR SELECT UNIKAT, ID_DOK FROM UNIKATY_POSIADACZE
      WHERE ID_POLACZENIA = CURRENT_CONNECTION OR DATA_WPISU < CURRENT_TIMESTAMP - 1
      INTO :U, :I
  DO
  BEGIN
    SELECT TRZYMANY FROM UNIKATY_TRZYMANY(:U, :I) INTO :T;
    IF (T = 0) THEN
      DELETE FROM UNIKATY_POSIADACZE WHERE UNIKAT = :U AND ID_DOK = :I;
    WHEN GDSCODE LOCK_CONFLICT, GDSCODE UPDATE_CONFLICT, GDSCODE DEADLOCK DO
      T = NULL;  -- another station is taking this key right now: leave its record
  END
END^

SET TERM ; ^

-- Locks held by other attachments, with the holder's station and operator.
CREATE VIEW UNIKATY_AKTYWNE (UNIKAT, ID_DOK, MAC, OPERATOR, ID_POLACZENIA, DATA_WPISU) AS
SELECT P.UNIKAT, P.ID_DOK, P.MAC, P.OPERATOR, P.ID_POLACZENIA, P.DATA_WPISU
FROM UNIKATY_POSIADACZE P
WHERE P.ID_POLACZENIA IS DISTINCT FROM CURRENT_CONNECTION
  AND (SELECT T.TRZYMANY FROM UNIKATY_TRZYMANY(P.UNIKAT, P.ID_DOK) T) = 1;

-- Every station takes locks, whatever database user it connects as.
GRANT SELECT, INSERT, UPDATE, DELETE ON UNIKATY TO PUBLIC;
GRANT SELECT, INSERT, UPDATE, DELETE ON UNIKATY_POSIADACZE TO PUBLIC;
GRANT SELECT ON UNIKATY_AKTYWNE TO PUBLIC;
GRANT EXECUTE ON PROCEDURE UNIKATY_TRZYMANY TO PUBLIC;
GRANT EXECUTE ON PROCEDURE UNIKATY_CZYSC TO PUBLIC;
GRANT USAGE ON EXCEPTION UNIKATY_PROBA TO PUBLIC;
