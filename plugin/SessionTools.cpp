/*
 * Gathers what identifies a session (station, company, user, database, version) and hands it to a
 * recorder made for the screen, whose failures come back to that screen as technical messages.
 */
#include "SessionTools.h"

#include "base/Error.h"
#include "blackbox/Recorder.h"
#include "controlpoint/TF_PontoControleRastreabilidade1.h"
#include "db/CommonRoutines.h"
#include "db/Connection.h"
#include "db/ServerName.h"
#include "db/postgres/PostgresServer.h"

#include <QDateTimeEdit>
#include <QPointer>

namespace plugin {

namespace {

// The database as messages show it: a server text without its password.
QString shownDatabase(const QString &text)
{
    if (db::serverNameKind(text) != db::ServerNameKind::Server)
        return text;
    try {
        return db::postgres::parseServerText(text).display();
    } catch (const db::Error &) {
        // A text that does not parse is hidden whole, since its password cannot be picked out.
        return QStringLiteral("(servidor)");
    }
}

} // namespace

void attachBlackBox(controlpoint::TF_PontoControleRastreabilidade1 &tela, db::Connection &conexao,
                    bool treinamento)
{
    blackbox::SessionInfo info;
    info.estacao = db::NomeEstacao(db::VarianteNomeEstacao::A);
    try {
        // A company that cannot be read stays empty; the screen opens all the same.
        info.empresa = db::EmpresaAtual(conexao).toText();
    } catch (const db::Error &) {
    }
    info.usuario = conexao.userName();
    info.banco = shownDatabase(conexao.databaseText());
    info.versao = QStringLiteral(ZAMPO_VERSION);
    // Each call reads the date then on the screen, or gives an empty text once the field is gone.
    info.dataAbate = [data = QPointer<QDateTimeEdit>(tela.edtDataAbate)] {
        return data ? data->date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    info.treinamento = treinamento;
    auto *recorder =
        new blackbox::Recorder(&tela, tela.leitores, std::move(info), blackbox::Settings::fromEnvironment());
    QObject::connect(recorder, &blackbox::Recorder::failed, &tela,
                     [t = &tela](const QString &mensagem) { t->mensagemTecnica(mensagem); });
}

} // namespace plugin
