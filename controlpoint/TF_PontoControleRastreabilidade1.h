#pragma once
// The traceability control point #1 screen: the operator registers each animal
// entering the slaughter line. The screen keeps the given names of its controls
// and steps; the rules it runs live beside it in this folder, one concern per
// file. Created by the plug-in for each opening; user-interface thread only.

#include "ui/base/TCF_Single_Form7.h"

namespace db {
class TGlobal_Library;
class Connection;
} // namespace db

namespace controlpoint {

class TF_PontoControleRastreabilidade1 : public ui::TCF_Single_Form7
{
    Q_OBJECT
public:
    TF_PontoControleRastreabilidade1(db::TGlobal_Library &global, QWidget *owner = nullptr);
    ~TF_PontoControleRastreabilidade1() override;

    static constexpr int alturaComClassificacao = 742;
    static constexpr int alturaSemClassificacao = 664;

    db::Connection &conexao() const;

private:
    db::TGlobal_Library &m_global;
};

} // namespace controlpoint
