// Integration resources and credentials on a real database: the
// service path of each operation, the API chosen by id or by name, the tax
// number, host and port of both bindings, and how a database name is resolved.

#include "EcoTraceDados.h"
#include "TestDatabase.h"
#include "base/Error.h"
#include "db/GlobalLibrary.h"
#include "ecotrace/NamedDatabase.h"
#include "ecotrace/TFMXAutenticacao.h"
#include "ecotrace/TFMXRecursosAPI.h"

#include <QFileInfo>
#include <QTest>
#include <functional>

using ecotrace::TFMXAutenticacao;
using ecotrace::TFMXRecursosAPI;
using namespace ecotracetest;

namespace {

using Operacao = QString (TFMXRecursosAPI::*)();

// The order is a contract: recursos_data uses one index for this table and for nomesRecursos(),
// and recursos expects row id 11 + index. CancelaPeso, at index 6, therefore has id 17, which
// bancoNomeado also expects. A new operation has to take the same position in both lists.
const Operacao kOperacoes[] = {
    &TFMXRecursosAPI::EnviaCorrelacionamentoAbate,
    &TFMXRecursosAPI::EnviaClassificacaoAbate,
    &TFMXRecursosAPI::SolicitaCodigoBarras,
    &TFMXRecursosAPI::AtualizaPesoResgate,
    &TFMXRecursosAPI::AtualizaPeso,
    &TFMXRecursosAPI::EscalaAbate,
    &TFMXRecursosAPI::CancelaPeso,
    &TFMXRecursosAPI::CancelaPesoMorto,
    &TFMXRecursosAPI::ConsultaSequencialIA,
};

// The message of the db::Error that `f` raises; a null text when it raises nothing.
QString erroDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const db::Error &e) {
        // Other exception types pass through and fail the running test. Callers can tell success
        // from an error with isNull().
        return e.message();
    }
    return {};
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with its _data function by name. It
// calls init and cleanup around every data row, so a test may delete or rewrite rows without
// affecting the next one.
class TstRecursosApi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void recursos_data();
    void recursos();
    void recursoAusente_data();
    void recursoAusente();
    void selecaoDaApi_data();
    void selecaoDaApi();

    void credenciais();
    void credenciaisPorIdDaApi();
    void semApiNemEmpresa();
    void hostPorta_data();
    void hostPorta();
    void trocaDeVinculo();

    void bancoNomeado_data();
    void bancoNomeado();
    void servidorNomeadoPeloProprioTexto();
    void bancoNomeadoDesconhecido();

private:
    // Declared outside the slots section so that Qt Test does not run it as a test.
    void gravaUrl(const QString &url);

    // Declared before m_c because members are destroyed in reverse order: the connection goes
    // before the database it is open on.
    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_c;
};

void TstRecursosApi::initTestCase()
{
    // No configuration file of the machine may take part.
    qputenv("ZAMPO_CONFIG", QByteArray("/nonexistent/zampo.conf"));
}

void TstRecursosApi::init()
{
    m_db = std::make_unique<testsupport::TestDatabase>();
    m_c = m_db->connect();
    db::Transaction t(*m_c); // one commit for all the rows
    // The tax number is stored with its punctuation; credenciais and hostPorta expect the digits
    // alone.
    insereEmpresa(*m_c, 7, QStringLiteral("12.345.678/0001-95"));
    // The e-mail and password are left to the helper's defaults, and credenciais compares against
    // those values.
    insereApi(*m_c, 1, QStringLiteral("ECOTRACE"), QStringLiteral("http://10.0.0.5:3000"));
    insereApi(*m_c, 2, QStringLiteral("OUTRA"), QStringLiteral("http://outra:1"), QStringLiteral("outra@x"),
              QStringLiteral("outra"));
    insereApi(*m_c, 5, QStringLiteral("QUINTA"), QStringLiteral("http://quinta:5"),
              QStringLiteral("quinta@x"), QStringLiteral("quinta"));
    // The quote in the name makes the lookup by name depend on correct quoting in the SQL text.
    insereApi(*m_c, 3, QStringLiteral("ECO'TRACE"), QStringLiteral("http://aspas:3"));
    // The resources of API 1 are numbered from 11, those of APIs 2, 3 and 5 from 21, 31 and 51.
    // The ranges stay apart, so an id tells which API a resource was read from.
    insereRecursosEcoTrace(*m_c, 1, 11);
    int id = 21;
    for (const QString &nome : nomesRecursos())
        insereRecurso(*m_c, id++, 2, nome, QStringLiteral("/outra/") + nome);
    id = 51;
    for (const QString &nome : nomesRecursos())
        insereRecurso(*m_c, id++, 5, nome, QStringLiteral("/quinta/") + nome);
    id = 31;
    for (const QString &nome : nomesRecursos())
        insereRecurso(*m_c, id++, 3, nome, QStringLiteral("/aspas/") + nome);
    // Some tests reach this database by its folder instead of through m_c, so the rows have to be
    // committed before a test starts.
    t.commit();
}

