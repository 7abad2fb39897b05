/*
 * Two inserts through the caller's connection link a resource row to an API row by the fixed id 1.
 */
#include "EcoTraceRows.h"

#include "db/Query.h"

namespace testsupport {

void addEcoTraceIntegration(db::Connection &c, const QString &url, const QString &password,
                            const QString &servicePath)
{
    // Only the password and the address vary; the id, name, login and active flag are constants in
    // the statement.
    db::Query api(
        c, QStringLiteral("INSERT INTO ZAMPO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, USUARIO, SENHA, URL, "
                          "ATIVO) VALUES (1, 'ECOTRACE', 'integracao@planta.example.com', :SENHA, :URL, 1)"));
    api.bind(QStringLiteral("SENHA"), db::Value(password));
    api.bind(QStringLiteral("URL"), db::Value(url));
    api.exec();
    // The service path is stored in the STORED_PROCEDURE column, exactly as it was passed.
    db::Query recurso(c, QStringLiteral("INSERT INTO ZAMPO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, "
                                        "ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE) VALUES (1, 1, "
                                        "'EnviaCorrelacionamentoAbate', :CAMINHO)"));
    recurso.bind(QStringLiteral("CAMINHO"), db::Value(servicePath));
    recurso.exec();
}

} // namespace testsupport
