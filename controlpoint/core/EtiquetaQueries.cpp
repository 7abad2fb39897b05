/*
 * Finds the stored slaughter registration that a label is printed from again, either the one with
 * the highest sequence or the one with a given sequence. Both searches are narrowed by slaughter
 * date and company.
 */
#include "EtiquetaQueries.h"

#include "Valores.h"

namespace controlpoint {

db::ResultSet registroUltimaEtiqueta(db::Connection &c, const QDate &dataAbate, double empresa)
{
    // The inner MAX repeats the date and company: if another company reached 500 and this one 320,
    // a MAX over both would look for 500 and miss 320.
    db::Query q(
        c, QStringLiteral(
               "SELECT R.* FROM zampo_pec.registro_abate R "
               " WHERE R.data_abate = :data_abate AND R.codigo_empresa = :codigo_empresa "
               "   AND R.sequencia_abate = (SELECT MAX(M.sequencia_abate) FROM zampo_pec.registro_abate M "
               "                             WHERE M.data_abate = :data_abate "
               "                               AND M.codigo_empresa = :codigo_empresa)"));
    q.bind(QStringLiteral("data_abate"), diaAbate(dataAbate));
    q.bind(QStringLiteral("codigo_empresa"), codigoEmpresa(empresa));
    return q.open();
}

db::ResultSet registroSegundaVia(db::Connection &c, const QDate &dataAbate, double sequencia, double empresa)
{
    db::Query q(c,
                QStringLiteral("SELECT R.* FROM zampo_pec.registro_abate R "
                               " WHERE R.data_abate = :data_abate AND R.sequencia_abate = :sequencia_abate "
                               "   AND R.codigo_empresa = :codigo_empresa"));
    q.bind(QStringLiteral("data_abate"), diaAbate(dataAbate));
    // The sequence arrives as a double and is bound as a whole number, without any fraction.
    q.bind(QStringLiteral("sequencia_abate"), numeroInteiro(static_cast<qint64>(sequencia)));
    q.bind(QStringLiteral("codigo_empresa"), codigoEmpresa(empresa));
    return q.open();
}

} // namespace controlpoint
