#pragma once
// The SQL of the EcoTrace correlation: the data of one registration as the
// service's correlation expects it, and the log rows of an attempt, kept when
// the registration they belonged to is undone.

#include "db/Connection.h"
#include "db/Query.h"

#include <vector>

namespace controlpoint {

// Q_Correlacionamento: data_abate, st_forn_cpf_cnpj, st_forn_ie, forn_nfs,
// nr_lote_abate, nr_sequencial, nr_sequencial_final, id_escala_abate,
// id_registro_abate of the registration (no row when the lot's purchase order
// has no supplier).
db::ResultSet correlacionamento(db::Connection &c, const db::Value &idLoteAbate, const db::Value &idRegistroAbate);

// The integration log from a given row on, to be written again after a rollback.
qint64 ultimoLogIntegracao(db::Connection &c);
std::vector<std::vector<db::Value>> logsIntegracaoDesde(db::Connection &c, qint64 idLog);
void regravaLogsIntegracao(db::Connection &c, const std::vector<std::vector<db::Value>> &linhas);

} // namespace controlpoint
