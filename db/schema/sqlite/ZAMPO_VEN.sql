-- ZAMPO_VEN: entities (people and companies the plant deals with) and the
-- label layouts with the graphic packages they need.

CREATE TABLE ZAMPO_VEN.SEQUENCIAS (
  NOME        VARCHAR2(60) NOT NULL PRIMARY KEY,
  VALOR       NUMBER(18)   NOT NULL,
  INCREMENTO  NUMBER(18)   NOT NULL DEFAULT 1
);

-- Cattle owners, agents, carriers. CPF_CNPJ and RG_INSCRICAO as written.
CREATE TABLE ZAMPO_VEN.ENTIDADE (
  ID_ENTIDADE        NUMBER(10)    NOT NULL PRIMARY KEY,
  NOME               VARCHAR2(200) NOT NULL,
  TIPO_PESSOA        VARCHAR2(1),
  CPF_CNPJ           VARCHAR2(18),
  RG_INSCRICAO       VARCHAR2(20),
  NUMERO_RG          VARCHAR2(20),
  RG_ORGAO_EMISSOR   VARCHAR2(10),
  DATA_NASCIMENTO    DATE,
  ENDERECO           VARCHAR2(100),
  CIDADE             VARCHAR2(60),
  UF                 VARCHAR2(2),
  CEP                VARCHAR2(9),
  E_MAIL             VARCHAR2(100),
  ATIVO              NUMBER(1)     DEFAULT 1
);

CREATE INDEX ZAMPO_VEN.IX_ENTIDADE_NOME ON ENTIDADE (NOME);

-- A label layout. NOVO_LAYOUT = 1: printer-language templates with <<COLUMN>>
-- placeholders, one per printer resolution, filled from the rows of SQL; otherwise
-- a fixed-width text built from LAYOUT_EXP_REGISTRO / LAYOUT_EXP_CAMPO.
-- DATA_UTILIZACAO is stamped each time the layout prints.
CREATE TABLE ZAMPO_VEN.LAYOUT_EXP (
  ID_LAYOUT_EXP           NUMBER(8)     NOT NULL PRIMARY KEY,
  DESCRICAO               VARCHAR2(100) NOT NULL,
  NOVO_LAYOUT             NUMBER(1)     DEFAULT 0,
  ATIVO                   NUMBER(1)     DEFAULT 1,
  SQL                     CLOB,
  LAYOUT_ETIQUETA         CLOB,
  LAYOUT_ETIQUETA_300DPI  CLOB,
  LAYOUT_ETIQUETA_600DPI  CLOB,
  CODIGO_EMPRESA          NUMBER(4),
  DATA_CADASTRO           DATE,
  DATA_UTILIZACAO         DATE
);

-- One printed line of an old-kind layout.
CREATE TABLE ZAMPO_VEN.LAYOUT_EXP_REGISTRO (
  ID_LAYOUT_EXP_REGISTRO  NUMBER(8)    NOT NULL PRIMARY KEY,
  ID_LAYOUT_EXP           NUMBER(8)    NOT NULL,
  ORDEM                   NUMBER(4)    NOT NULL,
  DESCRICAO               VARCHAR2(60)
);

CREATE INDEX ZAMPO_VEN.IX_LAYOUT_EXP_REGISTRO_LAYOUT ON LAYOUT_EXP_REGISTRO (ID_LAYOUT_EXP, ORDEM);

-- One field of a line: TIPO 'V' prints the column CONTEUDO of the layout's SQL
-- (FORMATO is an Oracle format model for numbers and dates), any other TIPO
-- prints CONTEUDO itself; TAMANHO is the field's width in characters.
CREATE TABLE ZAMPO_VEN.LAYOUT_EXP_CAMPO (
  ID_LAYOUT_EXP_CAMPO     NUMBER(8)      NOT NULL PRIMARY KEY,
  ID_LAYOUT_EXP_REGISTRO  NUMBER(8)      NOT NULL,
  ORDEM                   NUMBER(4)      NOT NULL,
  NOME                    VARCHAR2(60),
  TIPO                    VARCHAR2(1)    NOT NULL,
  FORMATO                 VARCHAR2(60),
  TAMANHO                 NUMBER(4)      NOT NULL,
  CONTEUDO                VARCHAR2(4000)
);

CREATE INDEX ZAMPO_VEN.IX_LAYOUT_EXP_CAMPO_REGISTRO ON LAYOUT_EXP_CAMPO (ID_LAYOUT_EXP_REGISTRO, ORDEM);

-- The graphic packages (ZAMPO_PCP.PACOTE_GRF) a layout needs in the printer.
CREATE TABLE ZAMPO_VEN.LAYOUT_EXP_GRF (
  ID_LAYOUT_EXP  NUMBER(8) NOT NULL,
  ID_PACOTE_GRF  NUMBER(8) NOT NULL,
  PRIMARY KEY (ID_LAYOUT_EXP, ID_PACOTE_GRF)
);
