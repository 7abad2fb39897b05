// The base forms as an operator meets them: Enter walks through the fields, the
// exit commands close the screen, function keys reach the screen, and the field
// update flags used when edited rows are written back.

#include "ui/base/BaseForms.h"

#include "base/Error.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using ui::TCF_Single_Form7;
using ui::TDataSetFields;
using ui::UpdateFlag;
using ui::UpdateFlags;

// Lets the data tables carry a set of flags as a column, through addColumn and QFETCH. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(ui::UpdateFlags)

namespace {

// A screen with two text fields and a grid, which keeps the function keys it sees.
class Screen : public TCF_Single_Form7
{
public:
    // m_searchable is set before the body runs, so LocalizaFiltro() already gives the right answer
    // if FormCreate() asks for it.
    explicit Screen(bool searchable = false) : m_searchable(searchable)
    {
        FormCreate();
        setWindowTitle(QStringLiteral("Tela de teste"));
        auto *layout = new QVBoxLayout(clientArea());
        // The order of creation matters: Qt's tab order follows it, so Enter is expected to go
        // from first to notes and then to second. The object names are what the tests look the
        // fields up by.
        first = new QLineEdit(clientArea());
        first->setObjectName(QStringLiteral("first"));
        notes = new QPlainTextEdit(clientArea());
        notes->setObjectName(QStringLiteral("notes"));
        second = new QLineEdit(clientArea());
        second->setObjectName(QStringLiteral("second"));
        grid = new QTableView(clientArea());
        // Three rows and four columns: the last column is 3, and row 1 has a neighbour on each
        // side. The grid owns the model.
        model = new QStandardItemModel(3, 4, grid);
        grid->setModel(model);
        layout->addWidget(first);
        layout->addWidget(notes);
        layout->addWidget(second);
        layout->addWidget(grid);
        setClientSize(400, 360);
    }

    QLineEdit *first = nullptr;
    QPlainTextEdit *notes = nullptr;
    QLineEdit *second = nullptr;
    QTableView *grid = nullptr;
    QStandardItemModel *model = nullptr;
    QList<int> functionKeys;

    bool LocalizaFiltro() override { return m_searchable; }

protected:
    // The base class goes first, so a key it clears is not recorded. Key is a reference: the 0
    // written here goes back to the caller, so a recorded function key does not stay in it.
    void FormKeyDown(QWidget *Sender, int &Key, Qt::KeyboardModifiers Shift) override
    {
        TCF_Single_Form7::FormKeyDown(Sender, Key, Shift);
        if (Key >= Qt::Key_F1 && Key <= Qt::Key_F12) {
            functionKeys << Key;
            Key = 0;
        }
    }

private:
    bool m_searchable;
};

// A screen whose own key handling upper-cases letters, as a code field would.
class UpperCaseScreen : public Screen
{
protected:
    // Key is a reference here too, and what is left in it is the character the field receives.
    void FormKeyPress(QWidget *Sender, QChar &Key) override
    {
        Screen::FormKeyPress(Sender, Key);
        Key = Key.toUpper();
    }
};

// The window must be active before the focus is set, since in an inactive one setFocus() takes
// effect only later and focusWidget() would not give the field. False when the window does not
// become active or the field refuses the focus.
bool showAndFocus(QWidget &window, QWidget *field)
{
    window.show();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    field->setFocus();
    return QApplication::focusWidget() == field;
}

} // namespace

// Each test builds its own screen and sends it real key and mouse events, so that the path from
// the event to the base form's handlers is tested too. The last four work on field lists alone and
// need no window.
class TestBaseForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void toolbarStrip();
    void enterInTextFieldMovesToNextField_data();
    void enterInTextFieldMovesToNextField();
    void enterInGridSelectsNextColumn_data();
    void enterInGridSelectsNextColumn();
    void keyPreviewOffLeavesKeysToTheField();
    void formKeyPressMayReplaceTheCharacter();
    void exitCommandsCloseTheScreen_data();
    void exitCommandsCloseTheScreen();
    void escapeDoesNotCloseTheScreen();
    void functionKeysReachTheScreen_data();
    void functionKeysReachTheScreen();
    void setFlagKey_data();
    void setFlagKey();
    void setFlagFieldWithEmptySet();
    void setFlagFieldRefusesUnknownField();
};

