-- Marca de estação de treinamento nos parâmetros da estação.
--
-- (The line above is what the upgrade reports.) ESTACAO_TREINAMENTO = 1 makes
-- the workstation a training station: the control point works on a scratch
-- copy of the database and nothing reaches production. Existing workstations
-- are not marked.

ALTER TABLE ZAMPO_PCP.PARAMETRO_BALANCA ADD COLUMN ESTACAO_TREINAMENTO NUMBER(1) DEFAULT 0;
