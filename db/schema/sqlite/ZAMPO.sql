-- ZAMPO: the core of the suite. The suite's configuration (one row, one column
-- per setting) and the sequences of the schema. The scratch value lists of
-- ZAMPO.CLAUSULA_IN are private to each session and are created with it, never
-- here; DUAL is a session view as well.

CREATE TABLE ZAMPO.SEQUENCIAS (
  NOME        VARCHAR2(60) NOT NULL PRIMARY KEY,
  VALOR       NUMBER(18)   NOT NULL,
  INCREMENTO  NUMBER(18)   NOT NULL DEFAULT 1
);

-- One row. BUSCAR_SEQ_RASTREABILIDADE other than 0 together with
-- TIPO_SEQUENCIA_ABATE 'E' numbers the slaughter per lot block; 'E' alone numbers
-- per company; CODIGO_PAIS_EMPRESA is the company's country in the central bank's
-- country table ('1058' Brazil, '5860' Paraguay, where the sequence is the tag).
CREATE TABLE ZAMPO.CONFIG_ZAMPO (
  ID_CONFIG_ZAMPO             NUMBER(4)    NOT NULL PRIMARY KEY,
  BUSCAR_SEQ_RASTREABILIDADE  NUMBER(1),
  TIPO_SEQUENCIA_ABATE        VARCHAR2(1),
  CODIGO_PAIS_EMPRESA         VARCHAR2(5)
);