void TstRecursosApi::cleanup()
{
    // The connection is closed first, while its database still exists.
    m_c.reset();
    m_db.reset();
}

void TstRecursosApi::gravaUrl(const QString &url)
{
    db::Query q(*m_c,
                QStringLiteral("UPDATE ZAMPO_MAT.INTEGRACAO_API SET URL = :URL WHERE ID_INTEGRACAO_API = 1"));
    // A null text is stored as SQL NULL, while an empty one is bound as an empty text.
    q.bind(QStringLiteral("URL"), url.isNull() ? db::Value() : db::Value(url));
    q.exec();
}

void TstRecursosApi::recursos_data()
{
    QTest::addColumn<int>("operacao");
    QTest::addColumn<QString>("recurso");
    for (int i = 0; i < nomesRecursos().size(); ++i)
        QTest::newRow(qPrintable(nomesRecursos().at(i))) << i << nomesRecursos().at(i);
}

void TstRecursosApi::recursos()
{
    QFETCH(int, operacao);
    QFETCH(QString, recurso);
    // Blanks around the stored path are not part of it.
    db::Query q(*m_c, QStringLiteral("UPDATE ZAMPO_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = "
                                     "'  ' || STORED_PROCEDURE || ' ' WHERE ID_INTEGRACAO_API = 1"));
    q.exec();

    // Id 0 means that no id is given, so the API is looked up by its name.
    TFMXRecursosAPI api(*m_c, QStringLiteral("ECOTRACE"), 0);
    QCOMPARE((api.*kOperacoes[operacao])(), QStringLiteral("/Ecotrace/") + recurso);
    // The id of the row just used is kept in the object: operation 0 leaves 11, operation 3 leaves
    // 14.
    QCOMPARE(api.ULTIMOIDINTEGRACAO(), 11 + operacao);
    QVERIFY(api.IsDBX());
    QCOMPARE(api.SQLConnection(), m_c.get());
    QCOMPARE(api.NOMEAPI(), QStringLiteral("ECOTRACE"));
}

void TstRecursosApi::recursoAusente_data()
{
    QTest::addColumn<QString>("caminho"); // the stored path; a null text removes the row
    QTest::addColumn<int>("idDepois");
    // The two expected ids differ by cause: with no row the id ends at 0, while a row without a
    // usable path still leaves its own id, 12, although the call raises the same error.
    QTest::newRow("sem linha") << QString() << 0;
    QTest::newRow("caminho em branco") << QStringLiteral("   ") << 12;
    QTest::newRow("caminho nulo") << QStringLiteral("<null>") << 12;
}

void TstRecursosApi::recursoAusente()
{
    QFETCH(QString, caminho);
    QFETCH(int, idDepois);
    // Row 12 belongs to EnviaClassificacaoAbate, index 1 of the API whose ids start at 11.
    if (caminho.isNull()) {
        db::Query(*m_c,
                  QStringLiteral("DELETE FROM ZAMPO_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 12"))
            .exec();
    } else {
        db::Query q(*m_c, QStringLiteral("UPDATE ZAMPO_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = :C "
                                         "WHERE ID_INTEGRACAO_RECURSO = 12"));
        // The marker "<null>" stands for SQL NULL, because a null QString already means that the
        // row is to be deleted.
        q.bind(QStringLiteral("C"), caminho == QLatin1String("<null>") ? db::Value() : db::Value(caminho));
        q.exec();
    }
    TFMXRecursosAPI api(*m_c, QStringLiteral("ECOTRACE"), 0);
    // A successful call comes first so that the object holds id 11. The 0 expected later then
    // proves that a failed lookup clears the earlier id instead of leaving it behind.
    QCOMPARE(api.EnviaCorrelacionamentoAbate(), QStringLiteral("/Ecotrace/EnviaCorrelacionamentoAbate"));
    QCOMPARE(api.ULTIMOIDINTEGRACAO(), 11);
    QCOMPARE(erroDe([&] { api.EnviaClassificacaoAbate(); }),
             QStringLiteral("EnviaClassificacaoAbate , Recurso não encontrado/não cadastrado"));
    QCOMPARE(api.ULTIMOIDINTEGRACAO(), idDepois);
}

