-- zampo_fro: the fleet. Vehicles that bring cattle in; each carries the
-- reception stamp (carimbo) the control point lists for a lot.

CREATE TABLE zampo_fro.SEQUENCIAS (
  NOME        VARCHAR2(60) NOT NULL PRIMARY KEY,
  VALOR       NUMBER(18)   NOT NULL,
  INCREMENTO  NUMBER(18)   NOT NULL DEFAULT 1
);

CREATE TABLE zampo_fro.EQUIPAMENTO (
  CODIGO_EQUIPAMENTO  NUMBER(8)     NOT NULL PRIMARY KEY,
  DESCRICAO           VARCHAR2(60)  NOT NULL,
  PLACA               VARCHAR2(8),
  UF_PLACA            VARCHAR2(2),
  TRANSPORTADOR       VARCHAR2(100),
  CARIMBO_RECEPCAO    VARCHAR2(20),
  CODIGO_EMPRESA      NUMBER(4),
  ATIVO               NUMBER(1)     DEFAULT 1
);
