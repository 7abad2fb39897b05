// The common routines on a real embedded database.

#include "TestDatabase.h"
#include "base/Error.h"
#include "db/CommonRoutines.h"
#include "db/GlobalLibrary.h"
#include "db/Query.h"

#include <QTest>

using db::Value;

class TstCommonRoutines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void buscaCampo();
    void buscaConfig();
    void empresaAtualFollowsSetEmpresa();
    void proximaSequencia();
    void proximaSequenciaUnknown_data();
    void proximaSequenciaUnknown();
    void dataHoraServidorUsesServerClock();
    void clausulaIn_data();
    void clausulaIn();
    void clausulaInRefusesOtherTypes_data();
    void clausulaInRefusesOtherTypes();
    void clausulaInIsPrivateToEachConnection();
    void marcaUsoLayoutStampsTheLayout();
    void nomeEstacao_data();
    void nomeEstacao();
    void contemNaoDigito_data();
    void contemNaoDigito();
    void hexParaTexto_data();
    void hexParaTexto();

private:
    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_c;
};

void TstCommonRoutines::init()
{
    m_db = std::make_unique<testsupport::TestDatabase>();
    m_c = m_db->connect();
    db::Query(*m_c, "CREATE TABLE ZAMPO.CADASTRO_TESTE (ID NUMBER(8), NOME VARCHAR2(20), ATIVO NUMBER(1))")
        .exec();
    db::Query(*m_c, "INSERT INTO ZAMPO.CADASTRO_TESTE VALUES (1, 'um', 0), (2, 'dois', 1), (3, NULL, 1)")
        .exec();
}

void TstCommonRoutines::cleanup()
{
    m_c.reset();
    m_db.reset();
}

void TstCommonRoutines::buscaCampo()
{
    const Value found = db::BuscaCampo(*m_c, "ZAMPO.CADASTRO_TESTE", "NOME", "ID", Value(2));
    QCOMPARE(found.kind(), Value::Kind::Text);
    QCOMPARE(found.toText(), QString("dois"));
    QVERIFY(db::BuscaCampo(*m_c, "ZAMPO.CADASTRO_TESTE", "NOME", "ID", Value(1), "ATIVO = 1").isNull());
    QVERIFY(db::BuscaCampo(*m_c, "ZAMPO.CADASTRO_TESTE", "NOME", "ID", Value(99)).isNull());
    // A number comes back as its text form.
    QCOMPARE(db::BuscaCampo(*m_c, "ZAMPO.CADASTRO_TESTE", "ATIVO", "NOME", Value("dois")).toText(),
             QString("1"));
}

void TstCommonRoutines::buscaConfig()
{
    db::Query(*m_c, "DELETE FROM ZAMPO.CONFIG_ZAMPO").exec();
    QVERIFY(db::BuscaConfig(*m_c, "TIPO_SEQUENCIA_ABATE").isNull());
    db::Query(*m_c, "INSERT INTO ZAMPO.CONFIG_ZAMPO (ID_CONFIG_ZAMPO, TIPO_SEQUENCIA_ABATE) VALUES (1, 'E')")
        .exec();
    QCOMPARE(db::BuscaConfig(*m_c, "TIPO_SEQUENCIA_ABATE").toText(), QString("E"));
}

void TstCommonRoutines::empresaAtualFollowsSetEmpresa()
{
    QCOMPARE(db::EmpresaAtual(*m_c).toInt(), 1);
    QCOMPARE(db::EmpresaAtual(*m_c).kind(), Value::Kind::Int32);
    db::setEmpresa(*m_c, 3);
    QCOMPARE(db::EmpresaAtual(*m_c).toInt(), 3);
}

void TstCommonRoutines::proximaSequencia()
{
    const double first = db::ProximaSequencia(*m_c, "  ZAMPO_PEC.SQ_REGISTRO_ABATE  ");
    const double second = db::ProximaSequencia(*m_c, "zampo_pec.sq_registro_abate");
    QCOMPARE(second, first + 1);
}

