-- The Oracle-style functions the plant's stored SQL (label layouts) uses, in
-- schema zampo, with the results the embedded database gives: NVL, DECODE,
-- RPAD/LPAD, TO_CHAR with the plant's formats (Portuguese month abbreviations,
-- a decimal comma and a group point), TRUNC, MONTHS_BETWEEN, ADD_MONTHS, and
-- the session's server clock ZAMPO_NOW().
--
-- TO_CHAR, RPAD, LPAD and TRUNC(numeric, integer) exist in pg_catalog with
-- other results; the versions here take their place only because every session
-- runs with "SET search_path = zampo, pg_catalog, public" (pg_catalog named
-- after zampo, or it would be searched first).
--
-- Bodies name pg_catalog's own functions with their schema, so they mean the
-- same thing whatever the caller's search path. Dates that arrive as text are
-- read in the forms the data-access layer reads ("2024-03-07 14:05:09",
-- "2024-03-07", "07/03/2024 14:05", ...), and a date given as text comes back
-- as text in the stored form "YYYY-MM-DD HH24:MI:SS".
--
-- Each statement ends with a line that ends in ";" outside a dollar-quoted body.

-- --- helpers ---

-- A date written as text, in the forms the data-access layer reads; NULL when
-- the text is none of them or names no real date or time.
CREATE OR REPLACE FUNCTION zampo.zampo_texto_data(p_texto text)
RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  v_texto text := pg_catalog.btrim(p_texto, E' \t\n\r\f\x0B');
  v_p text[];
  v_ano int;
  v_mes int;
  v_dia int;
  v_hora int := 0;
  v_minuto int := 0;
  v_segundo numeric := 0;
BEGIN
  IF v_texto IS NULL THEN
    RETURN NULL;
  END IF;
  v_p := pg_catalog.regexp_match(v_texto,
           '^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2}):(\d{2}(?:\.\d{3})?))?$');
  IF v_p IS NOT NULL THEN
    v_ano := v_p[1]::int; v_mes := v_p[2]::int; v_dia := v_p[3]::int;
    IF v_p[4] IS NOT NULL THEN
      v_hora := v_p[4]::int; v_minuto := v_p[5]::int; v_segundo := v_p[6]::numeric;
    END IF;
  ELSE
    v_p := pg_catalog.regexp_match(v_texto,
             '^(\d{2})/(\d{2})/(\d{4})(?: (\d{2}):(\d{2})(?::(\d{2}))?)?$');
    IF v_p IS NULL THEN
      RETURN NULL;
    END IF;
    v_dia := v_p[1]::int; v_mes := v_p[2]::int; v_ano := v_p[3]::int;
    IF v_p[4] IS NOT NULL THEN
      v_hora := v_p[4]::int; v_minuto := v_p[5]::int; v_segundo := COALESCE(v_p[6]::numeric, 0);
    END IF;
  END IF;
  IF v_ano < 1 OR v_mes NOT BETWEEN 1 AND 12 OR v_dia < 1
     OR v_dia > pg_catalog.date_part('day', pg_catalog.make_date(v_ano, v_mes, 1) + interval '1 month - 1 day')
     OR v_hora > 23 OR v_minuto > 59 OR v_segundo >= 60 THEN
    RETURN NULL;
  END IF;
  RETURN pg_catalog.make_timestamp(v_ano, v_mes, v_dia, v_hora, v_minuto, v_segundo::double precision);
END;
$$;

-- A number as the data-access layer writes it: whole numbers without a
-- fraction ("40002", not "40002.0"), others with up to 15 significant digits.
CREATE OR REPLACE FUNCTION zampo.zampo_texto_numero(p_valor numeric)
RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  v_abs numeric := pg_catalog.abs(p_valor);
  v_expoente int;
  v_mantissa numeric;
  v_texto text;
BEGIN
  IF p_valor = pg_catalog.trunc(p_valor) AND v_abs < 1e15 THEN
    RETURN pg_catalog.trunc(p_valor)::text;
  END IF;
  IF p_valor = 'NaN'::numeric THEN
    RETURN 'nan';
  END IF;
  v_expoente := pg_catalog.floor(pg_catalog.log(v_abs))::int;
  -- Rounding to 15 digits may carry into the next power of ten.
  IF pg_catalog.round(v_abs, 14 - v_expoente) >= 10::numeric ^ (v_expoente + 1) THEN
    v_expoente := v_expoente + 1;
  END IF;
  IF v_expoente < -4 OR v_expoente >= 15 THEN
    v_mantissa := pg_catalog.trim_scale(pg_catalog.round(p_valor / 10::numeric ^ v_expoente, 14));
    RETURN v_mantissa::text || 'e' || CASE WHEN v_expoente < 0 THEN '-' ELSE '+' END
           || pg_catalog.lpad(pg_catalog.abs(v_expoente)::text, 2, '0');
  END IF;
  v_texto := pg_catalog.trim_scale(pg_catalog.round(p_valor, 14 - v_expoente))::text;
  RETURN v_texto;
