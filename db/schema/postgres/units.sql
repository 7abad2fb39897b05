-- The suite's stored units (packages, procedures and functions of the
-- database) as PostgreSQL functions. A unit's qualified name becomes one
-- function name: SCHEMA.PKG_X.NAME -> schema.pkg_x_name, SCHEMA.NAME ->
-- schema.name. The statement parser turns "BEGIN unit(...); END;" into
-- "SELECT unit(...)", so procedures are functions that return a NULL text.
--
-- Numeric arguments are double precision, as the screens bind them: integers,
-- bigints, numerics and untyped parameters all reach them. An id argument
-- names a row only when it is a whole number; an id of 0, NULL or below
-- skips a level where a unit says so. Texts are trimmed and joined as the
-- embedded database does, in binary order (COLLATE "C"), with NULLs first.
--
-- The session keeps its state in settings: the company in "zampo.empresa",
-- the language step in "zampo.nls", the fixed clock in "zampo.agora"
-- (zampo.zampo_now(), functions.sql). Units read and write the tables inside
-- the caller's transaction.
--
-- Each statement ends with a line that ends in ";" outside a dollar-quoted body.

-- --- the session ---

-- ZAMPO.SET_NLS_PARAMETERS: the server always speaks the plant's language
-- settings (see functions.sql); the step only records that the session set them.
CREATE OR REPLACE FUNCTION zampo.set_nls_parameters()
RETURNS text
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  PERFORM pg_catalog.set_config('zampo.nls', '1', false);
  RETURN NULL;
END;
$$;

-- ZAMPO.PKG_ZAMPO.SET_EMPRESA(empresa): the company of this session; NULL is 0.
-- Kept for the life of the session, unless the transaction that set it rolls back.
CREATE OR REPLACE FUNCTION zampo.pkg_zampo_set_empresa(p_empresa double precision)
RETURNS text
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  PERFORM pg_catalog.set_config('zampo.empresa', COALESCE(p_empresa, 0)::text, false);
  RETURN NULL;
END;
$$;

-- ZAMPO.PKG_ZAMPO.GET_EMPRESA: the company set last in this session, 0 when none was.
CREATE OR REPLACE FUNCTION zampo.pkg_zampo_get_empresa()
RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT COALESCE(NULLIF(pg_catalog.current_setting('zampo.empresa', true), '')::numeric, 0)
$$;

-- --- label layouts and the integration log ---

-- ZAMPO_VEN.PKG_LAYOUT_EXP.SETAR_DATA_UTILIZACAO(id_layout_exp): the layout was
-- used now. An unknown layout changes nothing.
CREATE OR REPLACE FUNCTION zampo_ven.pkg_layout_exp_setar_data_utilizacao(p_id_layout_exp double precision)
RETURNS text
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  UPDATE zampo_ven.layout_exp
     SET data_utilizacao = zampo.zampo_now()
   WHERE id_layout_exp = zampo.zampo_id(p_id_layout_exp);
  RETURN NULL;
END;
$$;