void TstCommonRoutines::proximaSequenciaUnknown_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown sequence") << " ZAMPO_PEC.SQ_NAO_EXISTE "
                                      << "Sequence ZAMPO_PEC.SQ_NAO_EXISTE não existe!";
    QTest::newRow("unknown schema") << "OUTRO.SQ_X"
                                    << "Sequence OUTRO.SQ_X não existe!";
    QTest::newRow("not a name") << "SQ_X FROM DUAL; --"
                                << "Sequence SQ_X FROM DUAL; -- não existe!";
}

void TstCommonRoutines::proximaSequenciaUnknown()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    try {
        db::ProximaSequencia(*m_c, name);
        QFAIL("no error");
    } catch (const db::Error &e) {
        QCOMPARE(e.message(), message);
    }
}

void TstCommonRoutines::dataHoraServidorUsesServerClock()
{
    const QDateTime fixed(QDate(2024, 3, 7), QTime(14, 5, 9));
    m_c->setFixedServerNow(fixed);
    QCOMPARE(db::DataHoraServidor(*m_c), fixed);
    m_c->setFixedServerNow(std::nullopt);
    QVERIFY(qAbs(db::DataHoraServidor(*m_c).secsTo(QDateTime::currentDateTime())) < 5);
}

void TstCommonRoutines::clausulaIn_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("column");
    QTest::newRow("integer") << Value(10) << "NUMERO";
    QTest::newRow("double") << Value(2.5) << "NUMERO";
    QTest::newRow("date") << Value(QDateTime(QDate(2024, 3, 7), QTime(0, 0))) << "DATA";
    QTest::newRow("text") << Value("SB") << "CARACTER";
}

void TstCommonRoutines::clausulaIn()
{
    QFETCH(Value, value);
    QFETCH(QString, column);
    db::InsereClausulaIn(*m_c, 10, Value(99));
    db::LimpaClausulaIn(*m_c, 10);
    db::InsereClausulaIn(*m_c, 10, value);
    db::InsereClausulaIn(*m_c, 11, Value(1));
    db::Query q(*m_c, "SELECT NUMERO, DATA, CARACTER FROM ZAMPO.CLAUSULA_IN WHERE CHAVE = :CHAVE");
    q.bind("CHAVE", Value(10));
    db::ResultSet r = q.open();
    QCOMPARE(r.rowCount(), 1);
    for (const QString &c : {QString("NUMERO"), QString("DATA"), QString("CARACTER")})
        QCOMPARE(r.field(c).isNull(), c != column);
    QVERIFY(r.field(column) == value);
}

void TstCommonRoutines::clausulaInRefusesOtherTypes_data()
{
    QTest::addColumn<Value>("value");
    QTest::newRow("null") << Value();
    QTest::newRow("boolean") << Value(true);
    QTest::newRow("64-bit integer") << Value(qint64(105000000000001));
}

void TstCommonRoutines::clausulaInRefusesOtherTypes()
{
    QFETCH(Value, value);
    try {
        db::InsereClausulaIn(*m_c, 10, value);
        QFAIL("no error");
    } catch (const db::Error &e) {
        QCOMPARE(e.message(), QString("Tipo de dado inválido!"));
    }
    QVERIFY(db::Query(*m_c, "SELECT CHAVE FROM ZAMPO.CLAUSULA_IN").open().isEmpty());
}

void TstCommonRoutines::clausulaInIsPrivateToEachConnection()
{
    auto other = m_db->connect();
    db::InsereClausulaIn(*m_c, 10, Value(1));
    db::InsereClausulaIn(*other, 10, Value(2));
    db::InsereClausulaIn(*other, 10, Value(3));
    QCOMPARE(db::Query(*m_c, "SELECT NUMERO FROM ZAMPO.CLAUSULA_IN WHERE CHAVE = 10").open().rowCount(), 1);
    QCOMPARE(db::Query(*other, "SELECT NUMERO FROM ZAMPO.CLAUSULA_IN WHERE CHAVE = 10").open().rowCount(), 2);
    db::LimpaClausulaIn(*other, 10);
    QCOMPARE(db::Query(*m_c, "SELECT NUMERO FROM ZAMPO.CLAUSULA_IN WHERE CHAVE = 10").open().rowCount(), 1);
}

