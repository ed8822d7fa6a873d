/*
 * Builds and upgrades the PostgreSQL side of the store: the roles, then the tables and functions
 * of schema tirvane, kept as SQL text in numbered steps. Setup runs the roles, then each step in
 * its own transaction, where it takes the lock, asks Version and writes the new number. In the
 * SQL, stations reach the tables only through functions that run with the owner's rights and know
 * the sender by session_user; psychologists read the tables directly. As step 2 leaves them, the
 * put functions lock the examination's row before deciding, and a record or copy in conflict is
 * set aside while the held one stays.
 */
#include "Schema.h"

namespace Schema {

namespace {

// One lock for every setup of any database of the server, held to the end of the transaction.
constexpr const char *SetupLock = "SELECT pg_advisory_xact_lock(7407304417)";

const char *const Roles = R"sql(
DO $roles$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'tirvane_owner') THEN
        CREATE ROLE tirvane_owner NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'tirvane_station') THEN
        CREATE ROLE tirvane_station NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'tirvane_psychologist') THEN
        CREATE ROLE tirvane_psychologist NOLOGIN;
    END IF;
    IF NOT pg_has_role(current_user, 'tirvane_owner', 'MEMBER') THEN
        EXECUTE format('GRANT tirvane_owner TO %I', current_user);
    END IF;
    EXECUTE format('GRANT CREATE, CONNECT ON DATABASE %I TO tirvane_owner', current_database());
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO tirvane_station, tirvane_psychologist',
                   current_database());
END
$roles$)sql";