-- ZAMPO_MAT.PKG_INTEGRACAO_LOG.INSERIR_LOG_ECOTRACE(id_integracao_recurso, datahora,
-- identificador, chave, situacao, json_envio, json_retorno, mensagem_retorno):
-- one row of ZAMPO_MAT.INTEGRACAO_LOG. `datahora` comes as the client wrote it
-- ("dd/mm/yyyy  hh:mm:ss"); it is kept as text and, when it reads as a date, as
-- a date. Texts longer than their columns are cut to fit: a log row is never
-- refused for its length (the refusal would abort the caller's transaction).
CREATE OR REPLACE FUNCTION zampo_mat.pkg_integracao_log_inserir_log_ecotrace(
  p_id_integracao_recurso double precision,
  p_datahora text,
  p_identificador text,
  p_chave double precision,
  p_situacao text,
  p_json_envio text,
  p_json_retorno text,
  p_mensagem_retorno text)
RETURNS text
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  v_p text[] := pg_catalog.regexp_match(
                  pg_catalog.regexp_replace(pg_catalog.btrim(p_datahora, E' \t\n\r\f\x0B'), '\s+', ' ', 'g'),
                  '^(\d{2})/(\d{2})/(\d{4}) (\d{2}):(\d{2}):(\d{2})$');
  v_data_hora timestamp;
BEGIN
  IF v_p IS NOT NULL THEN
    -- The same parts in the stored form, read by the one reader of texts as dates.
    v_data_hora := zampo.zampo_texto_data(v_p[3] || '-' || v_p[2] || '-' || v_p[1] || ' '
                                          || v_p[4] || ':' || v_p[5] || ':' || v_p[6]);
  END IF;
  INSERT INTO zampo_mat.integracao_log (id_integracao_log, id_integracao_recurso, data_hora, data_hora_texto,
                                        identificador, chave, situacao, json_envio, json_retorno,
                                        mensagem_retorno, data_registro)
  VALUES (pg_catalog.nextval('zampo_mat.sq_integracao_log'), p_id_integracao_recurso, v_data_hora,
          pg_catalog.left(p_datahora, 30), pg_catalog.left(p_identificador, 4000), p_chave,
          pg_catalog.left(p_situacao, 30), p_json_envio, p_json_retorno, p_mensagem_retorno,
          zampo.zampo_now());
  RETURN NULL;
END;
$$;

-- --- slaughter lots ---

-- ZAMPO_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(id_dia, id_gta,
-- id_lote_abate): the destination that applies after a downgrade, looked up from
-- the most particular to the most general: the document's, the guide's, the lot's.
-- 0 (or NULL) skips a level. NULL when nothing was downgraded: the caller then
-- keeps the lot's own destination.
CREATE OR REPLACE FUNCTION zampo_pec.pkg_historico_anomalia_dia_retorna_proxima_procedencia(
  p_id_dia double precision,
  p_id_gta double precision,
  p_id_lote_abate double precision)
RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT COALESCE(
           (SELECT d.id_destino_abate_rebaixado::integer FROM zampo_pec.dia d
             WHERE p_id_dia > 0 AND d.id_dia = zampo.zampo_id(p_id_dia)),
           (SELECT g.id_destino_abate_rebaixado::integer FROM zampo_pec.gta g
             WHERE p_id_gta > 0 AND g.id_gta = zampo.zampo_id(p_id_gta)),
           (SELECT l.id_destino_abate_rebaixado::integer FROM zampo_pec.lote_abate l
             WHERE p_id_lote_abate > 0 AND l.id_lote_abate = zampo.zampo_id(p_id_lote_abate)))
$$;

-- ZAMPO_PEC.PKG_LOTE_ABATE.CURRAIS(id_lote_abate): the lot's pens, "07, 08".
CREATE OR REPLACE FUNCTION zampo_pec.pkg_lote_abate_currais(p_id_lote_abate double precision)
RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT NULLIF(pg_catalog.string_agg(x.parte, ', ' ORDER BY x.numero COLLATE "C")
                  FILTER (WHERE x.parte <> ''), '')
    FROM (SELECT DISTINCT c.numero::text AS numero, pg_catalog.btrim(c.numero, E' \t\n\r\f\x0B') AS parte
            FROM zampo_pec.lote_abate_curral lc
            JOIN zampo_pec.curral c ON c.id_curral = lc.id_curral
           WHERE lc.id_lote_abate = zampo.zampo_id(p_id_lote_abate)) x
$$;

-- ZAMPO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(id_lote_abate): the lot's own owner.
CREATE OR REPLACE FUNCTION zampo_pec.pkg_lote_abate_nome_pecuarista_lote(p_id_lote_abate double precision)
RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT e.nome::text
    FROM zampo_pec.lote_abate l
    JOIN zampo_ven.entidade e ON e.id_entidade = l.id_entidade_pecuarista
   WHERE l.id_lote_abate = zampo.zampo_id(p_id_lote_abate)
   LIMIT 1
$$;

-- ZAMPO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(id_ordem_compra_gado): the order's owner.
CREATE OR REPLACE FUNCTION zampo_pec.pkg_lote_abate_nome_pecuarista(p_id_ordem_compra_gado double precision)
RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT e.nome::text
    FROM zampo_pec.ordem_compra_gado o
    JOIN zampo_ven.entidade e ON e.id_entidade = o.id_entidade_proprietario
   WHERE o.id_ordem_compra_gado = zampo.zampo_id(p_id_ordem_compra_gado)
   LIMIT 1
$$;

-- The two farm units give the origin of the cattle as the lot search shows it
-- (under "Cidade"): the farm's town and state, "AQUIDAUANA/MS".

-- ZAMPO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE(id_lote_abate): origin of the lot's own farm.
CREATE OR REPLACE FUNCTION zampo_pec.pkg_lote_abate_propriedade_rural_lote(p_id_lote_abate double precision)
RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT p.cidade || COALESCE('/' || p.estado, '')
    FROM zampo_pec.lote_abate l
    JOIN zampo_pec.propriedade_rural p ON p.id_propriedade_rural = l.id_propriedade_rural
   WHERE l.id_lote_abate = zampo.zampo_id(p_id_lote_abate)
   LIMIT 1
$$;

-- ZAMPO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL(id_ordem_compra_gado): origin of the order's farm.
CREATE OR REPLACE FUNCTION zampo_pec.pkg_lote_abate_propriedade_rural(p_id_ordem_compra_gado double precision)
RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT p.cidade || COALESCE('/' || p.estado, '')
    FROM zampo_pec.ordem_compra_gado o
    JOIN zampo_pec.propriedade_rural p ON p.id_propriedade_rural = o.id_propriedade_rural
   WHERE o.id_ordem_compra_gado = zampo.zampo_id(p_id_ordem_compra_gado)
   LIMIT 1
$$;

-- ZAMPO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(id_ordem_compra_gado, id_especie_gado,
-- id_lote_abate): the gender classes of a lot as one text. With a class, that
-- class's name; with a lot, the classes of the order's reception items placed in
-- the lot's pens (of any order when the order is not given); otherwise the
-- classes negotiated in the order. Several classes are joined with " / ".
CREATE OR REPLACE FUNCTION zampo_pec.pkg_especie_gado_especie_gado(
  p_id_ordem_compra_gado double precision,
  p_id_especie_gado double precision,
  p_id_lote_abate double precision)
RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE
    WHEN p_id_especie_gado > 0 THEN
      (SELECT NULLIF(pg_catalog.string_agg(x.parte, ' / ') FILTER (WHERE x.parte <> ''), '')
         FROM (SELECT pg_catalog.btrim(e.descricao, E' \t\n\r\f\x0B') AS parte
                 FROM zampo_pec.especie_gado e
                WHERE e.id_especie_gado = zampo.zampo_id(p_id_especie_gado)) x)
    WHEN p_id_lote_abate > 0 THEN
      -- Every class counts here, a blank name too.
      (SELECT NULLIF(pg_catalog.string_agg(pg_catalog.btrim(x.descricao, E' \t\n\r\f\x0B'), ' / '
                                           ORDER BY x.descricao COLLATE "C"), '')
         FROM (SELECT DISTINCT e.descricao::text AS descricao
                 FROM zampo_pec.lote_abate_curral lc
                 JOIN zampo_pec.item_recebimento_gado i
                   ON i.id_item_recebimento_gado = lc.id_item_recebimento_gado
                 JOIN zampo_pec.recebimento_gado r ON r.id_recebimento_gado = i.id_recebimento_gado
                 JOIN zampo_pec.especie_gado e ON e.id_especie_gado = i.id_especie_gado
                WHERE lc.id_lote_abate = zampo.zampo_id(p_id_lote_abate)
                  AND (NOT COALESCE(p_id_ordem_compra_gado > 0, false)
                       OR r.id_ordem_compra_gado = zampo.zampo_id(p_id_ordem_compra_gado))) x)
    ELSE
      (SELECT NULLIF(pg_catalog.string_agg(x.parte, ' / ' ORDER BY x.descricao COLLATE "C")
                       FILTER (WHERE x.parte <> ''), '')
         FROM (SELECT DISTINCT e.descricao::text AS descricao,
                      pg_catalog.btrim(e.descricao, E' \t\n\r\f\x0B') AS parte
                 FROM zampo_pec.item_ordem_compra_gado i
                 JOIN zampo_pec.especie_gado e ON e.id_especie_gado = i.id_especie_gado
                WHERE i.id_ordem_compra_gado = zampo.zampo_id(p_id_ordem_compra_gado)) x)
  END
$$;

-- ZAMPO_PEC.PKG_NOTA_FISCAL_PRODUTOR.CONCATENA_NOTA_PRODUTOR(id_ordem_compra_gado):
-- the producer invoice numbers of the order, in issue order, "1520, 1521".
CREATE OR REPLACE FUNCTION zampo_pec.pkg_nota_fiscal_produtor_concatena_nota_produtor(
  p_id_ordem_compra_gado double precision)
RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT NULLIF(pg_catalog.string_agg(x.parte, ', ' ORDER BY x.data_emissao NULLS FIRST,
                                      x.id_nota_fiscal_produtor NULLS FIRST)
                  FILTER (WHERE x.parte <> ''), '')
    FROM (SELECT n.data_emissao, n.id_nota_fiscal_produtor,
                 pg_catalog.btrim(n.numero_nota_fiscal_produtor, E' \t\n\r\f\x0B') AS parte
            FROM zampo_pec.nota_fiscal_produtor n
           WHERE n.id_ordem_compra_gado = zampo.zampo_id(p_id_ordem_compra_gado)) x
$$;