void TstCommonRoutines::marcaUsoLayoutStampsTheLayout()
{
    db::Query(*m_c, "INSERT INTO ZAMPO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO) VALUES (12, 'Etiqueta')")
        .exec();
    db::Query(*m_c, "INSERT INTO ZAMPO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO) VALUES (13, 'Outra')")
        .exec();
    const QDateTime now(QDate(2024, 3, 7), QTime(14, 5, 9));
    m_c->setFixedServerNow(now);
    db::MarcaUsoLayout(*m_c, 12);
    db::ResultSet r =
        db::Query(*m_c, "SELECT ID_LAYOUT_EXP, DATA_UTILIZACAO FROM ZAMPO_VEN.LAYOUT_EXP ORDER BY 1").open();
    QCOMPARE(r.field("DATA_UTILIZACAO").toDateTime(), now);
    r.next();
    QVERIFY(r.field("DATA_UTILIZACAO").isNull());
}

void TstCommonRoutines::nomeEstacao_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("clientName");
    QTest::addColumn<QString>("expected");
    const int A = int(db::VarianteNomeEstacao::A), B = int(db::VarianteNomeEstacao::B);
    QTest::newRow("A client used, upper case") << A << "caixa01"
                                               << "CAIXA01";
    QTest::newRow("A empty") << A << ""
                             << "BALANCA-07";
    QTest::newRow("A Console") << A << "Console"
                               << "BALANCA-07";
    QTest::newRow("A MS Sans Serif") << A << "MS Sans Serif"
                                     << "BALANCA-07";
    QTest::newRow("A three letters") << A << "abc"
                                     << "BALANCA-07";
    QTest::newRow("A three letters and blanks") << A << "  abc  "
                                                << "BALANCA-07";
    QTest::newRow("A used untrimmed") << A << " caixa01"
                                      << " CAIXA01";
    QTest::newRow("A longer than 15") << A << "estacao-muito-longa"
                                      << "BALANCA-07";
    QTest::newRow("A question mark kept") << A << "cai?xa"
                                          << "CAI?XA";
    QTest::newRow("B question mark") << B << "cai?xa"
                                     << "BALANCA-07";
    QTest::newRow("B y with diaeresis") << B << QString("caixa") + QChar(0xFF) << "BALANCA-07";
    QTest::newRow("B long name kept") << B << "estacao-muito-longa"
                                      << "ESTACAO-MUITO-LONGA";
    QTest::newRow("only a to z upper-cased") << A << "balança"
                                             << "BALANçA";
}

void TstCommonRoutines::nomeEstacao()
{
    QFETCH(int, variant);
    QFETCH(QString, clientName);
    QFETCH(QString, expected);
    QCOMPARE(db::NomeEstacao(db::VarianteNomeEstacao(variant), clientName, "balanca-07"), expected);
}

void TstCommonRoutines::contemNaoDigito_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("digits") << "123" << false;
    QTest::newRow("letter") << "12A" << true;
    QTest::newRow("blank") << "1 2" << true;
    QTest::newRow("empty") << "" << false;
}

void TstCommonRoutines::contemNaoDigito()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(db::ContemNaoDigito(text), expected);
}

void TstCommonRoutines::hexParaTexto_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QString>("expected");
    QTest::newRow("AB") << QByteArray("41004200") << "AB";
    QTest::newRow("lower case digits") << QByteArray("e900") << QString(QChar(0xE9));
    QTest::newRow("odd digit ignored") << QByteArray("410042000") << "AB";
    QTest::newRow("stops at non-hex") << QByteArray("4100zz00") << QString("A") + QChar(0);
    QTest::newRow("odd byte ignored") << QByteArray("410042") << "A";
    QTest::newRow("empty") << QByteArray() << "";
}

void TstCommonRoutines::hexParaTexto()
{
    QFETCH(QByteArray, hex);
    QFETCH(QString, expected);
    QCOMPARE(db::HexParaTexto(hex), expected);
}

QTEST_GUILESS_MAIN(TstCommonRoutines)
#include "tst_commonroutines.moc"
