#pragma once
// TFMXRecursosAPI: the service path of each operation of an integration API,
// read from ZAMPO_MAT.INTEGRACAO_RECURSO (column STORED_PROCEDURE) joined to
// ZAMPO_MAT.INTEGRACAO_API. The id of the resource row last looked up
// (ULTIMOIDINTEGRACAO) is what the call log records.
//
// Bound to a connection (not owned), or to a named database (NamedDatabase.h),
// whose session it opens at the first lookup and keeps. An API id other than 0
// selects the API by id; 0 selects it by name (case ignored).
// User-interface thread only.

#include "db/Connection.h"

#include <QString>
#include <memory>

namespace ecotrace {

class TFMXRecursosAPI
{
public:
    TFMXRecursosAPI(db::Connection &ASQLConnection, const QString &ANomeAPI, qint32 AIDAPI);
    TFMXRecursosAPI(const QString &ADBNAME, const QString &ANomeAPI, qint32 AIDAPI);
    ~TFMXRecursosAPI();
    TFMXRecursosAPI(const TFMXRecursosAPI &) = delete;
    TFMXRecursosAPI &operator=(const TFMXRecursosAPI &) = delete;

    // The service path of each operation; a missing or blank one raises
    // "<resource> , Recurso não encontrado/não cadastrado".
    QString EnviaCorrelacionamentoAbate();
    QString EnviaClassificacaoAbate();
    QString SolicitaCodigoBarras();
    QString AtualizaPesoResgate();
    QString AtualizaPeso();
    QString EscalaAbate();
    QString CancelaPeso();
    QString CancelaPesoMorto();
    QString ConsultaSequencialIA();

    const QString &DBNAME() const { return FDBNAME; }
    void setDBNAME(const QString &value) { FDBNAME = value; }
    const QString &NOMEAPI() const { return FNOMEAPI; }
    void setNOMEAPI(const QString &value) { FNOMEAPI = value; }
    qint32 ULTIMOIDINTEGRACAO() const { return FULTIMOIDINTEGRACAO; }
    void setULTIMOIDINTEGRACAO(qint32 value) { FULTIMOIDINTEGRACAO = value; }
    db::Connection *SQLConnection() const { return FSQLConnection; }
    bool IsDBX() const { return FIsDBX; }

    // The statement as it is run (the API name and id are part of its text).
    const QString &sqlText() const { return FBuscaRecursoSQL; }

private:
    QString RetornaRecurso(const QString &nomeRecurso);
    db::Connection &sessao();

    db::Connection *FSQLConnection = nullptr;
    QString FBuscaRecursoSQL;
    bool FIsDBX = false;
    QString FDBNAME;
    QString FNOMEAPI;
    qint32 FULTIMOIDINTEGRACAO = 0;
    qint32 FGetIDCarcaca = 0;
    std::unique_ptr<db::Connection> FBuscaRecurso; // session of the named database
};

} // namespace ecotrace
