-- ZAMPO_MAT: integrations with outside services (the EcoTrace traceability
-- service among them): the APIs with their credentials, the operations of each
-- API with their service paths, and the log of every call.

CREATE TABLE ZAMPO_MAT.SEQUENCIAS (
  NOME        VARCHAR2(60) NOT NULL PRIMARY KEY,
  VALOR       NUMBER(18)   NOT NULL,
  INCREMENTO  NUMBER(18)   NOT NULL DEFAULT 1
);

CREATE TABLE ZAMPO_MAT.INTEGRACAO_API (
  ID_INTEGRACAO_API  NUMBER(8)     NOT NULL PRIMARY KEY,
  NOME               VARCHAR2(60)  NOT NULL,
  DESCRICAO          VARCHAR2(200),
  USUARIO            VARCHAR2(200),
  SENHA              VARCHAR2(200),
  URL                VARCHAR2(500),
  ATIVO              NUMBER(1)     DEFAULT 1
);

CREATE INDEX ZAMPO_MAT.IX_INTEGRACAO_API_NOME ON INTEGRACAO_API (NOME);

-- STORED_PROCEDURE holds the service path of the operation (absolute, or
-- relative to the API's URL).
CREATE TABLE ZAMPO_MAT.INTEGRACAO_RECURSO (
  ID_INTEGRACAO_RECURSO  NUMBER(8)     NOT NULL PRIMARY KEY,
  ID_INTEGRACAO_API      NUMBER(8)     NOT NULL,
  NOME_RECURSO           VARCHAR2(100) NOT NULL,
  STORED_PROCEDURE       VARCHAR2(500),
  DESCRICAO              VARCHAR2(200)
);

CREATE INDEX ZAMPO_MAT.IX_INTEGRACAO_RECURSO_API ON INTEGRACAO_RECURSO (ID_INTEGRACAO_API, NOME_RECURSO);

-- One row per call to an integration (zampo_mat.pkg_integracao_log.inserir_log_ecotrace).
-- DATA_HORA is the caller's clock as it sent it; DATA_REGISTRO the database's.
-- The row belongs to the caller's transaction: a registration rolled back takes
-- its log rows with it.
CREATE TABLE ZAMPO_MAT.INTEGRACAO_LOG (
  ID_INTEGRACAO_LOG      NUMBER(15)     NOT NULL PRIMARY KEY,
  ID_INTEGRACAO_RECURSO  NUMBER(8),
  DATA_HORA              DATE,
  DATA_HORA_TEXTO        VARCHAR2(30),
  IDENTIFICADOR          VARCHAR2(4000),
  CHAVE                  NUMBER(15),
  SITUACAO               VARCHAR2(30),
  JSON_ENVIO             CLOB,
  JSON_RETORNO           CLOB,
  MENSAGEM_RETORNO       CLOB,
  DATA_REGISTRO          DATE           NOT NULL
);

CREATE INDEX ZAMPO_MAT.IX_INTEGRACAO_LOG_RECURSO ON INTEGRACAO_LOG (ID_INTEGRACAO_RECURSO, DATA_REGISTRO);

INSERT INTO ZAMPO_MAT.SEQUENCIAS (NOME, VALOR, INCREMENTO) VALUES ('SQ_INTEGRACAO_LOG', 0, 1);
