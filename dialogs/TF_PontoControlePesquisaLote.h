#pragma once
// TF_PontoControlePesquisaLote: the lot search ("Pesquisa Lote"). Lists the
// slaughter lots of one date and company in schedule order and lets the operator
// pick one: Enter or a double click chooses the row (OK), Esc cancels. After OK
// the caller reads the chosen row from Q_PesquisaLote(); the dialog does no
// database work beyond running its own query in abreConsulta.
//
// Created per use by the control point screen, which owns it and releases it
// after it closes. User-interface thread only.

#include "ResultSetModel.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "ui/base/TCF_Single_Form7.h"

#include <QDate>

class QTableView;
class QToolButton;

namespace dialogs {

class TF_PontoControlePesquisaLote : public ui::TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_PontoControlePesquisaLote(QWidget *owner = nullptr);
    ~TF_PontoControlePesquisaLote() override;

    QToolButton *B_Ok = nullptr;               // "<F12> &Ok"
    QTableView *gridLotes = nullptr;           // read-only, fills the area under the toolbar
    ResultSetModel *ds_PesquisaLote = nullptr; // the grid's rows

    // Runs Q_PesquisaLote for the company's lots of the slaughter date and shows
    // them, the first row selected. An invalid date lists nothing.
    void abreConsulta(db::Connection &c, double empresa, const QDate &dataAbate);

    // The rows of Q_PesquisaLote. After OK the cursor stands on the chosen row
    // (at eof when there was none to choose).
    const db::ResultSet &Q_PesquisaLote() const;

public Q_SLOTS:
    void B_OkClick();
    void B_SairClick() override;

protected:
    void FormKeyDown(QWidget *Sender, int &Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QWidget *Sender, QChar &Key) override;
};

} // namespace dialogs
