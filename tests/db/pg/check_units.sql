-- Checks of db/schema/postgres/functions.sql and units.sql: every expected
-- value below is what the embedded database's functions and stored units give
-- for the same call on the same rows. Run with psql on a database the schema
-- tool built:
--
--   psql -X -v ON_ERROR_STOP=1 -f tests/db/pg/check_units.sql
--
-- It exits with an error listing every case that differs. Its rows (ids from
-- 990000) live in one transaction that is rolled back, so the database and the
-- session are left as they were (only the log sequence advances).

\set ON_ERROR_STOP on
BEGIN;
SET LOCAL search_path = zampo, pg_catalog, public;
SET LOCAL zampo.empresa = '';
SET LOCAL zampo.agora = '';

-- Expression, expected text (NULL: a NULL result; 'ERRO: message': the call
-- fails with that message). Run one by one, each in its own subtransaction.
CREATE TEMP TABLE check_casos (grupo text, expressao text, esperado text) ON COMMIT DROP;

CREATE FUNCTION pg_temp.check_roda(p_grupo text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  r record;
  v_obtido text;
  v_falhas text := '';
  v_total int := 0;
BEGIN
  FOR r IN SELECT * FROM check_casos WHERE grupo = p_grupo LOOP
    v_total := v_total + 1;
    BEGIN
      EXECUTE 'SELECT (' || r.expressao || ')::text' INTO v_obtido;
    EXCEPTION WHEN OTHERS THEN
      v_obtido := 'ERRO: ' || SQLERRM;
    END;
    IF v_obtido IS DISTINCT FROM r.esperado THEN
      v_falhas := v_falhas || E'\n  ' || r.expressao || ': esperado ' || COALESCE('"' || r.esperado || '"', 'NULL')
                  || ', obtido ' || COALESCE('"' || v_obtido || '"', 'NULL');
    END IF;
  END LOOP;
  IF v_total = 0 THEN
    RAISE EXCEPTION 'grupo % sem casos', p_grupo;
  END IF;
  IF v_falhas <> '' THEN
    RAISE EXCEPTION 'grupo %: %', p_grupo, v_falhas;
  END IF;
  RAISE NOTICE 'grupo %: % casos conferidos', p_grupo, v_total;
END;
$$;

-- A single check of a value the cases cannot express.
CREATE FUNCTION pg_temp.check_igual(p_nome text, p_obtido text, p_esperado text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF p_obtido IS DISTINCT FROM p_esperado THEN
    RAISE EXCEPTION '%: esperado %, obtido %', p_nome, COALESCE('"' || p_esperado || '"', 'NULL'),
                    COALESCE('"' || p_obtido || '"', 'NULL');
  END IF;
END;
$$;

-- ---------------------------------------------------------------------------
-- Oracle-style functions on literals, as the plant's stored SQL writes them.
INSERT INTO check_casos (grupo, expressao, esperado) SELECT 'funcoes', e, x FROM (VALUES
  ('NVL(NULL, ''x'')', 'x'),
  ('NVL(''a'', ''x'')', 'a'),
  ('NVL(NULL, 5)', '5'),
  ('NVL(3, 5)', '3'),
  ('NVL(NULL, NULL)', NULL),
  ('RPAD(''ab'', 5, ''.'')', 'ab...'),
  ('RPAD(''abcdef'', 3)', 'abc'),
  ('RPAD(''ab'', 5)', 'ab   '),
  ('RPAD(''ab'', 0)', NULL),
  ('RPAD(''ab'', -1)', NULL),
  ('RPAD(''ab'', 5, '''')', NULL),
  ('RPAD(''ab'', 5, NULL)', NULL),
  ('RPAD(NULL, 5)', NULL),
  ('RPAD(''ab'', NULL)', NULL),
  ('RPAD('''', 3, ''*'')', '***'),
  ('RPAD(''ab'', 7, ''xyz'')', 'abxyzxy'),
  ('RPAD(''ação'', 6, ''-'')', 'ação--'),
  ('RPAD(12, 5, ''*'')', '12***'),
  ('RPAD(12.5, 6, ''*'')', '12.5**'),
  ('LPAD(''7'', 4, ''0'')', '0007'),
  ('LPAD(''abcdef'', 3)', 'abc'),
  ('LPAD(''ab'', 7, ''xyz'')', 'xyzxyab'),
  ('LPAD(7, 4, ''0'')', '0007'),
  ('LPAD(123456, 4, ''0'')', '1234'),
  ('LPAD(''x'', 100001)', NULL),
  ('LPAD(''ab'', 0, ''0'')', NULL),
  ('TO_CHAR(''2024-03-07 14:05:09'', ''DD/MM/YYYY HH24:MI:SS'')', '07/03/2024 14:05:09'),
  ('TO_CHAR(''2024-03-07 00:00:00'', ''DD/MM/YY'')', '07/03/24'),
  ('TO_CHAR(''2024-03-07 00:00:00'', ''DD-MON-YYYY'')', '07-MAR-2024'),
  ('TO_CHAR(''2024-12-07 00:00:00'', ''DD-MON-YYYY'')', '07-DEZ-2024'),
  ('TO_CHAR(''2024-02-07 00:00:00'', ''dd/mon/yyyy'')', '07/FEV/2024'),
  ('TO_CHAR(''2024-05-07 00:00:00'', ''Mon'')', 'MAI'),
  ('TO_CHAR(''2024-03-07 14:05:09'')', '07/03/2024'),
  ('TO_CHAR(''2024-03-07 14:05:09'', '''')', '07/03/2024'),
  ('TO_CHAR(''2024-03-07 14:05:09'', NULL)', '07/03/2024'),
  ('TO_CHAR(''2024-03-07 00:05:09'', ''HH12:MI HH'')', '12:05 12'),
  ('TO_CHAR(''2024-03-07 13:05:09'', ''HH12:MI:SS'')', '01:05:09'),
  ('TO_CHAR(''2024-03-07 12:05:09'', ''HH'')', '12'),
  ('TO_CHAR(''2024-03-07 14:05:09'', ''FMDD/FMMM/YYYY'')', '07/03/2024'),
  ('TO_CHAR(''2024-03-07 14:05:09'', ''DD "de" MON "de" YYYY'')', '07 de MAR de 2024'),
  ('TO_CHAR(''2024-03-07 14:05:09'', ''DD "aberto'')', '07 aberto'),
  ('TO_CHAR(''2024-03-07 14:05:09'', ''RRRR-RR'')', '2024-24'),
  ('TO_CHAR(''2024-03-07 14:05:09'', ''YYYYMMDDHH24MISS'')', '20240307140509'),
  ('TO_CHAR(''2024-03-07 14:05:09'', ''MONTH DY D YYY Q W'')', 'MARTH DY D 24Y Q W'),
  ('TO_CHAR(''2024-03-07 14:05:09'', ''DDD SSSS'')', '07D 0909'),
  ('TO_CHAR(''2024-03-07'', ''DD/MM/YYYY HH24:MI'')', '07/03/2024 00:00'),
  ('TO_CHAR(''07/03/2024'', ''YYYY-MM-DD'')', '2024-03-07'),
  ('TO_CHAR(''07/03/2024 10:11'', ''YYYY-MM-DD HH24:MI:SS'')', '2024-03-07 10:11:00'),
  ('TO_CHAR(''07/03/2024 10:11:12'', ''YYYY-MM-DD HH24:MI:SS'')', '2024-03-07 10:11:12'),
  ('TO_CHAR(''2024-03-07T10:11:12'', ''YYYY-MM-DD HH24:MI:SS'')', '2024-03-07 10:11:12'),
  ('TO_CHAR(''2024-03-07 10:11:12.345'', ''YYYY-MM-DD HH24:MI:SS'')', '2024-03-07 10:11:12'),
  ('TO_CHAR(''  2024-03-07  '', ''DD/MM/YYYY'')', '07/03/2024'),
  ('TO_CHAR(''2024-02-30'', ''DD/MM/YYYY'')', '2024-02-30'),
  ('TO_CHAR(''2024-3-7'', ''DD/MM/YYYY'')', '2024-3-7'),
  ('TO_CHAR(''sem data'', ''DD/MM/YYYY'')', 'sem data'),
  ('TO_CHAR(''42'', ''FM000'')', '42'),
  ('TO_CHAR(''0001-01-01'', ''YYYY'')', '0001'),
  ('TO_CHAR(42, ''FM00000'')', '00042'),
  ('TO_CHAR(1234.5, ''FM999G990D00'')', '1.234,50'),
  ('TO_CHAR(0.5, ''FM990D00'')', '0,50'),
  ('TO_CHAR(42, ''9999'')', '   42'),
  ('TO_CHAR(12345, ''999'')', '####'),
  ('TO_CHAR(15)', '15'),
  ('TO_CHAR(15.25)', '15.25'),
  ('TO_CHAR(-15.25)', '-15.25'),
  ('TO_CHAR(0.1)', '0.1'),
  ('TO_CHAR(1234567.891)', '1234567.891'),
  ('TO_CHAR(0.00001234)', '1.234e-05'),
  ('TO_CHAR(123456789012345)', '123456789012345'),
  ('TO_CHAR(15, '''')', '15'),
  ('TO_CHAR(15, NULL)', '15'),
  ('TO_CHAR(NULL, ''FM990'')', NULL),
  ('TO_CHAR(1234567.891, ''9G999G999D99'')', ' 1.234.567,89'),
  ('TO_CHAR(-1234567.891, ''9G999G999D99'')', '-1.234.567,89'),
  ('TO_CHAR(-1234.5, ''FM999G990D00'')', '-1.234,50'),
  ('TO_CHAR(-5, ''999'')', '  -5'),
  ('TO_CHAR(-5, ''000'')', '-005'),
  ('TO_CHAR(0, ''999'')', '   0'),
  ('TO_CHAR(0, ''990'')', '   0'),
  ('TO_CHAR(0, ''FM999'')', '0'),
  ('TO_CHAR(0, ''9D99'')', '  ,00'),
  ('TO_CHAR(0.5, ''9D99'')', '  ,50'),
  ('TO_CHAR(0.5, ''FM9D99'')', ',50'),
  ('TO_CHAR(5, ''9,999'')', '     5'),
  ('TO_CHAR(5000, ''9,999'')', ' 5,000'),
  ('TO_CHAR(5000, ''9,999.00'')', ' 5,000.00'),
  ('TO_CHAR(5000.126, ''9G999D00'')', ' 5.000,13'),
  ('TO_CHAR(5000.125, ''9G999D00'')', ' 5.000,13'),
  ('TO_CHAR(2.675, ''FM0D00'')', '2,68'),
  ('TO_CHAR(12, ''0999'')', ' 0012'),
  ('TO_CHAR(12, ''9099'')', '  012'),
  ('TO_CHAR(12, ''fm9g999d9'')', '12,0'),
  ('TO_CHAR(1234, ''L9999'')', ' L1234'),
  ('TO_CHAR(12.345, ''99.9'')', ' 12.3'),
  ('TO_CHAR(-0.001, ''FM990D00'')', '-0,00'),
  ('TO_CHAR(999.999, ''999D99'')', '#######'),
  ('TO_CHAR(99, ''99'')', ' 99'),
  ('TO_CHAR(100, ''99'')', '###'),
  ('TO_CHAR(100, ''FM99'')', '###'),
  ('TO_CHAR(1, ''D99'')', '####'),
  ('TO_CHAR(0.25, ''D99'')', ' ,25'),
  ('TO_CHAR(7, ''FM'')', '#'),
  ('TO_CHAR(7, ''XYZ'')', '####'),
  ('TO_CHAR(1234.567, ''9G9G9G9D000'')', ' 1.2.3.4,567'),
  ('TRUNC(''2024-03-07 14:05:09'')', '2024-03-07 00:00:00'),
  ('TRUNC(''2024-03-07 14:05:09'', ''MM'')', '2024-03-01 00:00:00'),
  ('TRUNC(''2024-03-07 14:05:09'', ''mon'')', '2024-03-01 00:00:00'),
  ('TRUNC(''2024-03-07 14:05:09'', ''YYYY'')', '2024-01-01 00:00:00'),
  ('TRUNC(''2024-03-07 14:05:09'', ''YEAR'')', '2024-01-01 00:00:00'),
  ('TRUNC(''2024-03-07 14:05:09'', ''XX'')', '2024-03-07 00:00:00'),
  ('TRUNC(''2024-03-07 14:05:09'', NULL)', '2024-03-07 00:00:00'),
  ('TRUNC(''07/03/2024 10:00'', ''DD'')', '2024-03-07 00:00:00'),
  ('TRUNC(''abc'')', 'ERRO: TRUNC: valor não é número nem data: abc'),
  ('TRUNC(NULL)', NULL),
  ('TRUNC(12.79)', '12'),
  ('TRUNC(-12.79)', '-12'),
  ('TRUNC(12.789, 2)', '12.78'),
  ('TRUNC(1289.5, -2)', '1200'),
  ('TRUNC(12.789, NULL)', '12'),
  ('TRUNC(12, 0)', '12'),
  ('MONTHS_BETWEEN(''2024-03-15'', ''2023-01-15'')', '14'),
  ('MONTHS_BETWEEN(''2024-02-29'', ''2024-01-31'')', '1'),
  ('ROUND(MONTHS_BETWEEN(''2024-03-20'', ''2024-03-05''), 4)', '0.4839'),
  ('ROUND(MONTHS_BETWEEN(''2024-03-05'', ''2024-03-20''), 4)', '-0.4839'),
  ('ROUND(MONTHS_BETWEEN(''2024-03-20 12:00:00'', ''2024-01-05 06:00:00''), 6)', '2.491935'),
  ('MONTHS_BETWEEN(''2024-03-15 10:00:00'', ''2023-01-15 23:00:00'')', '14'),
  ('MONTHS_BETWEEN(''2024-04-30'', ''2024-01-31'')', '3'),
  ('MONTHS_BETWEEN(''abc'', ''2024-01-31'')', NULL),
  ('MONTHS_BETWEEN(NULL, ''2024-01-31'')', NULL),
  ('TRUNC(MONTHS_BETWEEN(''2024-03-07'', ''2021-05-20''))', '33'),
  ('ADD_MONTHS(''2024-01-31 10:00:00'', 1)', '2024-02-29 10:00:00'),
  ('ADD_MONTHS(''2024-02-29'', 1)', '2024-03-31 00:00:00'),
  ('ADD_MONTHS(''2024-02-28'', 1)', '2024-03-28 00:00:00'),
  ('ADD_MONTHS(''2024-01-30'', 1)', '2024-02-29 00:00:00'),
  ('ADD_MONTHS(''2024-03-31 23:59:59'', -1)', '2024-02-29 23:59:59'),
  ('ADD_MONTHS(''2024-03-15'', 1.7)', '2024-04-15 00:00:00'),
  ('ADD_MONTHS(''2024-03-15'', -1.7)', '2024-02-15 00:00:00'),
  ('ADD_MONTHS(''2024-03-15'', 12)', '2025-03-15 00:00:00'),
  ('ADD_MONTHS(''2024-03-15'', NULL)', NULL),
  ('ADD_MONTHS(''xx'', 1)', NULL),
  ('ADD_MONTHS(''2023-02-28'', 12)', '2024-02-29 00:00:00'),
  ('DECODE(2, 1, ''um'', 2, ''dois'', ''outro'')', 'dois'),
  ('DECODE(9, 1, ''um'', ''outro'')', 'outro'),
  ('DECODE(9, 1, ''um'')', NULL),
  ('DECODE(NULL, NULL, ''nulo'', ''outro'')', 'nulo'),
  ('DECODE(1, NULL, ''nulo'', ''outro'')', 'outro'),
  ('DECODE(''M'', ''M'', ''MACHO'', ''F'', ''FÊMEA'')', 'MACHO'),
  ('DECODE(''F'', ''M'', ''MACHO'', ''F'', ''FÊMEA'')', 'FÊMEA'),
  ('DECODE(''X'', ''M'', ''MACHO'', ''F'', ''FÊMEA'')', NULL),
  ('DECODE(2, 1, 10, 2, 20, 30)', '20'),
  ('DECODE(1.0, 1, ''um'', ''outro'')', 'um'),
  ('DECODE(11, 1, ''a'', 2, ''b'', 3, ''c'', 4, ''d'', 5, ''e'', 6, ''f'', 7, ''g'', 8, ''h'', 9, ''i'', 10, ''j'', ''z'')', 'z'),
  ('DECODE(10, 1, ''a'', 2, ''b'', 3, ''c'', 4, ''d'', 5, ''e'', 6, ''f'', 7, ''g'', 8, ''h'', 9, ''i'', 10, ''j'', ''z'')', 'j'),
  ('DECODE(10, 1, ''a'', 2, ''b'', 3, ''c'', 4, ''d'', 5, ''e'', 6, ''f'', 7, ''g'', 8, ''h'', 9, ''i'', 10, ''j'')', 'j'),
  ('TO_CHAR(5, ''FMv9v'')', 'v5v'),
  ('TO_CHAR(''2024-03-07v'', ''DD'')', '2024-03-07v'),
  ('TO_CHAR(''v2024-03-07'', ''DD'')', 'v2024-03-07'),
  ('TO_CHAR(1234.5, ''FM999G990D00'', ''NLS_NUMERIC_CHARACTERS='''',.'''''')', '1.234,50')
) AS c(e, x);
SELECT pg_temp.check_roda('funcoes');

-- ---------------------------------------------------------------------------
-- The same functions on typed columns: the overloads here must be chosen over
-- pg_catalog's (English month names, locale marks, empty pads).
CREATE TEMP TABLE check_tipos (
  i integer, b bigint, n4 numeric(4), n103 numeric(10,3), r real, f double precision,
  v varchar(20), t text, d timestamp(0), tz timestamptz, dt date) ON COMMIT DROP;
INSERT INTO check_tipos VALUES (42, 40002, 7, 1234.5, 0.5, 2.25, 'M', ' abc ',
                                '2024-03-07 14:05:09', '2024-12-07 08:09:10', '2024-02-29');

INSERT INTO check_casos (grupo, expressao, esperado) SELECT 'tipos', e, x FROM (VALUES
  ('(SELECT TO_CHAR(d, ''DD-MON-YYYY HH24:MI:SS'') FROM check_tipos)', '07-MAR-2024 14:05:09'),
  ('(SELECT TO_CHAR(d) FROM check_tipos)', '07/03/2024'),
  ('(SELECT TO_CHAR(d, ''FMDD/MM/YYYY'') FROM check_tipos)', '07/03/2024'),
  ('(SELECT TO_CHAR(tz, ''DD/MON/YY HH12:MI'') FROM check_tipos)', '07/DEZ/24 08:09'),
  ('(SELECT TO_CHAR(dt, ''DD MON YYYY'') FROM check_tipos)', '29 FEV 2024'),
  ('(SELECT TO_CHAR(d, ''DD/MM/YYYY'', ''NLS_DATE_LANGUAGE=PORTUGUESE'') FROM check_tipos)', '07/03/2024'),
  ('(SELECT TO_CHAR(i, ''FM00000'') FROM check_tipos)', '00042'),
  ('(SELECT TO_CHAR(b, ''FM999G999'') FROM check_tipos)', '40.002'),
  ('(SELECT TO_CHAR(b) FROM check_tipos)', '40002'),
  ('(SELECT TO_CHAR(n4, ''99'') FROM check_tipos)', '  7'),
  ('(SELECT TO_CHAR(n103, ''FM999G990D00'') FROM check_tipos)', '1.234,50'),
  ('(SELECT TO_CHAR(n103) FROM check_tipos)', '1234.5'),
  ('(SELECT TO_CHAR(n103, ''FM999G990D00'', ''NLS_NUMERIC_CHARACTERS='''',.'''''') FROM check_tipos)', '1.234,50'),
  ('(SELECT TO_CHAR(r, ''FM0D00'') FROM check_tipos)', '0,50'),
  ('(SELECT TO_CHAR(f, ''FM0D0'') FROM check_tipos)', '2,3'),
  ('(SELECT TO_CHAR(f) FROM check_tipos)', '2.25'),
  ('(SELECT TO_CHAR(v, ''DD/MM/YYYY'') FROM check_tipos)', 'M'),
  ('(SELECT RPAD(TRIM(TO_CHAR(n103, ''FM999G990D00'', ''NLS_NUMERIC_CHARACTERS='''',.'''''')), 10) || ''|'' FROM check_tipos)', '1.234,50  |'),
  ('(SELECT RPAD(TO_CHAR(d, ''DD/MM/YYYY''), 12) || ''|'' FROM check_tipos)', '07/03/2024  |'),
  ('(SELECT RPAD(v, 3) || ''|'' FROM check_tipos)', 'M  |'),
  ('(SELECT RPAD(t, 0) FROM check_tipos)', NULL),
  ('(SELECT LPAD(i, 4, ''0'') FROM check_tipos)', '0042'),
  ('(SELECT LPAD(b, 7, ''0'') FROM check_tipos)', '0040002'),
  ('(SELECT LPAD(n103, 8) FROM check_tipos)', '  1234.5'),
  ('(SELECT RPAD(f, 5, ''*'') FROM check_tipos)', '2.25*'),
  ('(SELECT TRUNC(d) FROM check_tipos)', '2024-03-07 00:00:00'),
  ('(SELECT TRUNC(d, ''MM'') FROM check_tipos)', '2024-03-01 00:00:00'),
  ('(SELECT TRUNC(tz, ''YYYY'') FROM check_tipos)', '2024-01-01 00:00:00'),
  ('(SELECT TRUNC(dt) FROM check_tipos)', '2024-02-29 00:00:00'),
  ('(SELECT pg_typeof(TRUNC(d))::text FROM check_tipos)', 'timestamp without time zone'),
  ('(SELECT TRUNC(n103) FROM check_tipos)', '1234'),
  ('(SELECT TRUNC(n103, 1) FROM check_tipos)', '1234.5'),
  ('(SELECT TRUNC(f, 1) FROM check_tipos)', '2.2'),
  ('(SELECT TRUNC(MONTHS_BETWEEN(d, ''2021-05-20 00:00:00'')) FROM check_tipos)', '33'),
  ('(SELECT TRUNC(MONTHS_BETWEEN(dt, d)) FROM check_tipos)', '0'),
  ('(SELECT MONTHS_BETWEEN(dt, ''2024-01-31'') FROM check_tipos)', '1'),
  ('(SELECT pg_typeof(MONTHS_BETWEEN(d, d))::text FROM check_tipos)', 'numeric'),
  ('(SELECT ADD_MONTHS(dt, 12) FROM check_tipos)', '2025-02-28 00:00:00'),
  ('(SELECT ADD_MONTHS(d, -1) FROM check_tipos)', '2024-02-07 14:05:09'),
  ('(SELECT ADD_MONTHS(d, i) FROM check_tipos)', '2027-09-07 14:05:09'),
  ('(SELECT NVL(n4, 0) FROM check_tipos)', '7'),
  ('(SELECT NVL(NULL::numeric, i) FROM check_tipos)', '42'),
  ('(SELECT NVL(NULL::varchar, t) FROM check_tipos)', ' abc '),
  ('(SELECT NVL(NULL::timestamp, ''2024-01-01'') FROM check_tipos)', '2024-01-01 00:00:00'),
  ('(SELECT DECODE(b, 40002, ''sim'', ''não'') FROM check_tipos)', 'sim'),
  ('(SELECT DECODE(n103, 1234.5, ''x'', ''y'') FROM check_tipos)', 'x'),
  ('(SELECT DECODE(v, ''M'', ''MACHO'', ''F'', ''FÊMEA'') FROM check_tipos)', 'MACHO'),
  ('(SELECT DECODE(i, 42, v, t) FROM check_tipos)', 'M'),
  ('(SELECT DECODE(i, 42, b, 0) FROM check_tipos)', '40002'),
  ('(SELECT DECODE(0, 0, b, i) FROM check_tipos)', '40002'),
  -- A text compared with numbers has no common type: refused, not compared as text.
  ('(SELECT DECODE(v, ''X'', 1, 2, 0.5) FROM check_tipos)',
   'ERRO: function decode(character varying, unknown, integer, integer, numeric) does not exist'),
  ('(SELECT DECODE(i, 1, NULL, d) FROM check_tipos)', '2024-03-07 14:05:09'),
  ('(SELECT DECODE(i, 42, 1, 0.5) FROM check_tipos)', '1'),
  ('(SELECT pg_typeof(DECODE(i, 42, ''a'', ''b''))::text FROM check_tipos)', 'text')
) AS c(e, x);
SELECT pg_temp.check_roda('tipos');

-- ---------------------------------------------------------------------------
-- The session: company, language step, server clock.
SELECT pg_temp.check_igual('empresa sem SET_EMPRESA', zampo.pkg_zampo_get_empresa()::text, '0');
SELECT pg_temp.check_igual('SET_EMPRESA devolve NULL', zampo.pkg_zampo_set_empresa(40002), NULL);
SELECT pg_temp.check_igual('empresa inteira', zampo.pkg_zampo_get_empresa()::text, '40002');
SELECT zampo.pkg_zampo_set_empresa(40002.0::numeric);
SELECT pg_temp.check_igual('empresa numeric sem casas', zampo.pkg_zampo_get_empresa()::text, '40002');
SELECT zampo.pkg_zampo_set_empresa(1.5::double precision);
SELECT pg_temp.check_igual('empresa com fração', zampo.pkg_zampo_get_empresa()::text, '1.5');
SELECT zampo.pkg_zampo_set_empresa('7');
SELECT pg_temp.check_igual('empresa de parâmetro sem tipo', zampo.pkg_zampo_get_empresa()::text, '7');
SELECT zampo.pkg_zampo_set_empresa(NULL);
SELECT pg_temp.check_igual('empresa NULL é 0', zampo.pkg_zampo_get_empresa()::text, '0');
SELECT pg_temp.check_igual('tipo da empresa', pg_typeof(zampo.pkg_zampo_get_empresa())::text, 'numeric');

SELECT pg_temp.check_igual('NLS devolve NULL', zampo.set_nls_parameters(), NULL);
SELECT pg_temp.check_igual('NLS registrado', current_setting('zampo.nls', true), '1');

SELECT pg_temp.check_igual('relógio do servidor',
                           (zampo.zampo_now() = date_trunc('second', LOCALTIMESTAMP))::text, 'true');
SET LOCAL zampo.agora = '2024-03-07 14:05:09';
SELECT pg_temp.check_igual('relógio fixo', zampo.zampo_now()::text, '2024-03-07 14:05:09');
SELECT pg_temp.check_igual('tipo do relógio', pg_typeof(zampo.zampo_now())::text, 'timestamp without time zone');

-- ---------------------------------------------------------------------------
-- Rows the stored units read.
INSERT INTO zampo_ven.entidade (id_entidade, nome) VALUES (990001, 'JOÃO DA SILVA');
INSERT INTO zampo_ven.entidade (id_entidade, nome) VALUES (990002, '');
INSERT INTO zampo_ven.entidade (id_entidade, nome) VALUES (990003, '  Nome com espaços  ');
INSERT INTO zampo_pec.propriedade_rural (id_propriedade_rural, descricao, cidade, estado) VALUES (990101, 'FAZENDA A', 'AQUIDAUANA', 'MS');
INSERT INTO zampo_pec.propriedade_rural (id_propriedade_rural, descricao, cidade, estado) VALUES (990102, 'SEM CIDADE', NULL, 'MS');
INSERT INTO zampo_pec.propriedade_rural (id_propriedade_rural, descricao, cidade, estado) VALUES (990103, 'SEM ESTADO', 'DOURADOS', NULL);
INSERT INTO zampo_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_entidade_proprietario, id_propriedade_rural) VALUES (990201, 1, 990001, 990101);
INSERT INTO zampo_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_entidade_proprietario, id_propriedade_rural) VALUES (990202, 1, NULL, 990103);
INSERT INTO zampo_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_entidade_proprietario, id_propriedade_rural) VALUES (990203, 1, 990003, 990102);
INSERT INTO zampo_pec.especie_gado (id_especie_gado, descricao, sexo) VALUES (990301, 'BOI GORDO', 'M');
INSERT INTO zampo_pec.especie_gado (id_especie_gado, descricao, sexo) VALUES (990302, 'aboi', 'M');
INSERT INTO zampo_pec.especie_gado (id_especie_gado, descricao, sexo) VALUES (990303, '  ', 'M');
INSERT INTO zampo_pec.especie_gado (id_especie_gado, descricao, sexo) VALUES (990304, ' ZEBU ', 'M');
INSERT INTO zampo_pec.especie_gado (id_especie_gado, descricao, sexo) VALUES (990305, 'VACA', 'F');
INSERT INTO zampo_pec.especie_gado (id_especie_gado, descricao, sexo) VALUES (990307, 'BOI GORDO', 'M');
INSERT INTO zampo_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado) VALUES (990211, 990201, 990301);
INSERT INTO zampo_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado) VALUES (990212, 990201, 990302);
INSERT INTO zampo_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado) VALUES (990213, 990201, 990303);
INSERT INTO zampo_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado) VALUES (990214, 990201, 990304);
INSERT INTO zampo_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado) VALUES (990215, 990201, 990307);
INSERT INTO zampo_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado) VALUES (990216, 990203, 990303);
INSERT INTO zampo_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, codigo_empresa) VALUES (990401, 990201, 1);
INSERT INTO zampo_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, codigo_empresa) VALUES (990402, 990203, 1);
INSERT INTO zampo_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade) VALUES (990501, 990401, 990301, 1);
INSERT INTO zampo_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade) VALUES (990502, 990401, 990302, 1);
INSERT INTO zampo_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade) VALUES (990503, 990402, 990303, 1);
INSERT INTO zampo_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade) VALUES (990504, 990402, 990304, 1);
INSERT INTO zampo_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade) VALUES (990505, 990401, 990307, 1);
INSERT INTO zampo_pec.curral (id_curral, codigo_empresa, numero) VALUES (990601, 1, ' 07');
INSERT INTO zampo_pec.curral (id_curral, codigo_empresa, numero) VALUES (990602, 1, '07');
INSERT INTO zampo_pec.curral (id_curral, codigo_empresa, numero) VALUES (990603, 1, '   ');
INSERT INTO zampo_pec.curral (id_curral, codigo_empresa, numero) VALUES (990604, 1, 'b10');
INSERT INTO zampo_pec.curral (id_curral, codigo_empresa, numero) VALUES (990605, 1, 'B10');
INSERT INTO zampo_pec.curral (id_curral, codigo_empresa, numero) VALUES (990606, 1, 'Á1');
INSERT INTO zampo_pec.curral (id_curral, codigo_empresa, numero) VALUES (990607, 1, '07 ');
INSERT INTO zampo_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, numero_lote, data, id_destino_abate_rebaixado, id_entidade_pecuarista, id_propriedade_rural) VALUES (990701, 990201, 1, 1, '2024-03-07 00:00:00', NULL, NULL, NULL);
INSERT INTO zampo_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, numero_lote, data, id_destino_abate_rebaixado, id_entidade_pecuarista, id_propriedade_rural) VALUES (990702, 990202, 1, 2, '2024-03-07 00:00:00', 3, 990002, 990102);
INSERT INTO zampo_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, numero_lote, data, id_destino_abate_rebaixado, id_entidade_pecuarista, id_propriedade_rural) VALUES (990703, 990203, 1, 3, '2024-03-07 00:00:00', NULL, 990003, 990103);
INSERT INTO zampo_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, numero_lote, data, id_destino_abate_rebaixado, id_entidade_pecuarista, id_propriedade_rural) VALUES (990704, 990201, 1, 4, '2024-03-07 00:00:00', NULL, 990999, 990999);
INSERT INTO zampo_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_curral, id_item_recebimento_gado, quantidade) VALUES (990711, 990701, 990601, 990501, 1);
INSERT INTO zampo_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_curral, id_item_recebimento_gado, quantidade) VALUES (990712, 990701, 990602, 990502, 1);
INSERT INTO zampo_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_curral, id_item_recebimento_gado, quantidade) VALUES (990713, 990701, 990603, 990503, 1);
INSERT INTO zampo_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_curral, id_item_recebimento_gado, quantidade) VALUES (990714, 990701, 990604, 990504, 1);
INSERT INTO zampo_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_curral, id_item_recebimento_gado, quantidade) VALUES (990715, 990701, 990605, 990505, 1);
INSERT INTO zampo_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_curral, id_item_recebimento_gado, quantidade) VALUES (990716, 990701, 990606, 990501, 1);
INSERT INTO zampo_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_curral, id_item_recebimento_gado, quantidade) VALUES (990717, 990701, 990607, 990501, 1);
INSERT INTO zampo_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_curral, id_item_recebimento_gado, quantidade) VALUES (990718, 990701, 990602, 990501, 1);
INSERT INTO zampo_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_curral, id_item_recebimento_gado, quantidade) VALUES (990719, 990703, 990603, 990503, 1);
INSERT INTO zampo_pec.gta (id_gta, numero_gta, id_destino_abate_rebaixado) VALUES (990801, 'G1', 1);
INSERT INTO zampo_pec.gta (id_gta, numero_gta, id_destino_abate_rebaixado) VALUES (990802, 'G2', NULL);
INSERT INTO zampo_pec.dia (id_dia, numero_dia, id_gta, id_destino_abate_rebaixado) VALUES (990901, 'D1', 990801, 2);
INSERT INTO zampo_pec.dia (id_dia, numero_dia, id_gta, id_destino_abate_rebaixado) VALUES (990902, 'D2', 990802, NULL);
INSERT INTO zampo_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, numero_nota_fiscal_produtor, data_emissao) VALUES (990950, 990201, 'A0', NULL);
INSERT INTO zampo_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, numero_nota_fiscal_produtor, data_emissao) VALUES (990951, 990201, '1520', '2024-01-02 00:00:00');
INSERT INTO zampo_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, numero_nota_fiscal_produtor, data_emissao) VALUES (990952, 990201, '1521', '2024-01-02 00:00:00');
INSERT INTO zampo_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, numero_nota_fiscal_produtor, data_emissao) VALUES (990953, 990201, ' 99 ', NULL);
INSERT INTO zampo_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, numero_nota_fiscal_produtor, data_emissao) VALUES (990954, 990201, '  ', '2020-01-01 00:00:00');
INSERT INTO zampo_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, numero_nota_fiscal_produtor, data_emissao) VALUES (990955, 990203, ' ', NULL);
INSERT INTO zampo_ven.layout_exp (id_layout_exp, descricao) VALUES (990012, 'ETIQUETA A');
INSERT INTO zampo_ven.layout_exp (id_layout_exp, descricao) VALUES (990013, 'ETIQUETA B');
INSERT INTO zampo_pec.curral (id_curral, codigo_empresa, numero) VALUES (990608, 1, 'v1v');
INSERT INTO zampo_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_curral, id_item_recebimento_gado, quantidade) VALUES (990720, 990701, 990608, 990501, 1);
INSERT INTO zampo_pec.especie_gado (id_especie_gado, descricao, sexo) VALUES (990306, 'vaca v', 'F');
INSERT INTO zampo_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado) VALUES (990217, 990203, 990306);
INSERT INTO zampo_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, numero_nota_fiscal_produtor, data_emissao) VALUES (990956, 990203, ' v9 ', NULL);

INSERT INTO check_casos (grupo, expressao, esperado) SELECT 'unidades', e, x FROM (VALUES
  ('zampo_pec.pkg_lote_abate_currais(990701)', '07, 07, 07, B10, b10, v1v, Á1'),
  ('zampo_pec.pkg_lote_abate_currais(990703)', NULL),
  ('zampo_pec.pkg_lote_abate_currais(990702)', NULL),
  ('zampo_pec.pkg_lote_abate_currais(990701.5)', NULL),
  ('zampo_pec.pkg_lote_abate_currais(NULL)', NULL),
  ('zampo_pec.pkg_lote_abate_nome_pecuarista_lote(990702)', ''),
  ('zampo_pec.pkg_lote_abate_nome_pecuarista_lote(990703)', '  Nome com espaços  '),
  ('zampo_pec.pkg_lote_abate_nome_pecuarista_lote(990701)', NULL),
  ('zampo_pec.pkg_lote_abate_nome_pecuarista_lote(990704)', NULL),
  ('zampo_pec.pkg_lote_abate_nome_pecuarista(990201)', 'JOÃO DA SILVA'),
  ('zampo_pec.pkg_lote_abate_nome_pecuarista(990202)', NULL),
  ('zampo_pec.pkg_lote_abate_nome_pecuarista(990203.0)', '  Nome com espaços  '),
  ('zampo_pec.pkg_lote_abate_propriedade_rural_lote(990702)', NULL),
  ('zampo_pec.pkg_lote_abate_propriedade_rural_lote(990703)', 'DOURADOS'),
  ('zampo_pec.pkg_lote_abate_propriedade_rural_lote(990701)', NULL),
  ('zampo_pec.pkg_lote_abate_propriedade_rural(990201)', 'AQUIDAUANA/MS'),
  ('zampo_pec.pkg_lote_abate_propriedade_rural(990202)', 'DOURADOS'),
  ('zampo_pec.pkg_lote_abate_propriedade_rural(990203)', NULL),
  ('zampo_pec.pkg_especie_gado_especie_gado(990201, NULL, 990701)', 'BOI GORDO / aboi'),
  ('zampo_pec.pkg_especie_gado_especie_gado(NULL, NULL, 990701)', ' / ZEBU / BOI GORDO / aboi'),
  ('zampo_pec.pkg_especie_gado_especie_gado(0, 0, 990701)', ' / ZEBU / BOI GORDO / aboi'),
  ('zampo_pec.pkg_especie_gado_especie_gado(990203, NULL, 990701)', ' / ZEBU'),
  ('zampo_pec.pkg_especie_gado_especie_gado(990203, NULL, 990703)', NULL),
  ('zampo_pec.pkg_especie_gado_especie_gado(990201.5, NULL, 990701)', NULL),
  ('zampo_pec.pkg_especie_gado_especie_gado(990201, 990304, 990701)', 'ZEBU'),
  ('zampo_pec.pkg_especie_gado_especie_gado(990201, 990303, NULL)', NULL),
  ('zampo_pec.pkg_especie_gado_especie_gado(990201, 990301.5, NULL)', NULL),
  ('zampo_pec.pkg_especie_gado_especie_gado(990201, NULL, NULL)', 'ZEBU / BOI GORDO / aboi'),
  ('zampo_pec.pkg_especie_gado_especie_gado(990201, -1, -1)', 'ZEBU / BOI GORDO / aboi'),
  ('zampo_pec.pkg_especie_gado_especie_gado(990203, NULL, NULL)', 'vaca v'),
  ('zampo_pec.pkg_especie_gado_especie_gado(990202, NULL, NULL)', NULL),
  ('zampo_pec.pkg_especie_gado_especie_gado(NULL, NULL, NULL)', NULL),
  ('zampo_pec.pkg_historico_anomalia_dia_retorna_proxima_procedencia(990901, 990801, 990702)', '2'),
  ('zampo_pec.pkg_historico_anomalia_dia_retorna_proxima_procedencia(0, 990801, 990702)', '1'),
  ('zampo_pec.pkg_historico_anomalia_dia_retorna_proxima_procedencia(990902, 990802, 990702)', '3'),
  ('zampo_pec.pkg_historico_anomalia_dia_retorna_proxima_procedencia(0, 0, 990701)', NULL),
  ('zampo_pec.pkg_historico_anomalia_dia_retorna_proxima_procedencia(NULL, NULL, 990702)', '3'),
  ('zampo_pec.pkg_historico_anomalia_dia_retorna_proxima_procedencia(-1, 0, 990702)', '3'),
  ('zampo_pec.pkg_historico_anomalia_dia_retorna_proxima_procedencia(990901.5, 0, 990701)', NULL),
  ('zampo_pec.pkg_historico_anomalia_dia_retorna_proxima_procedencia(990999, 990999, 990999)', NULL),
  ('zampo_pec.pkg_nota_fiscal_produtor_concatena_nota_produtor(990201)', 'A0, 99, 1520, 1521'),
  ('zampo_pec.pkg_nota_fiscal_produtor_concatena_nota_produtor(990203)', 'v9'),
  ('zampo_pec.pkg_nota_fiscal_produtor_concatena_nota_produtor(990202)', NULL),
  ('zampo_pec.pkg_nota_fiscal_produtor_concatena_nota_produtor(NULL)', NULL),
  ('pg_typeof(zampo_pec.pkg_historico_anomalia_dia_retorna_proxima_procedencia(0, 0, 990702))::text', 'integer'),
  ('zampo_pec.pkg_lote_abate_currais(990701::bigint)', '07, 07, 07, B10, b10, v1v, Á1'),
  ('zampo_pec.pkg_lote_abate_currais(990701::numeric(15))', '07, 07, 07, B10, b10, v1v, Á1'),
  ('zampo_pec.pkg_lote_abate_currais(''990701'')', '07, 07, 07, B10, b10, v1v, Á1')
) AS c(e, x);
SELECT pg_temp.check_roda('unidades');

-- The layout usage stamp: only the layout named, at the session's clock.
SELECT pg_temp.check_igual('SETAR_DATA_UTILIZACAO devolve NULL',
                           zampo_ven.pkg_layout_exp_setar_data_utilizacao(990012.0), NULL);
SELECT zampo_ven.pkg_layout_exp_setar_data_utilizacao(990099);
SELECT zampo_ven.pkg_layout_exp_setar_data_utilizacao(990013.5);
SELECT zampo_ven.pkg_layout_exp_setar_data_utilizacao(NULL);
SELECT pg_temp.check_igual('layout usado',
                           (SELECT string_agg(id_layout_exp || '=' || COALESCE(data_utilizacao::text, 'NULL'), ', '
                                              ORDER BY id_layout_exp)
                              FROM zampo_ven.layout_exp WHERE id_layout_exp IN (990012, 990013)),
                           '990012=2024-03-07 14:05:09, 990013=NULL');

-- The integration log: the client's time kept as text and, when it reads as
-- one, as a date; the database's clock in DATA_REGISTRO.
SET LOCAL zampo.agora = '2024-03-07 10:00:00';
SELECT pg_temp.check_igual('INSERIR_LOG_ECOTRACE devolve NULL',
  zampo_mat.pkg_integracao_log_inserir_log_ecotrace(1, '07/03/2024  09:59:58', 'Lote 30002-2 - Sequêncial 31', 1,
    'Executada', '{"v_nr_sequencial":31}', '{"msg":"ok","success":true}', 'ok'), NULL);
SELECT pg_temp.check_igual('log com data',
  (SELECT concat_ws('|', id_integracao_recurso, data_hora, data_hora_texto, identificador, chave, situacao,
                    json_envio, json_retorno, mensagem_retorno, data_registro)
     FROM zampo_mat.integracao_log WHERE id_integracao_log = currval('zampo_mat.sq_integracao_log')),
  '1|2024-03-07 09:59:58|07/03/2024  09:59:58|Lote 30002-2 - Sequêncial 31|1|Executada|'
  || '{"v_nr_sequencial":31}|{"msg":"ok","success":true}|ok|2024-03-07 10:00:00');
SELECT zampo_mat.pkg_integracao_log_inserir_log_ecotrace(1, 'sem data', 'x', 1, 'Falha na Execução', NULL, NULL, NULL);
SELECT pg_temp.check_igual('log sem data',
  (SELECT concat_ws('|', COALESCE(data_hora::text, 'NULL'), data_hora_texto, situacao)
     FROM zampo_mat.integracao_log WHERE id_integracao_log = currval('zampo_mat.sq_integracao_log')),
  'NULL|sem data|Falha na Execução');
SELECT zampo_mat.pkg_integracao_log_inserir_log_ecotrace(NULL, '31/02/2024 10:00:00', NULL, NULL, NULL, NULL, NULL, NULL);
SELECT pg_temp.check_igual('log com data inexistente',
  (SELECT COALESCE(data_hora::text, 'NULL') || '|' || data_hora_texto
     FROM zampo_mat.integracao_log WHERE id_integracao_log = currval('zampo_mat.sq_integracao_log')),
  'NULL|31/02/2024 10:00:00');
SELECT zampo_mat.pkg_integracao_log_inserir_log_ecotrace(2, ' 07/03/2024 09:00:00 ', repeat('i', 5000), 2,
                                                         repeat('s', 40), NULL, NULL, NULL);
SELECT pg_temp.check_igual('log com textos longos',
  (SELECT concat_ws('|', data_hora, length(identificador), length(situacao))
     FROM zampo_mat.integracao_log WHERE id_integracao_log = currval('zampo_mat.sq_integracao_log')),
  '2024-03-07 09:00:00|4000|30');

ROLLBACK;
\echo 'check_units: todos os casos conferem'
