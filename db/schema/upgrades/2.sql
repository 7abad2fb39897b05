-- Índices do registro de abate refeitos para a próxima sequência e para a conferência de animal já lido.
--
-- (The line above is what the upgrade reports.) Version 1 was written by
-- builds whose registration indexes differed: the first ones had neither
-- sequence index and the DIA and ear-tag indexes on one column; later ones
-- added the sequence indexes; the last ones keyed the DIA and ear-tag indexes
-- with the date (and the lot). Each of the four indexes is made again as this
-- version defines it, whichever of those a plant has.

DROP INDEX IF EXISTS ZAMPO_PEC.IX_REGISTRO_ABATE_DATA_SEQ_GERAL;
CREATE INDEX ZAMPO_PEC.IX_REGISTRO_ABATE_DATA_SEQ_GERAL ON REGISTRO_ABATE (DATA_ABATE, SEQUENCIA_ABATE);

DROP INDEX IF EXISTS ZAMPO_PEC.IX_REGISTRO_ABATE_LOTE_SEQ;
CREATE INDEX ZAMPO_PEC.IX_REGISTRO_ABATE_LOTE_SEQ ON REGISTRO_ABATE (ID_LOTE_ABATE, SEQUENCIA_ABATE, DATA_ABATE);

DROP INDEX IF EXISTS ZAMPO_PEC.IX_REGISTRO_ABATE_DIA;
CREATE INDEX ZAMPO_PEC.IX_REGISTRO_ABATE_DIA ON REGISTRO_ABATE (ID_DIA, DATA_ABATE);

DROP INDEX IF EXISTS ZAMPO_PEC.IX_REGISTRO_ABATE_BRINCO;
CREATE INDEX ZAMPO_PEC.IX_REGISTRO_ABATE_BRINCO ON REGISTRO_ABATE (NUMERO_BRINCO, DATA_ABATE, ID_LOTE_ABATE);