void TstRecursosApi::selecaoDaApi_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("caminho"); // empty: not found
    QTest::newRow("pelo nome") << QStringLiteral("ECOTRACE") << 0 << QStringLiteral("/Ecotrace/EscalaAbate");
    QTest::newRow("nome em minúsculas")
        << QStringLiteral("ecotrace") << 0 << QStringLiteral("/Ecotrace/EscalaAbate");
    QTest::newRow("nome com aspas") << QStringLiteral("ECO'TRACE") << 0
                                    << QStringLiteral("/aspas/EscalaAbate");
    // A nonzero id decides alone: the name matches API 1, yet the path comes from API 5.
    QTest::newRow("id 5 vence o nome")
        << QStringLiteral("ECOTRACE") << 5 << QStringLiteral("/quinta/EscalaAbate");
    QTest::newRow("id 2 sem nome") << QString() << 2 << QStringLiteral("/outra/EscalaAbate");
    // An id without a row does not fall back to the name, even though ECOTRACE exists.
    QTest::newRow("id sem linha") << QStringLiteral("ECOTRACE") << 9 << QString();
    // Pasted in unquoted, this text would close the literal and add a condition that is true for
    // every row. It has to be compared as a plain name, which matches nothing.
    QTest::newRow("nome que tenta mudar o SQL") << QStringLiteral("X' OR '1'='1") << 0 << QString();
    QTest::newRow("nome desconhecido") << QStringLiteral("NENHUMA") << 0 << QString();
}

void TstRecursosApi::selecaoDaApi()
{
    QFETCH(QString, nome);
    QFETCH(int, id);
    QFETCH(QString, caminho);
    TFMXRecursosAPI api(*m_c, nome, id);
    QString obtido;
    const QString erro = erroDe([&] { obtido = api.EscalaAbate(); });
    if (caminho.isEmpty()) {
        QCOMPARE(erro, QStringLiteral("EscalaAbate , Recurso não encontrado/não cadastrado"));
        // The object is new in each data row, so 0 here means that the failed lookup recorded no
        // id.
        QCOMPARE(api.ULTIMOIDINTEGRACAO(), 0);
    } else {
        // The test is for a null text, not an empty one, because erroDe returns null when nothing
        // was raised.
        QVERIFY2(erro.isNull(), qPrintable(erro));
        QCOMPARE(obtido, caminho);
        QVERIFY(api.ULTIMOIDINTEGRACAO() > 0);
    }
    // The API name is a literal of the statement with its quotes doubled.
    QString literal = nome;
    // X' OR '1'='1 becomes X'' OR ''1''=''1. The letter case is left alone, since the statement
    // itself applies UPPER to the literal. The check also covers the rows chosen by id, whose
    // statement still carries the name.
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    QVERIFY2(api.sqlText().contains(QStringLiteral("UPPER('") + literal + QStringLiteral("')")),
             qPrintable(api.sqlText()));
}

void TstRecursosApi::credenciais()
{
    TFMXAutenticacao aut(*m_c, 7, QStringLiteral("ECOTRACE"), 0);
    QCOMPARE(aut.CNPJ(), QStringLiteral("12345678000195"));
    QCOMPARE(aut.EMAIL(), QStringLiteral("integracao@frigorifico.example.com"));
    QCOMPARE(aut.SENHA(), QStringLiteral("s3nha-Secreta!"));
    QCOMPARE(aut.BASEURL(), QStringLiteral("http://10.0.0.5:3000"));
    QCOMPARE(aut.HOST(), QStringLiteral("10.0.0.5"));
    QCOMPARE(aut.PORTA(), QStringLiteral("3000"));
    QVERIFY(aut.IsDBX());
    QCOMPARE(aut.SQLCONNECTION(), m_c.get());
    // An object bound to a connection has no database name; the two bindings exclude each other.
    QVERIFY(aut.DBNAME().isEmpty());
}

void TstRecursosApi::credenciaisPorIdDaApi()
{
    // The id selects the row; the name is then ignored.
    TFMXAutenticacao aut(*m_c, 7, QStringLiteral("ECOTRACE"), 5);
    // Row 5 is named QUINTA, so these values could not have come from a lookup that also required
    // the name ECOTRACE.
    QCOMPARE(aut.EMAIL(), QStringLiteral("quinta@x"));
    QCOMPARE(aut.SENHA(), QStringLiteral("quinta"));
    QCOMPARE(aut.BASEURL(), QStringLiteral("http://quinta:5"));
}