END;
$$;

-- An id argument as a whole number, NULL when it is not one (it then names no row).
CREATE OR REPLACE FUNCTION zampo.zampo_id(p_valor double precision)
RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN p_valor = pg_catalog.trunc(p_valor) AND pg_catalog.abs(p_valor) < 9e15
              THEN p_valor::bigint END
$$;

-- Number format models: 9 (a digit, blank when leading), 0 (a digit, zero when
-- leading), D and "." (decimal mark), G and "," (group mark), FM (no padding).
-- D prints a comma and G a point, the plant's marks. A number too wide for the
-- model prints as "#" signs.
CREATE OR REPLACE FUNCTION zampo.zampo_formata_numero(p_valor numeric, p_formato text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  v_formato text := p_formato;
  v_fm boolean := false;
  v_decimal int := 0;        -- position of the decimal mark, 1-based; 0 when none
  v_inteiro text;            -- the model before the decimal mark
  v_fracao text := '';
  v_decimais int := 0;
  v_negativo boolean := p_valor < 0;
  v_digitos text;
  v_digitos_int text;
  v_digitos_frac text;
  v_posicoes int := 0;
  v_primeiro_zero int := -1;
  v_zero_de int;
  v_saida text := '';
  v_indice int;
  v_posicao int;
  v_impresso boolean := false;
  v_mais boolean;
  v_c text;
  i int;
BEGIN
  IF p_valor IS NULL THEN
    RETURN NULL;
  END IF;
  IF pg_catalog.upper(pg_catalog.left(v_formato, 2)) = 'FM' THEN
    v_fm := true;
    v_formato := pg_catalog.substr(v_formato, 3);
  END IF;
  FOR i IN 1 .. pg_catalog.length(v_formato) LOOP
    IF pg_catalog.upper(pg_catalog.substr(v_formato, i, 1)) IN ('D', '.') THEN
      v_decimal := i;
      EXIT;
    END IF;
  END LOOP;
  IF v_decimal = 0 THEN
    v_inteiro := v_formato;
  ELSE
    v_inteiro := pg_catalog.left(v_formato, v_decimal - 1);
    v_fracao := pg_catalog.substr(v_formato, v_decimal + 1);
  END IF;
  v_decimais := pg_catalog.length(v_fracao) - pg_catalog.length(pg_catalog.translate(v_fracao, '90', ''));

  v_digitos := pg_catalog.round(pg_catalog.abs(p_valor) * 10::numeric ^ v_decimais)::text;
  v_digitos := pg_catalog.split_part(v_digitos, '.', 1);
  IF pg_catalog.length(v_digitos) <= v_decimais THEN
    v_digitos := pg_catalog.repeat('0', v_decimais + 1 - pg_catalog.length(v_digitos)) || v_digitos;
  END IF;
  v_digitos_int := pg_catalog.left(v_digitos, pg_catalog.length(v_digitos) - v_decimais);
  v_digitos_frac := pg_catalog.right(v_digitos, v_decimais);
  IF v_decimais = 0 THEN
    v_digitos_frac := '';
  END IF;
  IF v_digitos_int = '0' THEN
    v_digitos_int := '';
  END IF;

  FOR i IN 1 .. pg_catalog.length(v_inteiro) LOOP
    v_c := pg_catalog.substr(v_inteiro, i, 1);
    IF v_c IN ('9', '0') THEN
      IF v_c = '0' AND v_primeiro_zero < 0 THEN
        v_primeiro_zero := v_posicoes;
      END IF;
      v_posicoes := v_posicoes + 1;
    END IF;
  END LOOP;
  IF pg_catalog.length(v_digitos_int) > v_posicoes THEN
    RETURN pg_catalog.repeat('#', pg_catalog.length(v_formato) + 1);
  END IF;
  -- Leading positions from the first 0 on are printed as zeros.
  v_zero_de := CASE WHEN v_primeiro_zero < 0 THEN v_posicoes ELSE v_primeiro_zero END;
  IF v_digitos_int = '' AND v_decimais = 0 AND v_zero_de = v_posicoes THEN
    v_digitos_int := '0';
  END IF;

  v_indice := pg_catalog.length(v_digitos_int);   -- 1-based; 0 when all are used
  v_posicao := v_posicoes - 1;
  FOR i IN REVERSE pg_catalog.length(v_inteiro) .. 1 LOOP
    v_c := pg_catalog.upper(pg_catalog.substr(v_inteiro, i, 1));
    IF v_c IN ('9', '0') THEN
      IF v_indice >= 1 THEN
        v_saida := pg_catalog.substr(v_digitos_int, v_indice, 1) || v_saida;
        v_indice := v_indice - 1;
        v_impresso := true;
      ELSIF v_posicao >= v_zero_de THEN
        v_saida := '0' || v_saida;
        v_impresso := true;
      ELSE
        v_saida := ' ' || v_saida;
        v_impresso := false;
      END IF;
      v_posicao := v_posicao - 1;
    ELSIF v_c IN ('G', ',') THEN
      v_mais := v_indice >= 1 OR v_posicao >= v_zero_de;
      v_saida := CASE WHEN v_mais AND v_impresso THEN CASE WHEN v_c = 'G' THEN '.' ELSE ',' END
                      ELSE ' ' END || v_saida;
    ELSE
      v_saida := pg_catalog.substr(v_inteiro, i, 1) || v_saida;
    END IF;
  END LOOP;
  IF v_decimal > 0 THEN
    v_saida := v_saida || CASE WHEN pg_catalog.upper(pg_catalog.substr(v_formato, v_decimal, 1)) = 'D'
                               THEN ',' ELSE '.' END || v_digitos_frac;
  END IF;
  IF v_fm THEN
    v_saida := pg_catalog.btrim(v_saida, E' \t\n\r\f\x0B');
    RETURN CASE WHEN v_negativo THEN '-' ELSE '' END || v_saida;
  END IF;
  -- The sign goes next to the first digit.
  i := pg_catalog.length(v_saida) - pg_catalog.length(pg_catalog.ltrim(v_saida, ' '));
  RETURN pg_catalog.left(v_saida, i) || CASE WHEN v_negativo THEN '-' ELSE ' ' END
         || pg_catalog.substr(v_saida, i + 1);
END;
$$;

-- Date format models: YYYY and RRRR, YY and RR, MON (JAN, FEV, ... DEZ), MM,
-- DD, HH24, HH12 and HH, MI, SS; text in double quotes is printed as written,
-- FM is accepted and changes nothing, any other character is printed as is.
CREATE OR REPLACE FUNCTION zampo.zampo_formata_data(p_data timestamp, p_formato text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  v_meses CONSTANT text[] := ARRAY['JAN', 'FEV', 'MAR', 'ABR', 'MAI', 'JUN',
                                   'JUL', 'AGO', 'SET', 'OUT', 'NOV', 'DEZ'];
  v_formato text := COALESCE(NULLIF(p_formato, ''), 'DD/MM/YYYY');
  v_maiusculo text := pg_catalog.upper(v_formato);
  v_tamanho int := pg_catalog.length(v_formato);
  v_ano int := pg_catalog.date_part('year', p_data);
  v_hora int := pg_catalog.date_part('hour', p_data);
  v_saida text := '';
  v_fim int;
  i int := 1;
BEGIN
  IF p_data IS NULL THEN
    RETURN NULL;
  END IF;
  WHILE i <= v_tamanho LOOP
    IF pg_catalog.substr(v_formato, i, 1) = '"' THEN
      v_fim := pg_catalog.strpos(pg_catalog.substr(v_formato, i + 1), '"');
      IF v_fim = 0 THEN
        v_saida := v_saida || pg_catalog.substr(v_formato, i + 1);
        i := v_tamanho + 1;
      ELSE
        v_saida := v_saida || pg_catalog.substr(v_formato, i + 1, v_fim - 1);
        i := i + v_fim + 1;
      END IF;
    ELSIF pg_catalog.substr(v_maiusculo, i, 2) = 'FM' THEN
      i := i + 2;
    ELSIF pg_catalog.substr(v_maiusculo, i, 4) IN ('YYYY', 'RRRR') THEN
      v_saida := v_saida || pg_catalog.lpad(v_ano::text, GREATEST(4, pg_catalog.length(v_ano::text)), '0');
      i := i + 4;
    ELSIF pg_catalog.substr(v_maiusculo, i, 2) IN ('YY', 'RR') THEN
      v_saida := v_saida || pg_catalog.lpad((v_ano % 100)::text, 2, '0');
      i := i + 2;
    ELSIF pg_catalog.substr(v_maiusculo, i, 3) = 'MON' THEN
      v_saida := v_saida || v_meses[pg_catalog.date_part('month', p_data)::int];
      i := i + 3;
    ELSIF pg_catalog.substr(v_maiusculo, i, 2) = 'MM' THEN
      v_saida := v_saida || pg_catalog.lpad(pg_catalog.date_part('month', p_data)::int::text, 2, '0');
      i := i + 2;
    ELSIF pg_catalog.substr(v_maiusculo, i, 2) = 'DD' THEN
      v_saida := v_saida || pg_catalog.lpad(pg_catalog.date_part('day', p_data)::int::text, 2, '0');
      i := i + 2;
    ELSIF pg_catalog.substr(v_maiusculo, i, 4) = 'HH24' THEN
      v_saida := v_saida || pg_catalog.lpad(v_hora::text, 2, '0');
      i := i + 4;
    ELSIF pg_catalog.substr(v_maiusculo, i, 4) = 'HH12' OR pg_catalog.substr(v_maiusculo, i, 2) = 'HH' THEN
      v_saida := v_saida || pg_catalog.lpad(CASE WHEN v_hora % 12 = 0 THEN 12 ELSE v_hora % 12 END::text, 2, '0');
      i := i + CASE WHEN pg_catalog.substr(v_maiusculo, i, 4) = 'HH12' THEN 4 ELSE 2 END;
    ELSIF pg_catalog.substr(v_maiusculo, i, 2) = 'MI' THEN
      v_saida := v_saida || pg_catalog.lpad(pg_catalog.date_part('minute', p_data)::int::text, 2, '0');
      i := i + 2;
    ELSIF pg_catalog.substr(v_maiusculo, i, 2) = 'SS' THEN
      v_saida := v_saida || pg_catalog.lpad(pg_catalog.floor(pg_catalog.date_part('second', p_data))::int::text, 2, '0');
      i := i + 2;
    ELSE
      v_saida := v_saida || pg_catalog.substr(v_formato, i, 1);
      i := i + 1;
    END IF;
  END LOOP;
  RETURN v_saida;
END;
$$;

-- A date in the stored form, for the functions that take and give dates as text.
CREATE OR REPLACE FUNCTION zampo.zampo_texto_armazenado(p_data timestamp)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT pg_catalog.to_char(p_data, 'YYYY-MM-DD HH24:MI:SS')
$$;

-- --- the server clock ---

-- The session's server clock: the fixed time the session set in "zampo.agora"
-- (tests, replayed sessions), else the server's local time to the second.
CREATE OR REPLACE FUNCTION zampo.zampo_now()
RETURNS timestamp(0)
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT COALESCE(NULLIF(pg_catalog.current_setting('zampo.agora', true), '')::timestamp(0),
                  pg_catalog.date_trunc('second', LOCALTIMESTAMP)::timestamp(0))
$$;

-- --- NVL, DECODE ---

CREATE OR REPLACE FUNCTION zampo.nvl(anycompatible, anycompatible)
RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT COALESCE($1, $2)
$$;

-- DECODE(expression, search1, result1, ..., [default]): the result of the first
-- search value equal to the expression, NULL matching NULL; the default, or
-- NULL, when none is. The expression and the search values take one common
-- type (a numeric column matches integer literals, literal texts are texts).
-- The results and the default are all texts, all numbers or all dates: one
-- overload of each per arity, from 3 to 22 arguments. (Polymorphic results
-- would refuse literal texts alone, and an integer beside a wider number.)
CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, text, text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 ELSE $4 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, numeric, numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 ELSE $4 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, timestamp, timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 ELSE $4 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, text, anycompatible, text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, numeric, anycompatible, numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, timestamp, anycompatible, timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, text, anycompatible, text, text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5 ELSE $6 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, numeric, anycompatible, numeric,
                                        numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5 ELSE $6 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, timestamp, anycompatible, timestamp,
                                        timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5 ELSE $6 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, text, anycompatible, text,
                                        anycompatible, text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, text, anycompatible, text,
                                        anycompatible, text, text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 ELSE $8 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric, numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 ELSE $8 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp, timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 ELSE $8 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric, anycompatible, numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp, anycompatible, timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text, text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9 ELSE $10 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric, anycompatible, numeric, numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9 ELSE $10 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp, anycompatible, timestamp, timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9 ELSE $10 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text, anycompatible, text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric, anycompatible, numeric, anycompatible,
                                        numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp, anycompatible, timestamp, anycompatible,
                                        timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text, anycompatible, text, text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 ELSE $12 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric, anycompatible, numeric, anycompatible,
                                        numeric, numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 ELSE $12 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp, anycompatible, timestamp, anycompatible,
                                        timestamp, timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 ELSE $12 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text, anycompatible, text,
                                        anycompatible, text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric, anycompatible, numeric, anycompatible,
                                        numeric, anycompatible, numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp, anycompatible, timestamp, anycompatible,
                                        timestamp, anycompatible, timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text, anycompatible, text,
                                        anycompatible, text, text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13 ELSE $14 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric, anycompatible, numeric, anycompatible,
                                        numeric, anycompatible, numeric, numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13 ELSE $14 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp, anycompatible, timestamp, anycompatible,
                                        timestamp, anycompatible, timestamp, timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13 ELSE $14 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric, anycompatible, numeric, anycompatible,
                                        numeric, anycompatible, numeric, anycompatible, numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp, anycompatible, timestamp, anycompatible,
                                        timestamp, anycompatible, timestamp, anycompatible, timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text, text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 ELSE $16 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric, anycompatible, numeric, anycompatible,
                                        numeric, anycompatible, numeric, anycompatible, numeric, numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 ELSE $16 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp, anycompatible, timestamp, anycompatible,
                                        timestamp, anycompatible, timestamp, anycompatible, timestamp,
                                        timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 ELSE $16 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text, anycompatible, text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 WHEN $1 IS NOT DISTINCT FROM $16 THEN $17 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric, anycompatible, numeric, anycompatible,
                                        numeric, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 WHEN $1 IS NOT DISTINCT FROM $16 THEN $17 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp, anycompatible, timestamp, anycompatible,
                                        timestamp, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 WHEN $1 IS NOT DISTINCT FROM $16 THEN $17 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text, anycompatible, text, text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 WHEN $1 IS NOT DISTINCT FROM $16 THEN $17 ELSE $18 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric, anycompatible, numeric, anycompatible,
                                        numeric, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric, numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 WHEN $1 IS NOT DISTINCT FROM $16 THEN $17 ELSE $18 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp, anycompatible, timestamp, anycompatible,
                                        timestamp, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp, timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 WHEN $1 IS NOT DISTINCT FROM $16 THEN $17 ELSE $18 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text, anycompatible, text,
                                        anycompatible, text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 WHEN $1 IS NOT DISTINCT FROM $16 THEN $17
              WHEN $1 IS NOT DISTINCT FROM $18 THEN $19 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric, anycompatible, numeric, anycompatible,
                                        numeric, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric, anycompatible, numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 WHEN $1 IS NOT DISTINCT FROM $16 THEN $17
              WHEN $1 IS NOT DISTINCT FROM $18 THEN $19 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp, anycompatible, timestamp, anycompatible,
                                        timestamp, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp, anycompatible, timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 WHEN $1 IS NOT DISTINCT FROM $16 THEN $17
              WHEN $1 IS NOT DISTINCT FROM $18 THEN $19 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text, anycompatible, text,
                                        anycompatible, text, text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 WHEN $1 IS NOT DISTINCT FROM $16 THEN $17
              WHEN $1 IS NOT DISTINCT FROM $18 THEN $19 ELSE $20 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric, anycompatible, numeric, anycompatible,
                                        numeric, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric, anycompatible, numeric, numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 WHEN $1 IS NOT DISTINCT FROM $16 THEN $17
              WHEN $1 IS NOT DISTINCT FROM $18 THEN $19 ELSE $20 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp, anycompatible, timestamp, anycompatible,
                                        timestamp, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp, anycompatible, timestamp, timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 WHEN $1 IS NOT DISTINCT FROM $16 THEN $17
              WHEN $1 IS NOT DISTINCT FROM $18 THEN $19 ELSE $20 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 WHEN $1 IS NOT DISTINCT FROM $16 THEN $17
              WHEN $1 IS NOT DISTINCT FROM $18 THEN $19 WHEN $1 IS NOT DISTINCT FROM $20 THEN $21 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric, anycompatible, numeric, anycompatible,
                                        numeric, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric, anycompatible, numeric, anycompatible,
                                        numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 WHEN $1 IS NOT DISTINCT FROM $16 THEN $17
              WHEN $1 IS NOT DISTINCT FROM $18 THEN $19 WHEN $1 IS NOT DISTINCT FROM $20 THEN $21 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp, anycompatible, timestamp, anycompatible,
                                        timestamp, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp, anycompatible, timestamp, anycompatible,
                                        timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 WHEN $1 IS NOT DISTINCT FROM $16 THEN $17
              WHEN $1 IS NOT DISTINCT FROM $18 THEN $19 WHEN $1 IS NOT DISTINCT FROM $20 THEN $21 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text, anycompatible, text,
                                        anycompatible, text, anycompatible, text, text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 WHEN $1 IS NOT DISTINCT FROM $16 THEN $17
              WHEN $1 IS NOT DISTINCT FROM $18 THEN $19 WHEN $1 IS NOT DISTINCT FROM $20 THEN $21 ELSE $22 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric, anycompatible, numeric, anycompatible,
                                        numeric, anycompatible, numeric, anycompatible, numeric,
                                        anycompatible, numeric, anycompatible, numeric, anycompatible,
                                        numeric, numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 WHEN $1 IS NOT DISTINCT FROM $16 THEN $17
              WHEN $1 IS NOT DISTINCT FROM $18 THEN $19 WHEN $1 IS NOT DISTINCT FROM $20 THEN $21 ELSE $22 END
$$;

CREATE OR REPLACE FUNCTION zampo.decode(anycompatible, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp, anycompatible, timestamp, anycompatible,
                                        timestamp, anycompatible, timestamp, anycompatible, timestamp,
                                        anycompatible, timestamp, anycompatible, timestamp, anycompatible,
                                        timestamp, timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN $1 IS NOT DISTINCT FROM $2 THEN $3 WHEN $1 IS NOT DISTINCT FROM $4 THEN $5
              WHEN $1 IS NOT DISTINCT FROM $6 THEN $7 WHEN $1 IS NOT DISTINCT FROM $8 THEN $9
              WHEN $1 IS NOT DISTINCT FROM $10 THEN $11 WHEN $1 IS NOT DISTINCT FROM $12 THEN $13
              WHEN $1 IS NOT DISTINCT FROM $14 THEN $15 WHEN $1 IS NOT DISTINCT FROM $16 THEN $17
              WHEN $1 IS NOT DISTINCT FROM $18 THEN $19 WHEN $1 IS NOT DISTINCT FROM $20 THEN $21 ELSE $22 END
$$;

-- --- RPAD, LPAD ---

-- The text cut or padded to `largura` characters with `preenchimento` (a blank
-- by default). NULL when the text or the width is NULL, the width is not
-- between 1 and 100000, or the filler is empty or NULL. A number is padded as
-- the data-access layer writes it ("12", "12.5").
CREATE OR REPLACE FUNCTION zampo.rpad(p_texto text, p_largura integer, p_preenchimento text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN p_texto IS NULL OR p_largura IS NULL OR p_largura <= 0 OR p_largura > 100000
                   OR p_preenchimento IS NULL OR p_preenchimento = '' THEN NULL
              ELSE pg_catalog.rpad(p_texto, p_largura, p_preenchimento) END
$$;

CREATE OR REPLACE FUNCTION zampo.rpad(p_texto text, p_largura integer)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT zampo.rpad(p_texto, p_largura, ' ')
$$;

CREATE OR REPLACE FUNCTION zampo.rpad(p_valor numeric, p_largura integer, p_preenchimento text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT zampo.rpad(zampo.zampo_texto_numero(p_valor), p_largura, p_preenchimento)
$$;

CREATE OR REPLACE FUNCTION zampo.rpad(p_valor numeric, p_largura integer)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT zampo.rpad(zampo.zampo_texto_numero(p_valor), p_largura, ' ')
$$;

CREATE OR REPLACE FUNCTION zampo.rpad(p_valor double precision, p_largura integer, p_preenchimento text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT zampo.rpad(zampo.zampo_texto_numero(p_valor::numeric), p_largura, p_preenchimento)
$$;

CREATE OR REPLACE FUNCTION zampo.rpad(p_valor double precision, p_largura integer)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT zampo.rpad(zampo.zampo_texto_numero(p_valor::numeric), p_largura, ' ')
$$;

CREATE OR REPLACE FUNCTION zampo.lpad(p_texto text, p_largura integer, p_preenchimento text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN p_texto IS NULL OR p_largura IS NULL OR p_largura <= 0 OR p_largura > 100000
                   OR p_preenchimento IS NULL OR p_preenchimento = '' THEN NULL
              ELSE pg_catalog.lpad(p_texto, p_largura, p_preenchimento) END
$$;

CREATE OR REPLACE FUNCTION zampo.lpad(p_texto text, p_largura integer)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT zampo.lpad(p_texto, p_largura, ' ')
$$;

CREATE OR REPLACE FUNCTION zampo.lpad(p_valor numeric, p_largura integer, p_preenchimento text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT zampo.lpad(zampo.zampo_texto_numero(p_valor), p_largura, p_preenchimento)
$$;

CREATE OR REPLACE FUNCTION zampo.lpad(p_valor numeric, p_largura integer)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT zampo.lpad(zampo.zampo_texto_numero(p_valor), p_largura, ' ')
$$;

CREATE OR REPLACE FUNCTION zampo.lpad(p_valor double precision, p_largura integer, p_preenchimento text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT zampo.lpad(zampo.zampo_texto_numero(p_valor::numeric), p_largura, p_preenchimento)
$$;

CREATE OR REPLACE FUNCTION zampo.lpad(p_valor double precision, p_largura integer)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT zampo.lpad(zampo.zampo_texto_numero(p_valor::numeric), p_largura, ' ')
$$;

-- --- TO_CHAR ---

-- A number with a format model (see zampo_formata_numero); without a format,
-- or with an empty or NULL one, as the data-access layer writes it. The third
-- argument (the numeric characters) is accepted and ignored: the plant's marks
-- are always a decimal comma and a group point. One overload per numeric type
-- that pg_catalog's to_char takes, so that none of those is chosen instead.
CREATE OR REPLACE FUNCTION zampo.zampo_to_char_numero(p_valor numeric, p_formato text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN p_valor IS NULL THEN NULL
              WHEN p_formato IS NULL OR p_formato = '' THEN zampo.zampo_texto_numero(p_valor)
              ELSE zampo.zampo_formata_numero(p_valor, p_formato) END
$$;

CREATE OR REPLACE FUNCTION zampo.to_char(p_valor numeric)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.zampo_to_char_numero(p_valor, NULL) $$;
CREATE OR REPLACE FUNCTION zampo.to_char(p_valor numeric, p_formato text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.zampo_to_char_numero(p_valor, p_formato) $$;
CREATE OR REPLACE FUNCTION zampo.to_char(p_valor numeric, p_formato text, p_nls text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.zampo_to_char_numero(p_valor, p_formato) $$;

CREATE OR REPLACE FUNCTION zampo.to_char(p_valor double precision)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.zampo_to_char_numero(p_valor::numeric, NULL) $$;
CREATE OR REPLACE FUNCTION zampo.to_char(p_valor double precision, p_formato text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.zampo_to_char_numero(p_valor::numeric, p_formato) $$;
CREATE OR REPLACE FUNCTION zampo.to_char(p_valor double precision, p_formato text, p_nls text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.zampo_to_char_numero(p_valor::numeric, p_formato) $$;

CREATE OR REPLACE FUNCTION zampo.to_char(p_valor real)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.zampo_to_char_numero(p_valor::numeric, NULL) $$;
CREATE OR REPLACE FUNCTION zampo.to_char(p_valor real, p_formato text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.zampo_to_char_numero(p_valor::numeric, p_formato) $$;
CREATE OR REPLACE FUNCTION zampo.to_char(p_valor real, p_formato text, p_nls text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.zampo_to_char_numero(p_valor::numeric, p_formato) $$;

CREATE OR REPLACE FUNCTION zampo.to_char(p_valor integer)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.zampo_to_char_numero(p_valor::numeric, NULL) $$;
CREATE OR REPLACE FUNCTION zampo.to_char(p_valor integer, p_formato text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.zampo_to_char_numero(p_valor::numeric, p_formato) $$;
CREATE OR REPLACE FUNCTION zampo.to_char(p_valor integer, p_formato text, p_nls text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.zampo_to_char_numero(p_valor::numeric, p_formato) $$;

CREATE OR REPLACE FUNCTION zampo.to_char(p_valor bigint)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.zampo_to_char_numero(p_valor::numeric, NULL) $$;
CREATE OR REPLACE FUNCTION zampo.to_char(p_valor bigint, p_formato text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.zampo_to_char_numero(p_valor::numeric, p_formato) $$;
CREATE OR REPLACE FUNCTION zampo.to_char(p_valor bigint, p_formato text, p_nls text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.zampo_to_char_numero(p_valor::numeric, p_formato) $$;

-- A date with a date format model (see zampo_formata_data), "DD/MM/YYYY"
-- without one. A date with time zone is written in the session's time zone.
CREATE OR REPLACE FUNCTION zampo.to_char(p_data timestamp)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.zampo_formata_data(p_data, NULL) $$;
CREATE OR REPLACE FUNCTION zampo.to_char(p_data timestamp, p_formato text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.zampo_formata_data(p_data, p_formato) $$;
CREATE OR REPLACE FUNCTION zampo.to_char(p_data timestamp, p_formato text, p_nls text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.zampo_formata_data(p_data, p_formato) $$;

CREATE OR REPLACE FUNCTION zampo.to_char(p_data timestamptz)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT zampo.zampo_formata_data(p_data::timestamp, NULL) $$;
CREATE OR REPLACE FUNCTION zampo.to_char(p_data timestamptz, p_formato text)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT zampo.zampo_formata_data(p_data::timestamp, p_formato) $$;
CREATE OR REPLACE FUNCTION zampo.to_char(p_data timestamptz, p_formato text, p_nls text)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT zampo.zampo_formata_data(p_data::timestamp, p_formato) $$;

-- A text that reads as a date is formatted as that date; any other text comes
-- back as it is.
CREATE OR REPLACE FUNCTION zampo.to_char(p_texto text, p_formato text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN zampo.zampo_texto_data(p_texto) IS NULL THEN p_texto
              ELSE zampo.zampo_formata_data(zampo.zampo_texto_data(p_texto), p_formato) END
$$;
CREATE OR REPLACE FUNCTION zampo.to_char(p_texto text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.to_char(p_texto, NULL::text) $$;
CREATE OR REPLACE FUNCTION zampo.to_char(p_texto text, p_formato text, p_nls text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.to_char(p_texto, p_formato) $$;

-- --- TRUNC ---

-- A date cut to its day, or with a unit to its month (MM, MON, MONTH) or year
-- (YYYY, YEAR, YY); any other unit cuts to the day.
CREATE OR REPLACE FUNCTION zampo.trunc(p_data timestamp, p_unidade text)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT pg_catalog.date_trunc(
           CASE WHEN pg_catalog.upper(p_unidade) IN ('MM', 'MONTH', 'MON') THEN 'month'
                WHEN pg_catalog.upper(p_unidade) IN ('YYYY', 'YEAR', 'YY') THEN 'year'
                ELSE 'day' END, p_data)
$$;

CREATE OR REPLACE FUNCTION zampo.trunc(p_data timestamp)
RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.trunc(p_data, 'DD') $$;

CREATE OR REPLACE FUNCTION zampo.trunc(p_data timestamptz, p_unidade text)
RETURNS timestamp LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT zampo.trunc(p_data::timestamp, p_unidade) $$;

CREATE OR REPLACE FUNCTION zampo.trunc(p_data timestamptz)
RETURNS timestamp LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT zampo.trunc(p_data::timestamp, 'DD') $$;

-- A date written as text: the cut date in the stored form. A text that is no
-- date is an error, as a text that is no number.
CREATE OR REPLACE FUNCTION zampo.trunc(p_texto text, p_unidade text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  v_data timestamp := zampo.zampo_texto_data(p_texto);
BEGIN
  IF p_texto IS NULL THEN
    RETURN NULL;
  END IF;
  IF v_data IS NULL THEN
    RAISE EXCEPTION 'TRUNC: valor não é número nem data: %', p_texto;
  END IF;
  RETURN zampo.zampo_texto_armazenado(zampo.trunc(v_data, COALESCE(p_unidade, 'DD')));
END;
$$;

CREATE OR REPLACE FUNCTION zampo.trunc(p_texto text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT zampo.trunc(p_texto, 'DD') $$;

-- A number cut to `casas` decimal places (to the left of the point when
-- negative); NULL places count as none.
CREATE OR REPLACE FUNCTION zampo.trunc(p_valor numeric, p_casas integer)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT pg_catalog.trunc(p_valor, COALESCE(p_casas, 0))
$$;

CREATE OR REPLACE FUNCTION zampo.trunc(p_valor double precision, p_casas integer)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT pg_catalog.trunc(p_valor::numeric, COALESCE(p_casas, 0))
$$;

-- --- MONTHS_BETWEEN, ADD_MONTHS ---

-- Months from `b` to `a`: whole when both fall on the same day of the month or
-- both on the last day of their months; otherwise the difference of the days
-- (with their times) counts in 31sts of a month.
CREATE OR REPLACE FUNCTION zampo.months_between(p_a timestamp, p_b timestamp)
RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT ((pg_catalog.date_part('year', p_a) - pg_catalog.date_part('year', p_b)) * 12
          + pg_catalog.date_part('month', p_a) - pg_catalog.date_part('month', p_b))::numeric
         + CASE WHEN pg_catalog.date_part('day', p_a) = pg_catalog.date_part('day', p_b)
                  OR (p_a::date = (pg_catalog.date_trunc('month', p_a) + interval '1 month - 1 day')::date
                      AND p_b::date = (pg_catalog.date_trunc('month', p_b) + interval '1 month - 1 day')::date)
                THEN 0
                ELSE ((pg_catalog.date_part('day', p_a)::numeric
                       + EXTRACT(EPOCH FROM p_a - pg_catalog.date_trunc('day', p_a)) / 86400)
                      - (pg_catalog.date_part('day', p_b)::numeric
                       + EXTRACT(EPOCH FROM p_b - pg_catalog.date_trunc('day', p_b)) / 86400)) / 31
           END
$$;

-- Dates written as text; NULL when either is not a date.
CREATE OR REPLACE FUNCTION zampo.months_between(p_a text, p_b text)
RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT zampo.months_between(zampo.zampo_texto_data(p_a), zampo.zampo_texto_data(p_b))
$$;

-- The date `meses` months later (earlier when negative; a fraction is cut),
-- at the same time of day. The last day of a month gives the last day of the
-- target month; a day the target month lacks gives its last day.
CREATE OR REPLACE FUNCTION zampo.add_months(p_data timestamp, p_meses double precision)
RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT CASE WHEN p_data::date = (pg_catalog.date_trunc('month', p_data) + interval '1 month - 1 day')::date
              THEN pg_catalog.date_trunc('month', p_data + pg_catalog.make_interval(months => pg_catalog.trunc(p_meses)::int))
                   + interval '1 month - 1 day' + (p_data - pg_catalog.date_trunc('day', p_data))
              ELSE p_data + pg_catalog.make_interval(months => pg_catalog.trunc(p_meses)::int) END
$$;

-- A date written as text: the result in the stored form; NULL when it is no date.
CREATE OR REPLACE FUNCTION zampo.add_months(p_texto text, p_meses double precision)
RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT zampo.zampo_texto_armazenado(zampo.add_months(zampo.zampo_texto_data(p_texto), p_meses))
$$;
