-- Parâmetro da estação de treinamento (ESTACAO_TREINAMENTO) nos parâmetros da balança.
--
-- (The line above is what the upgrade reports.) A workstation marked with
-- ESTACAO_TREINAMENTO = 1 opens the control point on a scratch copy of the
-- database; every workstation already there stays a production one.

ALTER TABLE ZAMPO_PCP.PARAMETRO_BALANCA ADD COLUMN ESTACAO_TREINAMENTO NUMBER(1) DEFAULT 0;