// The steps, the first one first. A step once released is never changed: a new one follows it.
const char *const Steps[] = {
    R"sql(
CREATE SCHEMA tirvane AUTHORIZATION tirvane_owner;
SET LOCAL ROLE tirvane_owner;
CREATE TABLE tirvane.schema_version (version integer NOT NULL);
INSERT INTO tirvane.schema_version VALUES (0);

-- Every examination as far as its station has sent it: the record's bytes as the station holds
-- them, whole, and what the list of a lab shows without reading them.
CREATE TABLE tirvane.examinations (
    examination_id uuid PRIMARY KEY,
    station name NOT NULL,
    subject_code text NOT NULL,
    subject_name text NOT NULL,
    sex smallint NOT NULL,
    birth_date date,
    started_at text NOT NULL,
    statements_sha256 text NOT NULL,
    answered integer NOT NULL,
    finished boolean NOT NULL,
    record bytea NOT NULL,
    record_sha256 text NOT NULL,
    received_at timestamptz NOT NULL DEFAULT now()
);
-- The copies made of a finished record where they are of use (its scores).
CREATE TABLE tirvane.copies (
    examination_id uuid NOT NULL REFERENCES tirvane.examinations ON DELETE CASCADE,
    suffix text NOT NULL,
    content bytea NOT NULL,
    PRIMARY KEY (examination_id, suffix)
);
-- The psychologists' corrections of what the operator typed; the record itself never changes.
CREATE TABLE tirvane.corrections (
    id bigserial PRIMARY KEY,
    examination_id uuid NOT NULL REFERENCES tirvane.examinations ON DELETE CASCADE,
    account text NOT NULL,
    made_at timestamptz NOT NULL,
    field text NOT NULL,
    old_value text NOT NULL,
    new_value text NOT NULL,
    reason text NOT NULL
);
-- What was sent for an examination the store holds otherwise: kept for the administrator, never
-- put in the place of what the store has.
CREATE TABLE tirvane.conflicts (
    id bigserial PRIMARY KEY,
    examination_id uuid NOT NULL,
    sent_by name NOT NULL,
    sent_at timestamptz NOT NULL DEFAULT now(),
    record bytea NOT NULL,
    record_sha256 text NOT NULL,
    reason text NOT NULL
);

-- A station adds its examinations and moves them on through this alone: it reads no table.
CREATE FUNCTION tirvane.put_record(p_id uuid, p_record bytea, p_code text, p_name text,
                                   p_sex smallint, p_birth date, p_started text,
                                   p_statements text, p_answered integer, p_finished boolean)
RETURNS text LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $put$
DECLARE
    held tirvane.examinations;
    digest text := encode(sha256(p_record), 'hex');
    why text;
BEGIN
    SELECT * INTO held FROM tirvane.examinations WHERE examination_id = p_id FOR UPDATE;
    IF NOT FOUND THEN
        INSERT INTO tirvane.examinations (examination_id, station, subject_code, subject_name,
                                          sex, birth_date, started_at, statements_sha256,
                                          answered, finished, record, record_sha256)
        VALUES (p_id, session_user, p_code, p_name, p_sex, p_birth, p_started, p_statements,
                p_answered, p_finished, p_record, digest);
        PERFORM pg_notify('tirvane_progress', p_id::text);
        RETURN 'stored';
    END IF;
    IF held.record_sha256 = digest THEN
        RETURN 'same';
    END IF;
    IF held.station <> session_user THEN
        why := 'another station sent this examination';
    ELSIF held.finished THEN
        why := 'the finished record differs';
    ELSIF p_answered < held.answered THEN
        why := 'fewer answers than the store holds';
    ELSIF held.subject_code <> p_code OR held.started_at <> p_started
          OR held.statements_sha256 <> p_statements THEN
        why := 'another subject, start or statements';
    END IF;
    IF why IS NOT NULL THEN
        INSERT INTO tirvane.conflicts (examination_id, sent_by, record, record_sha256, reason)
        VALUES (p_id, session_user, p_record, digest, why);
        RETURN 'conflict';
    END IF;
    UPDATE tirvane.examinations
       SET subject_name = p_name, sex = p_sex, birth_date = p_birth, answered = p_answered,
           finished = p_finished, record = p_record, record_sha256 = digest, received_at = now()
     WHERE examination_id = p_id;
    PERFORM pg_notify('tirvane_progress', p_id::text);
    RETURN 'stored';
END
$put$;

-- Of the finished records a station holds (by id and checksum), those the store lacks as they
-- are: what it still has to send. It learns nothing of the records of others.
CREATE FUNCTION tirvane.missing_records(p_ids uuid[], p_sha256 text[])
RETURNS SETOF uuid LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $missing$
    SELECT sent.id FROM unnest(p_ids, p_sha256) AS sent(id, digest)
     WHERE NOT EXISTS (SELECT FROM tirvane.examinations held
                        WHERE held.examination_id = sent.id AND held.record_sha256 = sent.digest
                          AND held.finished)
$missing$;

-- Copies of a finished record, from its own station.
CREATE FUNCTION tirvane.put_copy(p_id uuid, p_suffix text, p_content bytea)
RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $copy$
BEGIN
    IF NOT EXISTS (SELECT FROM tirvane.examinations
                    WHERE examination_id = p_id AND station = session_user AND finished) THEN
        RETURN false;
    END IF;
    INSERT INTO tirvane.copies VALUES (p_id, p_suffix, p_content)
    ON CONFLICT (examination_id, suffix) DO UPDATE SET content = excluded.content;
    RETURN true;
END
$copy$;

REVOKE ALL ON ALL TABLES IN SCHEMA tirvane FROM PUBLIC;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA tirvane FROM PUBLIC;
GRANT USAGE ON SCHEMA tirvane TO tirvane_station, tirvane_psychologist;
GRANT EXECUTE ON FUNCTION tirvane.put_record, tirvane.missing_records, tirvane.put_copy
    TO tirvane_station;
GRANT SELECT ON ALL TABLES IN SCHEMA tirvane TO tirvane_psychologist;
GRANT INSERT ON tirvane.corrections TO tirvane_psychologist;
GRANT USAGE ON SEQUENCE tirvane.corrections_id_seq TO tirvane_psychologist;
)sql",
    R"sql(
SET LOCAL ROLE tirvane_owner;

-- A copy sent for an examination whose copy of that kind the store holds otherwise.
CREATE TABLE tirvane.copy_conflicts (
    id bigserial PRIMARY KEY,
    examination_id uuid NOT NULL,
    suffix text NOT NULL,
    sent_by name NOT NULL,
    sent_at timestamptz NOT NULL DEFAULT now(),
    content bytea NOT NULL,
    content_sha256 text NOT NULL,
    reason text NOT NULL
);
GRANT SELECT ON tirvane.copy_conflicts TO tirvane_psychologist;

