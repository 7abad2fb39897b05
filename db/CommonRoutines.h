#pragma once
// Small routines every screen uses: one-value lookups, the suite's configuration,
// the session's company, sequences, the server clock, the scratch value lists of
// ZAMPO.CLAUSULA_IN, the workstation name, label layout usage and two text
// helpers. Each database routine creates, runs and releases its own statement
// on the connection it is given. User-interface thread only.

#include "Connection.h"
#include "Value.h"

#include <QDateTime>
#include <QString>

namespace db {

class Query;
class ResultSet;

Value BuscaCampo(Connection &c, const QString &tabela, const QString &campo, const QString &campoChave,
                 const Value &valorChave, const QString &condicaoExtra = {});
Value BuscaConfig(Connection &c, const QString &nome);
Value EmpresaAtual(Connection &c);
double ProximaSequencia(Connection &c, const QString &nomeSequencia);
// The statement ProximaSequencia runs (the number in its column SEQUENCIAL),
// to run with others (see Batch); an unknown or malformed name raises db::Error.
Query ConsultaProximaSequencia(Connection &c, const QString &nomeSequencia);
// The number in the rows of ConsultaProximaSequencia; db::Error ("Sequence ...
// não existe!") when there is none.
double SequenciaLida(const ResultSet &linhas, const QString &nomeSequencia);
QDateTime DataHoraServidor(Connection &c);
QString PastaTemporaria();
void LimpaClausulaIn(Connection &c, qint32 chave);
// The statement LimpaClausulaIn runs, to run with others (see Batch).
Query LimpezaClausulaIn(Connection &c, qint32 chave);
void InsereClausulaIn(Connection &c, qint32 chave, const Value &valor);

enum class VarianteNomeEstacao
{
    A,
    B
};
QString NomeEstacao(VarianteNomeEstacao variante = VarianteNomeEstacao::A);
// The rule itself, on given values (the two names come from the platform).
QString NomeEstacao(VarianteNomeEstacao variante, const QString &clientName, const QString &computerName);

void MarcaUsoLayout(Connection &c, double idLayout);
bool ContemNaoDigito(const QString &texto);
QString HexParaTexto(const QByteArray &hex);

} // namespace db
