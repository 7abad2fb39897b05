#pragma once
// TFMXAutenticacao: a snapshot of what authenticates with an integration API:
// the company's tax number (CNPJ, punctuation removed, from ZAMPO_FIS.EMPRESA),
// the API's user (EMAIL), password (SENHA) and base URL (BASEURL) from
// ZAMPO_MAT.INTEGRACAO_API, and the host and port cut from that URL.
//
// Everything is read in the constructor; callers create a fresh one before each
// authentication so that changes in the tables take effect on the next call.
// Bound to a connection (not owned) or to a named database (NamedDatabase.h),
// whose session lives only while the constructor reads. An API id other than 0
// selects the API by id; 0 selects it by name (upper case).
//
// The password is held only here and in the authentication body the client
// builds from it; nothing logs or shows it. User-interface thread only.

#include "db/Connection.h"

#include <QString>

namespace ecotrace {

class TFMXAutenticacao
{
public:
    TFMXAutenticacao(db::Connection &ASQLConnection, qint32 ACodigoEmpresa, const QString &ANomeAPI,
                     qint32 AIDAPI);
    TFMXAutenticacao(const QString &ADBNAME, qint32 ACodigoEmpresa, const QString &ANomeAPI, qint32 AIDAPI);

    const QString &CNPJ() const { return FCNPJ; }
    void setCNPJ(const QString &value) { FCNPJ = value; }
    const QString &EMAIL() const { return FEMAIL; }
    void setEMAIL(const QString &value) { FEMAIL = value; }
    const QString &SENHA() const { return FSENHA; }
    void setSENHA(const QString &value) { FSENHA = value; }
    const QString &HOST() const { return FHOST; }
    void setHOST(const QString &value) { FHOST = value; }
    const QString &PORTA() const { return FPORTA; }
    void setPORTA(const QString &value) { FPORTA = value; }
    const QString &BASEURL() const { return FBASEURL; }
    void setBASEURL(const QString &value) { FBASEURL = value; }
    // Writing another name switches to the named binding (no connection).
    const QString &DBNAME() const { return FDBNAME; }
    void setDBNAME(const QString &value);
    // Writing another connection switches to the connection binding (no name).
    db::Connection *SQLCONNECTION() const { return FSQLConnection; }
    void setSQLCONNECTION(db::Connection *value);
    bool IsDBX() const { return FIsDBX; }

    // Host and port as each binding cuts them from a base URL.
    struct HostPorta
    {
        QString host;
        QString porta;
    };
    static HostPorta hostPortaConexao(const QString &url);
    // Raises "Atenção! URL não informada na API ECOTRACE" for a blank URL.
    static HostPorta hostPortaBancoNomeado(const QString &url);

private:
    void carrega(db::Connection &c, qint32 codigoEmpresa, const QString &nomeApi, qint32 idApi);

    QString FEMAIL;
    QString FSENHA;
    QString FCNPJ;
    QString FDBNAME;
    QString FPORTA;
    QString FHOST;
    QString FBASEURL;
    db::Connection *FSQLConnection = nullptr;
    bool FIsDBX = false;
};

} // namespace ecotrace