-- What is sent again after a conflict is kept aside once: a station that sends its records at
-- every start does not pile the same conflict up. put_record holds the examination's row while
-- it adds one, so two of the same never pass this at once.
CREATE FUNCTION tirvane.conflict_kept_once() RETURNS trigger LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS $once$
BEGIN
    IF EXISTS (SELECT FROM tirvane.conflicts
                WHERE examination_id = NEW.examination_id AND sent_by = NEW.sent_by
                  AND record_sha256 = NEW.record_sha256) THEN
        RETURN NULL;
    END IF;
    RETURN NEW;
END
$once$;
REVOKE ALL ON FUNCTION tirvane.conflict_kept_once FROM PUBLIC;
CREATE TRIGGER kept_once BEFORE INSERT ON tirvane.conflicts
    FOR EACH ROW EXECUTE FUNCTION tirvane.conflict_kept_once();

-- The same question, and what was kept aside already is not sent again.
CREATE OR REPLACE FUNCTION tirvane.missing_records(p_ids uuid[], p_sha256 text[])
RETURNS SETOF uuid LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $missing$
    SELECT sent.id FROM unnest(p_ids, p_sha256) AS sent(id, digest)
     WHERE NOT EXISTS (SELECT FROM tirvane.examinations held
                        WHERE held.examination_id = sent.id AND held.record_sha256 = sent.digest
                          AND held.finished)
       AND NOT EXISTS (SELECT FROM tirvane.conflicts kept
                        WHERE kept.examination_id = sent.id AND kept.record_sha256 = sent.digest
                          AND kept.sent_by = session_user)
$missing$;

-- A copy of a finished record (its scores), from its own station or from a psychologist who
-- scored it: "stored", "same" when held byte for byte, "conflict" when the store holds that
-- copy otherwise (what was sent is kept aside, what is held stays), "missing" when the store
-- holds no finished record of the examination.
DROP FUNCTION tirvane.put_copy(uuid, text, bytea);
CREATE FUNCTION tirvane.put_copy(p_id uuid, p_suffix text, p_content bytea)
RETURNS text LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $copy$
DECLARE
    sender name;
    held bytea;
    digest text := encode(sha256(p_content), 'hex');
    why text;
BEGIN
    -- The examination's row is the lock: copies of one examination are put one at a time.
    SELECT station INTO sender FROM tirvane.examinations
     WHERE examination_id = p_id AND finished FOR UPDATE;
    IF NOT FOUND THEN
        RETURN 'missing';
    END IF;
    SELECT content INTO held FROM tirvane.copies WHERE examination_id = p_id AND suffix = p_suffix;
    IF sender <> session_user AND NOT pg_has_role(session_user, 'tirvane_psychologist', 'MEMBER')
       AND NOT pg_has_role(session_user, 'tirvane_owner', 'MEMBER') THEN
        why := 'another station sent this examination';
    ELSIF held IS NULL THEN
        INSERT INTO tirvane.copies VALUES (p_id, p_suffix, p_content);
        PERFORM pg_notify('tirvane_progress', p_id::text);
        RETURN 'stored';
    ELSIF held = p_content THEN
        RETURN 'same';
    ELSE
        why := 'the copy differs';
    END IF;
    IF NOT EXISTS (SELECT FROM tirvane.copy_conflicts
                    WHERE examination_id = p_id AND suffix = p_suffix AND sent_by = session_user
                      AND content_sha256 = digest) THEN
        INSERT INTO tirvane.copy_conflicts (examination_id, suffix, sent_by, content,
                                            content_sha256, reason)
        VALUES (p_id, p_suffix, session_user, p_content, digest, why);
    END IF;
    RETURN 'conflict';
END
$copy$;

