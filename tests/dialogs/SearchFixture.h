#pragma once
// What the search dialog tests share: a small table of people on a real
// database, and a way to act on a modal window once it is up.

#include "TestDatabase.h"
#include "db/Query.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace searchtest {

// Runs `act` on the active modal window once it is up and `ready` accepts it
// (the caller then blocks in exec()).
inline void whenModal(
    std::function<void(QWidget *)> act, std::function<bool(QWidget *)> ready = [](QWidget *) { return true; })
{
    QTimer::singleShot(0, qApp, [act, ready]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && ready(modal))
            act(modal);
        else
            whenModal(act, ready);
    });
}

// ZAMPO.PESSOA_TESTE: CODIGO, NOME, ATIVO. Only João is inactive; one name is an
// attempt at pasting SQL, one holds a quote, one has no name.
struct People
{
    std::unique_ptr<testsupport::TestDatabase> database;
    std::unique_ptr<db::Connection> connection;
    QStringList statements; // as sent to the backend

    People()
    {
        database = std::make_unique<testsupport::TestDatabase>();
        connection = database->connect();
        db::Query(*connection, "CREATE TABLE ZAMPO.PESSOA_TESTE (CODIGO NUMBER(8), NOME VARCHAR2(60), "
                               "ATIVO NUMBER(1))")
            .exec();
        db::Query(*connection, "INSERT INTO ZAMPO.PESSOA_TESTE VALUES "
                               "(1, 'Ana Silva', 1), (2, 'João da Silva', 0), (3, 'SILVANA Souza', 1), "
                               "(4, 'Pedro Santos', 1), (5, 'Maria O''Brien', 1), "
                               "(6, '''; DROP TABLE ZAMPO.PESSOA_TESTE; --', 1), (7, 'silvia lima', 1), "
                               "(8, NULL, 1)")
            .exec();
        connection->setObserver([this](const QString &statement) { statements << statement; });
    }

    int count() const
    {
        db::Query q(*connection, "SELECT COUNT(*) AS N FROM ZAMPO.PESSOA_TESTE");
        return q.open().at(0, 0).toInt();
    }
};

// The texts of one column of a model, top to bottom.
inline QStringList column(const QAbstractItemModel *model, int col)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, col).data().toString();
    return texts;
}

} // namespace searchtest