void TstRecursosApi::semApiNemEmpresa()
{
    db::Query(*m_c, QStringLiteral("DELETE FROM ZAMPO_MAT.INTEGRACAO_API")).exec();
    // Company 99 is never inserted and the API table is now empty. Bound to a connection, the
    // object is still built and reports empty texts.
    TFMXAutenticacao semEmpresa(*m_c, 99, QStringLiteral("ECOTRACE"), 0);
    QVERIFY(semEmpresa.CNPJ().isEmpty());
    QVERIFY(semEmpresa.EMAIL().isEmpty());
    QVERIFY(semEmpresa.SENHA().isEmpty());
    QVERIFY(semEmpresa.BASEURL().isEmpty());
    QVERIFY(semEmpresa.HOST().isEmpty());
    QVERIFY(semEmpresa.PORTA().isEmpty());

    // Bound by name, the constructor itself raises when there is no URL, although company 7
    // exists.
    QCOMPARE(erroDe([&] { TFMXAutenticacao(m_db->folder(), 7, QStringLiteral("ECOTRACE"), 0); }),
             QStringLiteral("Atenção! URL não informada na API ECOTRACE"));
}

void TstRecursosApi::hostPorta_data()
{
    // The two bindings split the same URL by different rules, so each has its own expected host
    // and port.
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("hostConexao");
    QTest::addColumn<QString>("portaConexao");
    QTest::addColumn<QString>("hostNomeado");
    QTest::addColumn<QString>("portaNomeado"); // null: the named binding refuses the URL

    QTest::newRow("host e porta") << "http://10.0.0.5:3000"
                                  << "10.0.0.5"
                                  << "3000"
                                  << "10.0.0.5"
                                  << "3000";
    // The port text is not limited to digits: it runs on into the path and ends after ten
    // characters, so "3000/api/v1" gives "3000/api/v".
    QTest::newRow("caminho após a porta") << "http://10.0.0.5:3000/api/v1"
                                          << "10.0.0.5"
                                          << "3000/api/v"
                                          << "10.0.0.5"
                                          << "3000/api/v";
    // With no colon after the host, the connection binding takes everything after "//" as host and
    // leaves the port empty. The named binding does the reverse: an empty host, and the first ten
    // characters, "ecotrace.e", as port.
    QTest::newRow("sem porta") << "https://ecotrace.example.com/api"
                               << "ecotrace.example.com/api"
                               << ""
                               << ""
                               << "ecotrace.e";
    // Without "//" the URL loses its first character.
    QTest::newRow("sem barras") << "10.0.0.5:3000"
                                << "0.0.0.5"
                                << "3000"
                                << "0.0.0.5"
                                << "3000";
    QTest::newRow("vazia") << ""
                           << ""
                           << ""
                           << "" << QString();
    // Here too the first character is dropped, so three blanks give a host of two. The named
    // binding treats a blank URL as missing.
    QTest::newRow("só brancos") << "   "
                                << "  "
                                << ""
                                << "" << QString();
}

void TstRecursosApi::hostPorta()
{
    QFETCH(QString, url);
    QFETCH(QString, hostConexao);
    QFETCH(QString, portaConexao);
    QFETCH(QString, hostNomeado);
    QFETCH(QString, portaNomeado);
    gravaUrl(url);

    TFMXAutenticacao conexao(*m_c, 7, QStringLiteral("ECOTRACE"), 0);
    // The base URL comes back exactly as stored, blanks and path included.
    QCOMPARE(conexao.BASEURL(), url);
    QCOMPARE(conexao.HOST(), hostConexao);
    QCOMPARE(conexao.PORTA(), portaConexao);

    // The named binding, on the same database by its folder.
    if (portaNomeado.isNull()) {
        QCOMPARE(erroDe([&] { TFMXAutenticacao(m_db->folder(), 7, QStringLiteral("ECOTRACE"), 0); }),
                 QStringLiteral("Atenção! URL não informada na API ECOTRACE"));
        return;
    }
    TFMXAutenticacao nomeado(m_db->folder(), 7, QStringLiteral("ECOTRACE"), 0);
    QCOMPARE(nomeado.HOST(), hostNomeado);
    QCOMPARE(nomeado.PORTA(), portaNomeado);
    QCOMPARE(nomeado.CNPJ(), QStringLiteral("12345678000195"));
    QCOMPARE(nomeado.DBNAME(), m_db->folder());
    QVERIFY(!nomeado.IsDBX());
    QCOMPARE(nomeado.SQLCONNECTION(), nullptr);
}

