#pragma once
// The control point screen on a fresh copy of the demo plant for 15/12/2026, for
// the tests that drive it: a lot picked in the lot search, codes as the readers
// send them, keys to the control that has the focus, and modal boxes answered.

#include "PlantaDemo.h"
#include "TestDatabase.h"
#include "controlpoint/TF_PontoControleRastreabilidade1.h"
#include "db/GlobalLibrary.h"

#include <QObject>
#include <QStringList>
#include <memory>

class TelaDemo : public QObject
{
    Q_OBJECT
protected:
    using Tela = controlpoint::TF_PontoControleRastreabilidade1;
    void init();
    void cleanup();
    void sql(const QString &statement);
    qint64 numero(const QString &query);
    Tela &abreComLote(int linha = telademo::kLinhaLote2);
    void le(const QString &codigo);
    // A key as the operator presses it: to the control that has the focus.
    void tecla(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void ativa(Tela &tela);
    // Answers the next modal box with `resposta` (the input text) and records its text.
    void respondeProximaCaixa(const QString &resposta = {});
    // A registration of 15/12/2026, company 1, with the given columns and values.
    void registra(const QString &colunas, const QString &valores);

    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<db::TGlobal_Library> m_global;
    std::unique_ptr<Tela> m_tela;
    QStringList m_caixas;
};
