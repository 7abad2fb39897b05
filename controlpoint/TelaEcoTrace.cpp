// The EcoTrace correlation of the registration being confirmed, sent inside its
// transaction: the service learns the animal's sequence, lot and supplier.

#include "CorrelacaoQueries.h"
#include "TF_PontoControleRastreabilidade1.h"

#include "base/Error.h"
#include "ecotrace/EcoTrace.h"

namespace controlpoint {

void TF_PontoControleRastreabilidade1::EnviaCorrelacionamentoEcoTrace()
{
    const qint32 empresa = static_cast<qint32>(Parametros.defaultCompany.toInt64());
    ecotrace::TFMXAutenticacao autenticacao(conexao(), empresa, QStringLiteral("ECOTRACE"), 0);
    bool ok = false;
    // The whole trimmed text must be a number: "8080" gives 8080, while an empty text or "8080/x"
    // leaves ok false and throws before the client is created or the data queried.
    const qint32 porta = autenticacao.PORTA().trimmed().toInt(&ok);
    if (!ok)
        throw db::Error(
            QStringLiteral("A URL do serviço EcoTrace não traz uma porta numérica depois do servidor "
                           "(\"%1\")")
                .arg(autenticacao.PORTA()));
    ecotrace::TFMXEcoTrace cliente(autenticacao.HOST(), porta);
    cliente.setCodigoEmpresaAutenticacao(empresa);
    cliente.setSQLConexao(&conexao());
    // Read through the same connection that holds the open transaction, so the query can see the
    // registration before it is committed.
    db::ResultSet dados = correlacionamento(conexao(), RegistroAbate.idLoteAbate, RegistroAbate.idRegistroAbate);
    // Lot 12 with sequence 345 gives "Lote 12 - Sequêncial 345".
    cliente.setIdentificador(QStringLiteral("Lote %1 - Sequêncial %2")
                                 .arg(dados.field(QStringLiteral("nr_lote_abate")).toText())
                                 .arg(dados.field(QStringLiteral("nr_sequencial")).toInt64()));
    // The client receives a pointer to a local result set, valid only until this method returns.
    cliente.EnviaCorrelacionamentoAbateEcotraceMETODO(&dados);
}

} // namespace controlpoint