-- Of the copies a station holds (by examination, kind and checksum), those the store lacks as
-- they are, other than those kept aside already.
CREATE FUNCTION tirvane.missing_copies(p_ids uuid[], p_suffixes text[], p_sha256 text[])
RETURNS TABLE (examination_id uuid, suffix text) LANGUAGE sql STABLE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp AS $missing$
    SELECT sent.id, sent.suffix FROM unnest(p_ids, p_suffixes, p_sha256) AS sent(id, suffix, digest)
     WHERE NOT EXISTS (SELECT FROM tirvane.copies held
                        WHERE held.examination_id = sent.id AND held.suffix = sent.suffix
                          AND encode(sha256(held.content), 'hex') = sent.digest)
       AND NOT EXISTS (SELECT FROM tirvane.copy_conflicts kept
                        WHERE kept.examination_id = sent.id AND kept.suffix = sent.suffix
                          AND kept.content_sha256 = sent.digest AND kept.sent_by = session_user)
$missing$;

-- One correction of an examination's registration, once however often it is sent: "stored",
-- "same" when the store holds it already, "missing" when it holds no such examination.
CREATE FUNCTION tirvane.put_correction(p_id uuid, p_account text, p_made_at timestamptz,
                                       p_field text, p_old text, p_new text, p_reason text)
RETURNS text LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $fix$
BEGIN
    PERFORM FROM tirvane.examinations WHERE examination_id = p_id FOR UPDATE;
    IF NOT FOUND THEN
        RETURN 'missing';
    END IF;
    IF EXISTS (SELECT FROM tirvane.corrections
                WHERE examination_id = p_id AND account = p_account AND made_at = p_made_at
                  AND field = p_field AND old_value = p_old AND new_value = p_new
                  AND reason = p_reason) THEN
        RETURN 'same';
    END IF;
    INSERT INTO tirvane.corrections (examination_id, account, made_at, field, old_value,
                                     new_value, reason)
    VALUES (p_id, p_account, p_made_at, p_field, p_old, p_new, p_reason);
    PERFORM pg_notify('tirvane_progress', p_id::text);
    RETURN 'stored';
END
$fix$;

REVOKE ALL ON FUNCTION tirvane.put_copy, tirvane.missing_copies, tirvane.put_correction
    FROM PUBLIC;
GRANT EXECUTE ON FUNCTION tirvane.put_copy, tirvane.missing_copies TO tirvane_station;
GRANT EXECUTE ON FUNCTION tirvane.put_copy, tirvane.put_correction TO tirvane_psychologist;
)sql",
};

// A step's number is its place in Steps plus one: Steps[0] takes a store from 0 to 1, Steps[1]
// from 1 to 2. A new step goes at the end; put in between, it would be skipped by stores already
// past that number. It must also set its own rights: the grant on all tables in step 1 covers only
// the tables of that moment, a new function is open to PUBLIC until revoked, and one dropped to
// change its return type, like put_copy, loses its grants, while CREATE OR REPLACE keeps them.
constexpr int StepCount = static_cast<int>(std::size(Steps));

} // namespace

int Latest()
{
    return StepCount;
}

// Asks with the rights of the connection's account: the steps let tirvane_owner and
// tirvane_psychologist read schema_version but not tirvane_station, so an account with that role
// alone gets a failure once the table exists. It opens no transaction, so Setup can call it inside
// its own.
TOutcome<int> Version(TDatabase &database)
{
    // Two questions: a query that names a table is refused where the table does not exist.
    const TOutcome<TDatabase::TRows> made =
        database.Query(QStringLiteral("SELECT to_regclass('tirvane.schema_version') IS NOT NULL"));
    if (!made) {
        return made.Failures();
    }
    // to_regclass gives NULL for an unknown name; an error instead would abort the transaction
    // Setup has open, and step 1 with it. PostgreSQL writes true as "t".
    if (made->empty() || made->front().front() != QStringLiteral("t")) {
        return 0;
    }
    const TOutcome<TDatabase::TRows> found =
        database.Query(QStringLiteral("SELECT version FROM tirvane.schema_version"));
    if (!found) {
        return found.Failures();
    }
    // Step 1 puts in the single row with 0 and Setup only updates it; an empty table reads as 0
    // too.
    return found->empty() || !found->front().front() ? 0 : found->front().front()->toInt();
}