void TstRecursosApi::trocaDeVinculo()
{
    TFMXAutenticacao aut(*m_c, 7, QStringLiteral("ECOTRACE"), 0);
    // Each setter replaces the binding: giving a name drops the connection, and giving a
    // connection clears the name.
    aut.setDBNAME(QStringLiteral("OUTRO"));
    QCOMPARE(aut.DBNAME(), QStringLiteral("OUTRO"));
    QCOMPARE(aut.SQLCONNECTION(), nullptr);
    QVERIFY(!aut.IsDBX());
    aut.setSQLCONNECTION(m_c.get());
    QCOMPARE(aut.SQLCONNECTION(), m_c.get());
    QVERIFY(aut.DBNAME().isEmpty());
    QVERIFY(aut.IsDBX());
}

void TstRecursosApi::bancoNomeado_data()
{
    QTest::addColumn<QString>("forma");
    QTest::newRow("pasta do banco") << QStringLiteral("pasta");
    QTest::newRow("configuração") << QStringLiteral("configuracao");
    QTest::newRow("nome da pasta da conexão principal") << QStringLiteral("principal");
}

// A server text names its database by itself, as a folder does; it never
// reaches the "not configured" message, which would show its password.
void TstRecursosApi::servidorNomeadoPeloProprioTexto()
{
    const QString texto = QStringLiteral("postgresql://operador:segredo@/zampo?host=/run/zampo");
    QCOMPARE(ecotrace::resolveNamedDatabase(texto).database, texto);
    // Blanks around a server text are trimmed; the ones between its parts stay.
    QCOMPARE(ecotrace::resolveNamedDatabase(QStringLiteral(" host=/run/zampo dbname=zampo ")).database,
             QStringLiteral("host=/run/zampo dbname=zampo"));
}

void TstRecursosApi::bancoNomeado()
{
    QFETCH(QString, forma);
    QString nome = m_db->folder();
    // Declared outside the branches because the library has to stay alive while the name is
    // resolved against its main connection below.
    std::unique_ptr<db::TGlobal_Library> biblioteca;
    if (forma == QLatin1String("configuracao")) {
        nome = QStringLiteral("planta-teste");
        // The variable's suffix is the database name in upper case with the hyphen turned into an
        // underscore: planta-teste becomes PLANTA_TESTE.
        qputenv("ZAMPO_DATABASE_PLANTA_TESTE", m_db->folder().toLocal8Bit());
    } else if (forma == QLatin1String("principal")) {
        biblioteca = std::make_unique<db::TGlobal_Library>();
        biblioteca->DBXConnection.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("7"));
        if (testsupport::TestDatabase::onServer()) {
            // A server text has no folder name: the main connection is named by its own text.
            biblioteca->DBXConnection.setDatabase(m_db->folder());
        } else {
            // The folder's name, in another case, for a "SERVER NAME" written with a final separator.
            biblioteca->DBXConnection.setDatabase(m_db->folder() + QLatin1Char('/'));
            nome = QFileInfo(m_db->folder()).fileName().toUpper();
        }
    }

    TFMXRecursosAPI api(nome, QStringLiteral("ECOTRACE"), 0);
    QVERIFY(!api.IsDBX());
    // The object keeps the name as given; resolving it does not replace it with the folder.
    QCOMPARE(api.DBNAME(), nome);
    QCOMPARE(api.CancelaPeso(), QStringLiteral("/Ecotrace/CancelaPeso"));
    QCOMPARE(api.ULTIMOIDINTEGRACAO(), 17);

    const ecotrace::NamedDatabase resolvido = ecotrace::resolveNamedDatabase(nome);
    // A prefix is compared because the main connection's text may end with the separator added
    // above.
    QVERIFY(resolvido.database.startsWith(m_db->folder()));
    // Resolving through the main connection also hands over its parameters, not just the database
    // text.
    if (forma == QLatin1String("principal"))
        QCOMPARE(resolvido.params.value(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("7"));
    // The environment belongs to the whole process, so the variable is removed before other rows
    // and tests run.
    qunsetenv("ZAMPO_DATABASE_PLANTA_TESTE");
}

void TstRecursosApi::bancoNomeadoDesconhecido()
{
    QCOMPARE(erroDe([] { ecotrace::resolveNamedDatabase(QStringLiteral("nenhum")); }),
             QStringLiteral("Banco de dados \"nenhum\" não configurado."));
    // Building the object with an unknown name raises nothing; the name is resolved when an
    // operation first needs the database.
    TFMXRecursosAPI api(QStringLiteral("nenhum"), QStringLiteral("ECOTRACE"), 0);
    QCOMPARE(erroDe([&] { api.EscalaAbate(); }),
             QStringLiteral("Banco de dados \"nenhum\" não configurado."));
}

// The tests need no GUI, so a core application is enough. The moc output is included below because
// the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TstRecursosApi)
#include "tst_recursosapi.moc"