void TestBaseForms::toolbarStrip()
{
    Screen screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCOMPARE(screen.Panel_ToolBar->objectName(), QStringLiteral("Panel_ToolBar"));
    // The heights add up: a strip of 5, the bar from 5 to 35 inside a panel of 37, then a bevel of
    // 3, which puts the client area at 40.
    QCOMPARE(screen.Panel_ToolBar->geometry(), QRect(0, 0, 400, 37));
    QCOMPARE(screen.Panel_TopToolBar->geometry(), QRect(0, 0, 400, 5));
    QCOMPARE(screen.ToolBar1->geometry(), QRect(0, 5, 400, 30));
    QCOMPARE(screen.Bevel_Panel->geometry(), QRect(0, 37, 400, 3));
    QCOMPARE(screen.clientArea()->y(), 40);
    QCOMPARE(screen.Template_Separator1->width(), 4);
    QCOMPARE(screen.Panel_Separator_1->width(), 1);
    QCOMPARE(screen.ToolBar1->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(screen.B_Sair->parentWidget(), screen.ToolBar1);
    QCOMPARE(screen.B_Sair->size(), QSize(65, 26));
    QCOMPARE(screen.B_Sair->text(), QStringLiteral("&Sair"));
    QCOMPARE(screen.B_Sair->toolTip(), QStringLiteral("Fechar a janela"));
    QCOMPARE(screen.B_Sair->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
    QVERIFY(screen.B_Sair->font().bold());
    QCOMPARE(screen.B_Sair->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
    // A tag of 0 is not the same as no tag, which would compare as an empty optional.
    QCOMPARE(ui::tagOf(screen.B_Sair), std::optional<int>(0));
    QCOMPARE(screen.size(), QSize(400, 360));
    // Equal minimum and maximum sizes mean the operator cannot resize the screen.
    QCOMPARE(screen.minimumSize(), screen.maximumSize());

    QList<QAction *> items = screen.Main_PopupMenu->actions();
    QCOMPARE(items.size(), 4);
    QCOMPARE(items.at(0), screen.Localizar);
    QCOMPARE(items.at(1), screen.LimparFiltro);
    QVERIFY(items.at(2)->isSeparator());
    QCOMPARE(items.at(3), screen.Sair1);
    QCOMPARE(screen.Localizar->text(), QStringLiteral("Localizar"));
    QCOMPARE(screen.LimparFiltro->text(), QStringLiteral("Limpar Filtro"));
    QCOMPARE(screen.Sair1->text(), QStringLiteral("&Sair"));
    QCOMPARE(screen.Sair1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
}

void TestBaseForms::enterInTextFieldMovesToNextField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("next");

    QTest::newRow("single-line field") << "first"
                                       << "notes";
    // A multi-line field would take Enter as a new line: here it moves on too.
    QTest::newRow("multi-line field") << "notes"
                                      << "second";
}

void TestBaseForms::enterInTextFieldMovesToNextField()
{
    QFETCH(QString, field);
    QFETCH(QString, next);

    Screen screen;
    auto *from = screen.findChild<QWidget *>(field);
    QVERIFY(showAndFocus(screen, from));

    // Typed before Enter so that the text can be checked afterwards: "12" alone shows that Enter
    // moved the focus and left no line break in the multi-line field.
    QTest::keyClicks(from, QStringLiteral("12"));
    QTest::keyClick(from, Qt::Key_Return);

    QCOMPARE(QApplication::focusWidget()->objectName(), next);
    if (auto *edit = qobject_cast<QLineEdit *>(from))
        QCOMPARE(edit->text(), QStringLiteral("12"));
    else
        QCOMPARE(static_cast<QPlainTextEdit *>(from)->toPlainText(), QStringLiteral("12"));
}

void TestBaseForms::enterInGridSelectsNextColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("expected");

    QTest::newRow("first column") << 0 << 1;
    QTest::newRow("middle column") << 2 << 3;
    // With columns 0 to 3, Enter at 3 goes back to 0. The test expects the row to stay the same,
    // so wrapping does not move down a line.
    QTest::newRow("last column wraps to the first") << 3 << 0;
}

void TestBaseForms::enterInGridSelectsNextColumn()
{
    QFETCH(int, column);
    QFETCH(int, expected);

    Screen screen;
    QVERIFY(showAndFocus(screen, screen.grid));
    // A middle row, so that a step up or down would be seen as well as a wrong column.
    screen.grid->setCurrentIndex(screen.model->index(1, column));
    QSignalSpy activated(screen.grid, &QTableView::activated);

    QTest::keyClick(screen.grid, Qt::Key_Return);

    QCOMPARE(screen.grid->currentIndex(), screen.model->index(1, expected));
    QCOMPARE(QApplication::focusWidget(), screen.grid);
    // The key still reaches the grid, at the column it moved to.
    QCOMPARE(activated.size(), 1);
    // The index in the signal shows the order: the column changes first and the grid handles the
    // key after. Starting at column 3, the grid activates row 1, column 0.
    QCOMPARE(activated.at(0).at(0).toModelIndex(), screen.model->index(1, expected));
}

// With the preview off the form does not step in: F9 is not recorded and Enter leaves the focus in
// its field, the opposite of what the other tests expect.
void TestBaseForms::keyPreviewOffLeavesKeysToTheField()
{
    Screen screen;
    QVERIFY(showAndFocus(screen, screen.first));
    screen.setKeyPreview(false);

    QTest::keyClick(screen.first, Qt::Key_F9);
    QTest::keyClick(screen.first, Qt::Key_Return);

    QVERIFY(screen.functionKeys.isEmpty());
    QCOMPARE(QApplication::focusWidget(), screen.first);
}

void TestBaseForms::formKeyPressMayReplaceTheCharacter()
{
    UpperCaseScreen screen;
    QVERIFY(showAndFocus(screen, screen.first));

    // The digit has no upper case and must pass unchanged, while both letters are replaced.
    QTest::keyClicks(screen.first, QStringLiteral("sb1"));

    QCOMPARE(screen.first->text(), QStringLiteral("SB1"));
}

void TestBaseForms::exitCommandsCloseTheScreen_data()
{
    QTest::addColumn<QKeyCombination>("key"); // none: the button is clicked

    // A default QKeyCombination holds Key_unknown, which the test takes as the sign to click the
    // button.
    QTest::newRow("button") << QKeyCombination();
    QTest::newRow("Ctrl+F4") << QKeyCombination(Qt::ControlModifier, Qt::Key_F4);
}

void TestBaseForms::exitCommandsCloseTheScreen()
{
    QFETCH(QKeyCombination, key);

    Screen screen;
    QVERIFY(showAndFocus(screen, screen.first));
    QSignalSpy clicked(screen.B_Sair, &QToolButton::clicked);
    QSignalSpy finished(&screen, &QDialog::finished);

    if (key.key() != Qt::Key_unknown)
        QTest::keyClick(screen.first, key.key(), key.keyboardModifiers());
    else
        QTest::mouseClick(screen.B_Sair, Qt::LeftButton);

    // Ctrl+F4 must count as a click of the button too, so both ways out run the same code. One
    // finished signal means the screen does not close twice.
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(finished.size(), 1);
    QVERIFY(!screen.isVisible());
}

// A plain QDialog is rejected by Escape, which would emit finished. The base form has to hold that
// back, so that a stray key does not lose the screen.
void TestBaseForms::escapeDoesNotCloseTheScreen()
{
    Screen screen;
    QVERIFY(showAndFocus(screen, screen.first));
    QSignalSpy finished(&screen, &QDialog::finished);

    QTest::keyClick(screen.first, Qt::Key_Escape);

    QCOMPARE(finished.size(), 0);
    QVERIFY(screen.isVisible());
}

void TestBaseForms::functionKeysReachTheScreen_data()
{
    // The last two columns are how often the search and the clear-filter commands must fire. A
    // searchable screen turns F9 into the first and F10 into the second, and its own handler must
    // not see the key.
    QTest::addColumn<bool>("searchable");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("screenSeesIt");
    QTest::addColumn<int>("finds");
    QTest::addColumn<int>("clears");

    QTest::newRow("nothing to search, F9") << false << int(Qt::Key_F9) << true << 0 << 0;
    QTest::newRow("nothing to search, F10") << false << int(Qt::Key_F10) << true << 0 << 0;
    QTest::newRow("searchable grid, F9") << true << int(Qt::Key_F9) << false << 1 << 0;
    QTest::newRow("searchable grid, F10") << true << int(Qt::Key_F10) << false << 0 << 1;
}

void TestBaseForms::functionKeysReachTheScreen()
{
    QFETCH(bool, searchable);
    QFETCH(int, key);
    QFETCH(bool, screenSeesIt);
    QFETCH(int, finds);
    QFETCH(int, clears);

    Screen screen(searchable);
    // An action's visibility is its own property, so it can be checked before the window is shown,
    // which would not work for a widget.
    QCOMPARE(screen.Localizar->isVisible(), searchable);
    QCOMPARE(screen.LimparFiltro->isVisible(), searchable);
    QVERIFY(showAndFocus(screen, screen.first));
    QSignalSpy find(screen.Localizar, &QAction::triggered);
    QSignalSpy clear(screen.LimparFiltro, &QAction::triggered);

    QTest::keyClick(screen.first, Qt::Key(key));

    QCOMPARE(screen.functionKeys, screenSeesIt ? QList<int>{key} : QList<int>{});
    QCOMPARE(find.size(), finds);
    QCOMPARE(clear.size(), clears);
}

void TestBaseForms::setFlagKey_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<UpdateFlags>("expected");

    // A new field starts with InUpdate and InWhere. SetFlagKey must take InWhere from each field
    // it is not given and add InKey to the ones it is: NOME keeps InUpdate, ID ends with all
    // three.
    QTest::newRow("the key field") << "ID"
                                   << UpdateFlags{UpdateFlag::InUpdate, UpdateFlag::InWhere,
                                                  UpdateFlag::InKey};
    QTest::newRow("a written field") << "NOME" << UpdateFlags{UpdateFlag::InUpdate};
    // An InKey set earlier is not removed from a field that is not named; CODIGO loses just
    // InWhere.
    QTest::newRow("a field marked as key before")
        << "CODIGO" << UpdateFlags{UpdateFlag::InUpdate, UpdateFlag::InKey};
    QTest::newRow("a field not written") << "DESCRICAO" << UpdateFlags{};
    // Names are matched exactly here: "id" stands beside "ID" in the same list and must not become
    // a key. SetFlagField, tested below, ignores case.
    QTest::newRow("name differs in case only") << "id" << UpdateFlags{UpdateFlag::InUpdate};
}

void TestBaseForms::setFlagKey()
{
    QFETCH(QString, field);
    QFETCH(UpdateFlags, expected);

    TDataSetFields dataSet({"ID", "NOME", "CODIGO", "DESCRICAO", "id"});
    dataSet.fields[2].flags |= UpdateFlag::InKey;
    // Replaces the starting flags instead of adding to them, so this field lacks InUpdate and must
    // end with no flags at all.
    dataSet.fields[3].flags = UpdateFlag::InWhere;

    TCF_Single_Form7::SetFlagKey(dataSet, {"ID"});

    // Compared with case, as the list holds both "ID" and "id" and each row means one of them.
    auto it = std::find_if(dataSet.fields.begin(), dataSet.fields.end(),
                           [&](const ui::TDataSetField &f) { return f.name == field; });
    QVERIFY(it != dataSet.fields.end());
    QCOMPARE(it->flags, expected);
}

void TestBaseForms::setFlagFieldWithEmptySet()
{
    TDataSetFields dataSet({"ID", "PESO", "OBS"});
    // Set on all fields first, so that a cleared mark can be told from one that was never set.
    for (ui::TDataSetField &f : dataSet.fields)
        f.required = true;

    // "obs" must find the field OBS. An empty set takes away all flags of the named fields and
    // also their required mark.
    TCF_Single_Form7::SetFlagField(dataSet, {"PESO", "obs"}, {});

    QCOMPARE(dataSet.fields[1].flags, UpdateFlags{});
    QVERIFY(!dataSet.fields[1].required);
    QCOMPARE(dataSet.fields[2].flags, UpdateFlags{});
    QVERIFY(!dataSet.fields[2].required);
    // A field that was not named keeps what it had.
    QCOMPARE(dataSet.fields[0].flags, (UpdateFlags{UpdateFlag::InUpdate, UpdateFlag::InWhere}));
    QVERIFY(dataSet.fields[0].required);
}

void TestBaseForms::setFlagFieldRefusesUnknownField()
{
    TDataSetFields dataSet({"ID"});
    try {
        // The known field comes first, so the error must come from the second name and not from
        // the list as a whole.
        TCF_Single_Form7::SetFlagField(dataSet, {"ID", "NAO_EXISTE"}, UpdateFlag::InUpdate);
        // Reached only when nothing was thrown.
        QFAIL("an unknown field was accepted");
    } catch (const db::Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Campo 'NAO_EXISTE' não encontrado"));
    }
}

QTEST_MAIN(TestBaseForms)
#include "TestBaseForms.moc"