// Brings the store forward one committed step at a time. A new store runs both steps: Before 0,
// Now 2. One at step 1 passes over the first and runs the second: Before 1, Now 2. After a failure
// the steps already committed stay, and the next run goes on from there. Call it with no
// transaction open: the BEGIN here would not start a new one, and COMMIT or ROLLBACK would end the
// caller's.
TOutcome<TSetUp> Setup(TDatabase &database)
{
    TSetUp done;
    TFailures faults = database.Run(QStringLiteral("BEGIN"));
    // Once a statement fails the rest are passed over, so COMMIT is reached only after the lock
    // and the roles succeeded. The lock comes first because two setups of this database at once
    // could both find a role absent and both try to create it.
    for (const char *statement : {SetupLock, Roles, "COMMIT"}) {
        if (faults.empty()) {
            faults = database.Run(QString::fromUtf8(statement));
        }
    }
    if (!faults.empty()) {
        // The result is ignored, so the first fault is the one returned. If BEGIN itself failed,
        // PostgreSQL meets a ROLLBACK outside a transaction with a mere warning.
        database.Run(QStringLiteral("ROLLBACK"));
        return faults;
    }
    for (int step = 1; step <= StepCount; ++step) {
        faults = database.Run(QStringLiteral("BEGIN"));
        if (faults.empty()) {
            // The lock ended with the previous transaction, so each step takes it anew.
            faults = database.Run(QString::fromUtf8(SetupLock));
        }
        // Read only under the lock, or two setups could both see 0 and both run step 1; now the
        // second waits, sees 1 and goes on to step 2. This relies on PostgreSQL's default
        // isolation, read committed, where each query sees what was committed before it began. If
        // BEGIN or the lock failed, the question is not asked and those faults pass into at, so
        // one check covers both.
        TOutcome<int> at = faults.empty() ? Version(database) : TOutcome<int>(faults);
        if (!at) {
            database.Run(QStringLiteral("ROLLBACK"));
            return at.Failures();
        }
        // Only the first pass can tell this, since later ones see the steps this run has made. If
        // another setup finished step 1 while this one waited, Before is already 1.
        if (step == 1) {
            done.Before = *at;
        }
        // Nothing was written, so ROLLBACK only frees the lock and closes the transaction. A store
        // ahead of the program, say at 3, passes over both steps and is refused after the loop.
        if (*at >= step) {
            database.Run(QStringLiteral("ROLLBACK"));
            continue;
        }
        // The step turns itself into tirvane_owner with SET LOCAL ROLE, which lasts until the
        // transaction ends. So tables and functions belong to that role, and the SECURITY DEFINER
        // functions run with its rights, not with those of the administrator who ran Setup.
        faults = database.Run(QString::fromUtf8(Steps[step - 1]));
        if (faults.empty()) {
            // In the step's own transaction, so the store never has a step without its number or a
            // number without its step. It still runs as tirvane_owner, the owner of
            // schema_version. The number goes in a call of its own because PostgreSQL takes
            // parameters only with a single statement, and a step holds many.
            faults = database.Run(QStringLiteral("UPDATE tirvane.schema_version SET version = $1"),
                                  {TDatabase::TValue::Text(QString::number(step))});
        }
        if (faults.empty()) {
            faults = database.Run(QStringLiteral("COMMIT"));
        }
        // PostgreSQL undoes CREATE, DROP and GRANT like any change of rows, so the store stays at
        // step - 1, whole.
        if (!faults.empty()) {
            database.Run(QStringLiteral("ROLLBACK"));
            return faults;
        }
    }
    // Asked again, not taken from StepCount: a newer program may have moved the store further,
    // before this run or during it.
    TOutcome<int> now = Version(database);
    if (!now) {
        return now.Failures();
    }
    done.Now = *now;
    // Beyond StepCount the tables and functions may differ from what this program expects, so the
    // answer is a failure, though steps committed in this run stay.
    if (done.Now > StepCount) {
        return TFailure(QStringLiteral("база данных лаборатории новее этой программы (шаг %1, "
                                       "программа знает %2): обновите программу")
                            .arg(done.Now)
                            .arg(StepCount));
    }
    return done;
}

} // namespace Schema
