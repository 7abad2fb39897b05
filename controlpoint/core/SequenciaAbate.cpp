/*
 * Builds a text key from the day and optional company and has the dialect hold its lock until the
 * transaction ends.
 */
#include "SequenciaAbate.h"

#include "base/Error.h"

namespace controlpoint {

void travaSequenciaAbate(db::Connection &c, const QDate &dataAbate, std::optional<double> codigoEmpresa)
{
    if (!c.inTransaction())
        throw db::Error(
            QStringLiteral("A sequência de abate só pode ser travada dentro da transação do registro."));
    QString key = QStringLiteral("sequencia_abate/") + dataAbate.toString(Qt::ISODate);
    // Zero decimals turn 12.0 into /12, never an exponent.
    if (codigoEmpresa)
        key += QLatin1Char('/') + QString::number(*codigoEmpresa, 'f', 0);
    c.dialect().lockUntilCommit(c, key);
}

} // namespace controlpoint
