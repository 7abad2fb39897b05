/*
 * Translates between scripted answers and live Qt dialogs, in both directions. For a replay,
 * answerMisfit() checks an answer against the dialog without changing it, and applyAnswer() then
 * carries it out, relying on that check for the buttons, lists and fields it uses. After a dialog
 * has closed, answerGiven() reads its state back into an answer. Both directions share the same
 * helpers to find a list, a text field or a button, so a recorded answer meets the same widget
 * when it is replayed.
 */
#include "DialogAnswering.h"

#include "Script.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialog>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

namespace host {

namespace {

// A button of the dialog by objectName, when it can be clicked.
QAbstractButton *usableButton(const QDialog *dialog, const QString &name)
{
    auto *button = dialog->findChild<QAbstractButton *>(name);
    // isVisibleTo() asks whether the button would show if the dialog did, so the test also works
    // while the dialog itself is hidden.
    return button && button->isEnabled() && button->isVisibleTo(dialog) ? button : nullptr;
}

QAbstractButton *buttonWithRole(const QMessageBox *box, QMessageBox::ButtonRole role)
{
    const QList<QAbstractButton *> buttons = box->buttons();
    for (QAbstractButton *b : buttons)
        if (box->buttonRole(b) == role)
            return b;
    return nullptr;
}

// The message box's button for ok, yes or no.
QAbstractButton *messageBoxButton(const QMessageBox *box, DialogAnswer::Kind kind)
{
    switch (kind) {
    case DialogAnswer::Kind::Ok:
        // The standard button wins; the role is the fallback for boxes with other buttons. A box
        // offering Save but no Ok answers ok with Save, which has the accept role.
        if (QAbstractButton *b = box->button(QMessageBox::Ok))
            return b;
        return buttonWithRole(box, QMessageBox::AcceptRole);
    case DialogAnswer::Kind::Yes:
        if (QAbstractButton *b = box->button(QMessageBox::Yes))
            return b;
        return buttonWithRole(box, QMessageBox::YesRole);
    case DialogAnswer::Kind::No:
        if (QAbstractButton *b = box->button(QMessageBox::No))
            return b;
        return buttonWithRole(box, QMessageBox::NoRole);
    default:
        return nullptr;
    }
}

// The list of a list dialog: the first item view of its own window that holds a model.
QAbstractItemView *itemView(const QDialog *dialog)
{
    // The search goes through all descendants, so the window test is needed to leave out views in
    // windows of their own, such as a combo box's popup list.
    const QList<QAbstractItemView *> views = dialog->findChildren<QAbstractItemView *>();
    for (QAbstractItemView *v : views)
        if (v->window() == dialog && v->model() && v->isVisibleTo(dialog))
            return v;
    return nullptr;
}

QLineEdit *textField(const QDialog *dialog)
{
    // Read-only and disabled fields are passed over because an operator could not type into them.
    const QList<QLineEdit *> edits = dialog->findChildren<QLineEdit *>();
    for (QLineEdit *e : edits)
        if (e->window() == dialog && e->isEnabled() && e->isVisibleTo(dialog) && !e->isReadOnly())
            return e;
    return nullptr;
}

void acceptDialog(QDialog *dialog)
{
    // A click runs the handlers the dialog has connected to its button, which a bare accept()
    // would bypass.
    if (QAbstractButton *ok = usableButton(dialog, QStringLiteral("B_Ok")))
        ok->click();
    else
        dialog->accept();
}

void selectRow(QAbstractItemView *view, int row)
{
    // Answers count rows from 1 and the model from 0, so row 3 becomes index 2. The root index
    // matters for views that show only a branch of their model.
    const QModelIndex index = view->model()->index(row - 1, 0, view->rootIndex());
    view->setFocus();
    view->setCurrentIndex(index);
    // Moving the current index need not select the row in every selection mode, so the whole row
    // is selected explicitly, replacing any earlier selection.
    if (QItemSelectionModel *selection = view->selectionModel())
        selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(index);
}

void setInputValue(QInputDialog *input, const QString &text)
{
    switch (input->inputMode()) {
    case QInputDialog::IntInput:
        input->setIntValue(text.toInt());
        break;
    case QInputDialog::DoubleInput:
        input->setDoubleValue(text.toDouble());
        break;
    case QInputDialog::TextInput:
        input->setTextValue(text);
        break;
    }
}

QString inputValue(const QInputDialog *input)
{
    switch (input->inputMode()) {
    case QInputDialog::IntInput:
        return QString::number(input->intValue());
    case QInputDialog::DoubleInput:
        return QString::number(input->doubleValue());
    case QInputDialog::TextInput:
        break;
    }
    return input->textValue();
}

DialogAnswer::Kind messageBoxAnswer(const QMessageBox *box)
{
    QAbstractButton *clicked = box->clickedButton();
    if (!clicked)
        return DialogAnswer::Kind::Cancel;
    // Standard buttons are matched first. Custom buttons, and standard ones such as Save, go on to
    // the role test below, the mirror of messageBoxButton().
    switch (box->standardButton(clicked)) {
    case QMessageBox::Ok:
        return DialogAnswer::Kind::Ok;
    case QMessageBox::Yes:
        return DialogAnswer::Kind::Yes;
    case QMessageBox::No:
        return DialogAnswer::Kind::No;
    default:
        break;
    }
    switch (box->buttonRole(clicked)) {
    case QMessageBox::AcceptRole:
        return DialogAnswer::Kind::Ok;
    case QMessageBox::YesRole:
        return DialogAnswer::Kind::Yes;
    case QMessageBox::NoRole:
        return DialogAnswer::Kind::No;
    default:
        return DialogAnswer::Kind::Cancel;
    }
}

} // namespace

std::optional<DialogAnswer> answerGiven(const QDialog *dialog)
{
    // Returned unchanged for a rejected dialog, so the cancel promised in the header rests on the
    // kind a new DialogAnswer starts with.
    DialogAnswer answer;
    if (const auto *box = qobject_cast<const QMessageBox *>(dialog)) {
        answer.kind = messageBoxAnswer(box);
        return answer;
    }
    const bool accepted = dialog->result() == QDialog::Accepted;
    if (const auto *input = qobject_cast<const QInputDialog *>(dialog)) {
        // Tested before the value is read, so hidden text never enters the answer. Number inputs
        // have no such case.
        if (accepted && input->textEchoMode() != QLineEdit::Normal &&
            input->inputMode() == QInputDialog::TextInput)
            return std::nullopt;
        if (accepted) {
            answer.kind = DialogAnswer::Kind::Text;
            answer.text = inputValue(input);
        }
        return answer;
    }
    if (!accepted)
        return answer;
    // The list comes before the text field: a dialog with both, closed on its third row, gives row
    // 3 and the field's text is not recorded.
    if (const QAbstractItemView *view = itemView(dialog); view && view->currentIndex().isValid()) {
        answer.kind = DialogAnswer::Kind::Row;
        answer.row = view->currentIndex().row() + 1;
        return answer;
    }
    // An empty field, even a password one, falls through to a plain ok, which on replay leaves the
    // field alone.
    if (const QLineEdit *field = textField(dialog); field && !field->text().isEmpty()) {
        if (field->echoMode() != QLineEdit::Normal)
            return std::nullopt;
        answer.kind = DialogAnswer::Kind::Text;
        answer.text = field->text();
        return answer;
    }
    answer.kind = DialogAnswer::Kind::Ok;
    return answer;
}

QString describeDialog(const QDialog *dialog)
{
    QString text;
    if (const auto *box = qobject_cast<const QMessageBox *>(dialog)) {
        text = box->text();
        if (!box->informativeText().isEmpty())
            text += QStringLiteral(" / ") + box->informativeText();
    } else if (const auto *input = qobject_cast<const QInputDialog *>(dialog)) {
        text = input->labelText();
    } else if (const QAbstractItemView *view = itemView(dialog)) {
        text = QStringLiteral("%1 rows").arg(view->model()->rowCount(view->rootIndex()));
    } else {
        const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
        for (const QLabel *label : labels)
            if (label->window() == dialog && label->isVisibleTo(dialog) && !label->text().isEmpty()) {
                // The first visible label with text is enough; the title is added below for every
                // kind of dialog.
                text = label->text();
                break;
            }
    }
    return escapeControls(dialog->windowTitle()) + QStringLiteral(" | ") + escapeControls(text);
}

QString answerMisfit(const QDialog *dialog, const DialogAnswer &answer)
{
    const auto *box = qobject_cast<const QMessageBox *>(dialog);
    const bool input = qobject_cast<const QInputDialog *>(dialog) != nullptr;
    switch (answer.kind) {
    case DialogAnswer::Kind::Cancel:
        return {};
    case DialogAnswer::Kind::Ok:
        // Only a message box can refuse ok, since other dialogs can at least be accepted.
        return box && !messageBoxButton(box, answer.kind) ? QStringLiteral("no such button") : QString();
    case DialogAnswer::Kind::Yes:
    case DialogAnswer::Kind::No:
        if (!box)
            return QStringLiteral("not a question");
        return messageBoxButton(box, answer.kind) ? QString() : QStringLiteral("no such button");
    case DialogAnswer::Kind::Row: {
        // Message and input boxes are refused before the search, so a view inside one of them
        // never counts as a list.
        if (box || input)
            return QStringLiteral("not a list");
        const QAbstractItemView *view = itemView(dialog);
        if (!view)
            return QStringLiteral("not a list");
        const int rows = view->model()->rowCount(view->rootIndex());
        // Only the upper end is checked: row 4 of 3 gives "only 3 rows". The caller must supply
        // rows from 1.
        return answer.row > rows ? QStringLiteral("only %1 rows").arg(rows) : QString();
    }
    case DialogAnswer::Kind::Text:
        if (box || (!input && !textField(dialog)))
            return QStringLiteral("no text field");
        return {};
    }
    return {};
}

void applyAnswer(QDialog *dialog, const DialogAnswer &answer)
{
    auto *box = qobject_cast<QMessageBox *>(dialog);
    auto *input = qobject_cast<QInputDialog *>(dialog);
    switch (answer.kind) {
    case DialogAnswer::Kind::Cancel:
        cancelDialog(dialog);
        return;
    case DialogAnswer::Kind::Ok:
    case DialogAnswer::Kind::Yes:
    case DialogAnswer::Kind::No:
        // The pointers used from here on are not tested for null. Call this only after
        // answerMisfit() returned an empty text, with the dialog unchanged in between.
        if (box)
            messageBoxButton(box, answer.kind)->click();
        else if (input)
            input->accept();
        else
            acceptDialog(dialog);
        return;
    case DialogAnswer::Kind::Row:
        selectRow(itemView(dialog), answer.row);
        acceptDialog(dialog);
        return;
    case DialogAnswer::Kind::Text:
        if (input) {
            setInputValue(input, answer.text);
            input->accept();
        } else {
            // setText() emits textChanged but not textEdited, so handlers tied to typing alone do
            // not run.
            textField(dialog)->setText(answer.text);
            acceptDialog(dialog);
        }
        return;
    }
}

void cancelDialog(QDialog *dialog)
{
    if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
        // Tried from the most explicit way out to the least: the Cancel button, the escape button,
        // then the first button with the reject role.
        QAbstractButton *button = box->button(QMessageBox::Cancel);
        if (!button)
            button = box->escapeButton();
        if (!button)
            button = buttonWithRole(box, QMessageBox::RejectRole);
        if (button) {
            // Clicking makes the box record its button, which messageBoxAnswer() reads back
            // through clickedButton().
            button->click();
            return;
        }
    } else if (!qobject_cast<QInputDialog *>(dialog)) {
        if (QAbstractButton *exit = usableButton(dialog, QStringLiteral("B_Sair"))) {
            exit->click();
            return;
        }
    }
    // Reached by input boxes, by message boxes without a way out of their own and by dialogs with
    // no usable B_Sair.
    dialog->reject();
}

} // namespace host
