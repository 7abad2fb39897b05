/*
 * Stands in for the operator, the readers and the server around a control point screen. init
 * builds the database and then the connection, abreComLote puts a screen with a chosen lot on
 * them, and le and tecla feed it. Modal boxes are answered by a zero-delay timer, set before the
 * call that opens the box, because that call returns only when the box has closed. cleanup takes
 * everything down in the reverse order.
 */
#include "TelaDemo.h"

#include "db/Query.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>

using controlpoint::TF_PontoControleRastreabilidade1;
namespace atalho = controlpoint::atalho;

void TelaDemo::init()
{
    m_db = testsupport::TestDatabase::withDemoPlant(QDate(2026, 12, 15));
    m_global = std::make_unique<db::TGlobal_Library>();
    m_global->DBXConnection.setDatabase(m_db->folder());
    m_global->DBXConnection.setParam("DEFAULT COMPANY", "1");
    m_global->DBXConnection.setFixedServerNow(QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    m_global->DBXConnection.open();
    m_caixas.clear();
}

void TelaDemo::cleanup()
{
    m_tela.reset();
    m_global.reset();
    m_db.reset();
}

void TelaDemo::sql(const QString &statement)
{
    db::Query(m_global->DBXConnection, statement).exec();
}

qint64 TelaDemo::numero(const QString &query)
{
    return db::Query(m_global->DBXConnection, query).open().field(0).toInt64();
}

void TelaDemo::registra(const QString &colunas, const QString &valores)
{
    // Counts on for the whole process, since init does not reset it; the first row gets 900001.
    static int proximo = 900000;
    sql(QStringLiteral("INSERT INTO ZAMPO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, DATA_ABATE, CODIGO_EMPRESA, %1) "
                       "VALUES (%2, '2026-12-15 00:00:00', 1, %3)")
            .arg(colunas)
            .arg(++proximo)
            .arg(valores));
}

void TelaDemo::respondeProximaCaixa(const QString &resposta)
{
    // Call this before the step that opens the box; it answers one box only.
    QTimer::singleShot(0, this, [this, resposta] {
        QWidget *caixa = QApplication::activeModalWidget();
        QVERIFY(caixa);
        // An input dialog is also a QDialog, so it is tried first; the general branch would accept
        // it without the text.
        if (auto *entrada = qobject_cast<QInputDialog *>(caixa)) {
            m_caixas << entrada->windowTitle() + QStringLiteral(" | ") + entrada->labelText();
            entrada->setTextValue(resposta);
            entrada->accept();
            return;
        }
        QStringList textos;
        for (QLabel *l : caixa->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                textos << l->text();
        m_caixas << textos.join(QLatin1Char('|'));
        static_cast<QDialog *>(caixa)->accept();
    });
}

TelaDemo::Tela &TelaDemo::abreComLote(int linha)
{
    m_tela = std::make_unique<TF_PontoControleRastreabilidade1>(*m_global);
    m_tela->show();
    QTimer::singleShot(0, this, [linha] {
        auto *dialogo = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialogo);
        auto *grade = dialogo->findChild<QAbstractItemView *>("gridLotes");
        grade->setCurrentIndex(grade->model()->index(linha, 0));
        dialogo->findChild<QAbstractButton *>("B_Ok")->click();
    });
    m_tela->ComDataPacketPacket(QStringLiteral("F3"));
    // QCOMPARE returns without a value when it fails, which cannot compile in a function returning
    // a reference; inside the lambda the failure is recorded and the screen is still returned.
    [&] { QCOMPARE(m_tela->atalhoAcionado(), atalho::F2); }();
    return *m_tela;
}

void TelaDemo::tecla(int key, Qt::KeyboardModifiers mods)
{
    QWidget *alvo = m_tela->focusWidget() ? m_tela->focusWidget() : m_tela.get();
    QTest::keyClick(alvo, static_cast<Qt::Key>(key), mods);
}

void TelaDemo::ativa(TF_PontoControleRastreabilidade1 &tela)
{
    tela.activateWindow();
    QApplication::setActiveWindow(&tela);
    QVERIFY(QTest::qWaitForWindowActive(&tela));
}

void TelaDemo::le(const QString &codigo)
{
    m_tela->ComDataPacketPacket(codigo);
}
