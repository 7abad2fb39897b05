// The generic search dialog as a caller and an operator meet it: the statement
// kept as lines with its markers, the one-condition search with its value bound
// (never pasted), the sort by column title, hidden ROWID columns, and how each
// way of closing answers Open.

#include "SearchFixture.h"
#include "dialogs/TF_PesquisaGlobal7.h"

#include "base/Error.h"
#include "db/GlobalLibrary.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using dialogs::pgStyle;
using dialogs::TF_PesquisaGlobal7;
using searchtest::whenModal;

namespace {

// Two text lines on purpose: once wrapped, the statement holds "SELECT * FROM (" at index 0, these
// two at 1 and 2, ")" at 3, the WHERE marker at 4 and, after a search, the condition at 5. The
// mid(3), mid(4) and value(5) checks below count on that, so adding or joining a line here shifts
// them.
const QString kSql = QStringLiteral("SELECT CODIGO, NOME FROM ZAMPO.PESSOA_TESTE\nORDER BY CODIGO");
// Has to equal the dialog's marker character for character. It contains the word WHERE itself,
// which is why duasPesquisas expects two matching lines after a search and not one.
const QString kWhere = QStringLiteral("/* Clausula WHERE */");
const QString kOrder = QStringLiteral("/* Clausula ORDER BY */");

// Fills the search bar as the operator would.
void fillSearch(TF_PesquisaGlobal7 &d, const QString &radio, const QString &operador, const QString &coluna,
                const QString &valor)
{
    // The button is looked up by object name, and the result is used without a null check, so the
    // name passed in must be exact.
    d.findChild<QRadioButton *>(radio)->setChecked(true);
    // findText gives -1 for a text that is not in the list, and index -1 clears the choice, so the
    // column and the operator must be ones the open dialog offers.
    d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(coluna));
    d.ComboBox2->setCurrentIndex(d.ComboBox2->findText(operador));
    d.Word_Search->setText(valor); // typed text; keyClicks knows only ASCII
}

// Reads model column 0, which is CODIGO for the statements used with it. Rows come back in grid
// order, so comparisons check the sort as well as the selection.
QStringList codes(const TF_PesquisaGlobal7 &d)
{
    return searchtest::column(d.DBGrid1->model(), 0);
}

} // namespace

// Tests that open the dialog register a callback with whenModal first, because Open does not
// return until the dialog closes. The callback acts as the operator, copies what it sees into
// locals and closes the dialog; the checks follow after Open. QCOMPARE and QVERIFY return only
// from the function they stand in, so inside the lambda a failure would not end the test.
class TstPesquisaGlobal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init and cleanup around every data row, not just around every test function, so
    // no row sees the searches, sorting or dropped table of another.
    void init();
    void cleanup();

    void predicado_data();
    void predicado();
    void operadorDesconhecido();
    void caixaDasLetras();
    void linhasDaInstrucao();

    void janela();
    void pesquisa_data();
    void pesquisa();
    void pesquisaIdentica_data();
    void pesquisaIdentica();
    void umaLinhaFechaComOk_data();
    void umaLinhaFechaComOk();
    void duasPesquisas();
    void ordenacaoPeloTitulo();
    void ordemInicial();
    void identificadorComAspas();
    void rowidNaoOferecidoNemMostrado_data();
    void rowidNaoOferecidoNemMostrado();
    void fechamento_data();
    void fechamento();
    void estiloSemPesquisa();
    void falhas_data();
    void falhas();
    void falhaNaPesquisaMostraErro();
    void conexaoPrincipal();

private:
    // Declared before the dialog because members are destroyed in reverse order: the dialog holds
    // a plain pointer to this fixture's connection and must go first.
    std::unique_ptr<searchtest::People> m_people;
    std::unique_ptr<TF_PesquisaGlobal7> m_dialog;
};

void TstPesquisaGlobal::init()
{
    m_people = std::make_unique<searchtest::People>();
    m_dialog = std::make_unique<TF_PesquisaGlobal7>();
    // The dialog gets a plain pointer; the connection stays owned by the fixture.
    m_dialog->setConnection(m_people->connection.get());
}

void TstPesquisaGlobal::cleanup()
{
    // Same order as the implicit destruction: the dialog goes before the connection it points to.
    m_dialog.reset();
    m_people.reset();
}

// Each row gives an operator and a typed value, then the SQL comparison and the bound value
// expected from them. The comparison text holds just :param, whatever was typed; wildcards belong
// to the value.
void TstPesquisaGlobal::predicado_data()
{
    QTest::addColumn<QString>("operador");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("comparacao");
    QTest::addColumn<QString>("parametro");

    QTest::newRow("Iniciado") << "Iniciado"
                              << "ana"
                              << "LIKE :param"
                              << "ana%";
    QTest::newRow("Finalizado") << "Finalizado"
                                << "ana"
                                << "LIKE :param"
                                << "%ana";
    // Outer spaces are cut before the wildcards are added, while the inner one stays: "  ana silva
    // " becomes "ana silva" and then "%ana silva%". Trimming later would leave spaces inside the
    // pattern and miss names.
    QTest::newRow("Contendo, trimmed") << "Contendo"
                                       << "  ana silva "
                                       << "LIKE :param"
                                       << "%ana silva%";
    // An empty value is not refused; both wildcards are still added, and the pattern "%%" matches
    // any text but not NULL.
    QTest::newRow("Contendo, empty") << "Contendo"
                                     << ""
                                     << "LIKE :param"
                                     << "%%";
    // Comparison operators add no wildcard, but the value is trimmed all the same: " 12 " is bound
    // as "12".
    QTest::newRow("=") << "="
                       << " 12 "
                       << "= :param"
                       << "12";
    QTest::newRow("<") << "<"
                       << "12"
                       << "< :param"
                       << "12";
    QTest::newRow("<=") << "<="
                        << "12"
                        << "<= :param"
                        << "12";
    QTest::newRow(">") << ">"
                       << "12"
                       << "> :param"
                       << "12";
    QTest::newRow(">=") << ">="
                        << "12"
                        << ">= :param"
                        << "12";
    QTest::newRow("<>") << "<>"
                        << "12"
                        << "<> :param"
                        << "12";
    // The quote is not doubled. Doubling belongs to SQL literals, and in a bound value it would
    // search for a different name.
    QTest::newRow("quote stays in the value") << "="
                                              << "O'Brien"
                                              << "= :param"
                                              << "O'Brien";
    // The same rule with a whole statement in the value: it only gains the two wildcards, and the
    // comparison stays "LIKE :param".
    QTest::newRow("pasting attempt") << "Contendo"
                                     << "'; DROP TABLE X; --"
                                     << "LIKE :param"
                                     << "%'; DROP TABLE X; --%";
}

void TstPesquisaGlobal::predicado()
{
    QFETCH(QString, operador);
    QFETCH(QString, valor);
    QFETCH(QString, comparacao);
    QFETCH(QString, parametro);
    QCOMPARE(dialogs::Predicado(operador, valor), comparacao);
    // The dialog's own method must agree with the free function for every operator.
    QCOMPARE(m_dialog->Predicado(operador, valor), comparacao);
    QCOMPARE(dialogs::ValorPredicado(operador, valor), parametro);
}

// An operator outside the nine known ones raises db::Error in both functions and never reaches the
// SQL text. "LIKE" shows that even a real SQL operator is refused when it is not one of the list's
// words.
void TstPesquisaGlobal::operadorDesconhecido()
{
    QVERIFY_THROWS_EXCEPTION(db::Error, dialogs::Predicado(QStringLiteral("LIKE"), QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(db::Error, dialogs::ValorPredicado(QString(), QStringLiteral("x")));
}

void TstPesquisaGlobal::caixaDasLetras()
{
    // Only the ASCII letters change case. In "joão é" the j and both o's are raised while ã and é
    // keep their form, giving "JOãO é"; the lower-case line below mirrors it with Ã and É.
    QCOMPARE(dialogs::asciiUpper(QStringLiteral("joão é silva 1z")), QStringLiteral("JOãO é SILVA 1Z"));
    QCOMPARE(dialogs::asciiLower(QStringLiteral("JOÃO É SILVA 1Z")), QStringLiteral("joÃo É silva 1z"));
    QCOMPARE(dialogs::quotedIdentifier(QStringLiteral("NOME")), QStringLiteral("\"NOME\""));
    // A quote inside a name is doubled and the whole is then wrapped: A"B" becomes "A""B""", where
    // the last three characters are one doubled quote and the closing one.
    QCOMPARE(dialogs::quotedIdentifier(QStringLiteral("A\"B\"")), QStringLiteral("\"A\"\"B\"\"\""));
    QCOMPARE(dialogs::searchColumnExpression(QStringLiteral("NOME"), dialogs::SearchCase::Upper),
             QStringLiteral("Upper(\"NOME\")"));
    QCOMPARE(dialogs::searchColumnExpression(QStringLiteral("NOME"), dialogs::SearchCase::Lower),
             QStringLiteral("Lower(\"NOME\")"));
    // With the identical case the column stands bare, without a function, so the stored text is
    // compared as it is.
    QCOMPARE(dialogs::searchColumnExpression(QStringLiteral("NOME"), dialogs::SearchCase::Identical),
             QStringLiteral("\"NOME\""));
}

// Follows the statement through build, setCondition and setOrder. The two markers stay in place
// throughout, and each setter works only on the line behind its own marker.
void TstPesquisaGlobal::linhasDaInstrucao()
{
    dialogs::SearchStatement s;
    // The text is split at line ends and the carriage return is dropped. Keeping the lines apart
    // matters for "-- comment": joined with the next line it would swallow "FROM DUAL".
    s.build(QStringLiteral("SELECT * FROM ("), QStringLiteral("SELECT 1 AS A\r\n-- comment\nFROM DUAL"),
            QStringLiteral(")"));
    QCOMPARE(s.lines(), (QStringList{"SELECT * FROM (", "SELECT 1 AS A", "-- comment", "FROM DUAL", ")",
                                     kWhere, kOrder}));
    // The order is set before the condition on purpose: the condition must still land between the
    // markers, whatever the order of the calls.
    s.setOrder(QStringLiteral("ORDER BY \"A\""));
    s.setCondition(QStringLiteral("WHERE \"A\" = :param"));
    // A second condition replaces the first; the check below finds only the one with ">".
    s.setCondition(QStringLiteral("WHERE \"A\" > :param"));
    // Five lines come before the markers here: the opening text, three statement lines and the
    // closing parenthesis. Hence mid(5).
    QCOMPARE(s.lines().mid(5), (QStringList{kWhere, "WHERE \"A\" > :param", kOrder, "ORDER BY \"A\""}));
    s.setOrder(QStringLiteral("ORDER BY \"B\""));
    // An empty condition removes its line and leaves the marker, so a later condition still has
    // its place.
    s.setCondition({});
    QCOMPARE(s.lines().mid(5), (QStringList{kWhere, kOrder, "ORDER BY \"B\""}));
}

void TstPesquisaGlobal::janela()
{
    TF_PesquisaGlobal7 &d = *m_dialog;
    QCOMPARE(d.windowTitle(), QStringLiteral("Pesquisa "));
    QCOMPARE(d.B_OK->text(), QStringLiteral("&OK"));
    QCOMPARE(d.B_Cancela->text(), QStringLiteral("&Cancela"));
    QCOMPARE(d.B_Localiza->text(), QStringLiteral("&Localizar"));
    QCOMPARE(d.B_Localiza->toolTip(), QStringLiteral("Localiza um registro"));
    QCOMPARE(d.B_Tabela->text(), QStringLiteral("&Tabela"));
    QVERIFY(d.B_Tabela->isHidden());
    QCOMPARE(d.RadioMaiuscula->text(), QStringLiteral("&Maiúsculas"));
    QCOMPARE(d.RadioMinuscula->text(), QStringLiteral("Mi&núsculas"));
    QCOMPARE(d.RadioIdentico->text(), QStringLiteral("&Idêntico"));
    QVERIFY(d.RadioMaiuscula->isChecked());
    // With editing off, a double click or Enter in the grid can choose a row instead of opening an
    // editor; fechamento relies on both.
    QCOMPARE(d.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Sorting by title starts from a click on a header section, so the sections must accept
    // clicks.
    QVERIFY(d.DBGrid1->horizontalHeader()->sectionsClickable());

    QStringList menu;
    // Flattens the menu to one string per entry, text and shortcut with a space between, so that
    // order, separator and keys are checked in one comparison.
    for (QAction *a : d.PopupMenu1->actions())
        menu << (a->isSeparator() ? QStringLiteral("-")
                                  : a->text() + QLatin1Char(' ') + a->shortcut().toString());
    QCOMPARE(menu, (QStringList{"&Localizar F3", "-", "OK Return", "Cancela Esc"}));
    QCOMPARE(d.PopupMenu2->actions().size(), 1);
    QCOMPARE(d.Localizar2->text(), QStringLiteral("Localizar"));

    // The operator list and the search button that follows the search field.
    QStringList operators;
    QStringList expectedOperators{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};
    QWidget *focused = nullptr;
    QList<bool> enabled;
    whenModal([&](QWidget *) {
        for (int i = 0; i < d.ComboBox2->count(); ++i)
            operators << d.ComboBox2->itemText(i);
        // focusWidget names the child that holds the focus within this dialog, so the answer does
        // not depend on the window being active on the desktop.
        focused = d.focusWidget();
        enabled << d.B_Localiza->isEnabled();
        // The button follows the text: off for the empty field, on after one letter, off again
        // once cleared. These are the three values compared below.
        QTest::keyClicks(d.Word_Search, QStringLiteral("a"));
        enabled << d.B_Localiza->isEnabled();
        d.Word_Search->clear();
        enabled << d.B_Localiza->isEnabled();
        d.B_Cancela->click();
    });
    // The three numbers are positions counted from one: the result field, the column chosen at the
    // start and the operator chosen at the start. Here 2 selects NOME and 3 selects Contendo, as
    // the last checks show.
    d.Open(kSql, 1, 2, 3, pgStyle::pgWordSearch);
    QCOMPARE(focused, d.Word_Search);
    QCOMPARE(enabled, (QList<bool>{false, true, false}));
    QCOMPARE(operators, expectedOperators);
    QCOMPARE(d.Tag, 1);
    QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("NOME"));
    QCOMPARE(d.ComboBox2->currentText(), QStringLiteral("Contendo"));
}

// No row here finds exactly one person, because a single hit closes the dialog with OK, and
// pesquisa checks that it stays open. Keep to none or at least two when adding rows; single hits
// belong in umaLinhaFechaComOk_data.
void TstPesquisaGlobal::pesquisa_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("operador");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("condicao");
    QTest::addColumn<QString>("parametro");
    QTest::addColumn<QStringList>("codigos");

    // Column and value are both raised to capitals, so "silva" matches Ana Silva, João da Silva
    // and SILVANA Souza. Person 7, silvia lima, stays out because SILVIA does not contain SILVA.
    QTest::newRow("Contendo, Maiúsculas: silva") << "RadioMaiuscula"
                                                 << "Contendo"
                                                 << "NOME"
                                                 << "silva"
                                                 << "WHERE Upper(\"NOME\") LIKE :param"
                                                 << "%SILVA%" << QStringList{"1", "2", "3"};
    // " SIL " is trimmed, lowered and given its trailing wildcard, so "sil%" finds SILVANA and
    // silvia although their stored case differs.
    QTest::newRow("Iniciado, Minúsculas: SIL") << "RadioMinuscula"
                                               << "Iniciado"
                                               << "NOME"
                                               << " SIL "
                                               << "WHERE Lower(\"NOME\") LIKE :param"
                                               << "sil%" << QStringList{"3", "7"};
    // SILVANA Souza drops out compared with the first row, since the name has to end in SILVA.
    QTest::newRow("Finalizado, Maiúsculas") << "RadioMaiuscula"
                                            << "Finalizado"
                                            << "NOME"
                                            << "Silva"
                                            << "WHERE Upper(\"NOME\") LIKE :param"
                                            << "%SILVA" << QStringList{"1", "2"};
    // Person 1 is stored as Ana Silva; with the case kept, "ana silva" equals no row at all.
    QTest::newRow("=, Idêntico keeps the case") << "RadioIdentico"
                                                << "="
                                                << "NOME"
                                                << "ana silva"
                                                << "WHERE \"NOME\" = :param"
                                                << "ana silva" << QStringList{};
    QTest::newRow(">, a number column") << "RadioIdentico"
                                        << ">"
                                        << "CODIGO"
                                        << "5"
                                        << "WHERE \"CODIGO\" > :param"
                                        << "5" << QStringList{"6", "7", "8"};
    QTest::newRow(">=") << "RadioIdentico"
                        << ">="
                        << "CODIGO"
                        << "7"
                        << "WHERE \"CODIGO\" >= :param"
                        << "7" << QStringList{"7", "8"};
    QTest::newRow("<") << "RadioIdentico"
                       << "<"
                       << "CODIGO"
                       << "3"
                       << "WHERE \"CODIGO\" < :param"
                       << "3" << QStringList{"1", "2"};
    // Upper turns the number into text, so the comparison goes character by character, where "10"
    // would come before "2". The codes run from 1 to 8, one digit each, so both orders agree here.
    QTest::newRow("<=, Maiúsculas compares texts") << "RadioMaiuscula"
                                                   << "<="
                                                   << "CODIGO"
                                                   << "2"
                                                   << "WHERE Upper(\"CODIGO\") <= :param"
                                                   << "2" << QStringList{"1", "2"};
    QTest::newRow("<>") << "RadioIdentico"
                        << "<>"
                        << "CODIGO"
                        << "1"
                        << "WHERE \"CODIGO\" <> :param"
                        << "1" << QStringList{"2", "3", "4", "5", "6", "7", "8"};
    QTest::newRow("nothing found") << "RadioMaiuscula"
                                   << "Contendo"
                                   << "NOME"
                                   << "zzz"
                                   << "WHERE Upper(\"NOME\") LIKE :param"
                                   << "%ZZZ%" << QStringList{};
}

void TstPesquisaGlobal::pesquisa()
{
    QFETCH(QString, radio);
    QFETCH(QString, operador);
    QFETCH(QString, coluna);
    QFETCH(QString, valor);
    QFETCH(QString, condicao);
    QFETCH(QString, parametro);
    QFETCH(QStringList, codigos);

    TF_PesquisaGlobal7 &d = *m_dialog;
    QStringList lines;
    std::optional<QString> bound;
    QStringList found;
    bool stayedOpen = false;
    // Starts at -2 because Qt reports -1 for no current row; a callback that never ran then cannot
    // pass for an empty result.
    int currentRow = -2;
    whenModal([&](QWidget *) {
        // Open has already run its own query when the callback starts. Clearing the log here
        // leaves just the search, which is why exactly one statement is expected below.
        m_people->statements.clear();
        fillSearch(d, radio, operador, coluna, valor);
        d.B_Localiza->click();
        // The statement, the bound value and the rows are copied before Cancela, while the dialog
        // still holds this search.
        lines = d.linhasSql();
        bound = d.valorParametro();
        found = codes(d);
        stayedOpen = d.isVisible();
        currentRow = d.DBGrid1->currentIndex().row();
        d.B_Cancela->click();
    });
    const db::Value result = d.Open(kSql, 1, 2, 3, pgStyle::pgWordSearch);

    QVERIFY(result.isNull());
    QVERIFY(stayedOpen);
    // The caller's statement is wrapped whole, its ORDER BY included, and the condition is applied
    // outside the parentheses. It therefore works on the result's column names, whatever the inner
    // SQL does.
    QCOMPARE(lines, (QStringList{"SELECT * FROM (", "SELECT CODIGO, NOME FROM ZAMPO.PESSOA_TESTE",
                                 "ORDER BY CODIGO", ")", kWhere, condicao, kOrder}));
    QCOMPARE(bound, std::optional<QString>(parametro));
    QCOMPARE(found, codigos);
    // A search that finds something puts the grid on its first row, so OK has an answer at once;
    // an empty one leaves no current row.
    QCOMPARE(currentRow, codigos.isEmpty() ? -1 : 0);
    // The value reached the database as a parameter only.
    QCOMPARE(m_people->statements.size(), 1);
    // The kept lines say :param, while the statement recorded on its way to the database carries
    // the positional mark instead.
    QVERIFY(m_people->statements.first().contains(QLatin1Char('?')));
    // Values of one or two characters, such as "5", could turn up in the SQL by chance, so only
    // longer ones are looked for.
    if (parametro.size() > 2)
        QVERIFY(!m_people->statements.first().contains(parametro));
}

void TstPesquisaGlobal::pesquisaIdentica_data()
{
    QTest::addColumn<QString>("operador");
    QTest::addColumn<QString>("valor");
    // Both patterns are given because the test can run against either database; pesquisaIdentica
    // picks the one that applies.
    QTest::addColumn<QString>("padrao"); // the LIKE pattern the search means (the server's)
    QTest::addColumn<QString>("glob");   // the same as the embedded database's GLOB pattern
    QTest::addColumn<QStringList>("codigos");

    // Ana Silva, João da Silva, SILVANA Souza, silvia lima: only the case typed.
    QTest::newRow("Contendo: Silva") << "Contendo"
                                     << "Silva"
                                     << "%Silva%"
                                     << "*Silva*" << QStringList{"1", "2"};
    // Together with the next row this separates what the lower-case search in pesquisa_data finds
    // at once: "sil" gives only silvia lima, "SIL" only SILVANA Souza.
    QTest::newRow("Iniciado: sil") << "Iniciado"
                                   << "sil"
                                   << "sil%"
                                   << "sil*" << QStringList{"7"};
    QTest::newRow("Iniciado: SIL") << "Iniciado"
                                   << "SIL"
                                   << "SIL%"
                                   << "SIL*" << QStringList{"3"};
    QTest::newRow("Finalizado: Silva") << "Finalizado"
                                       << "Silva"
                                       << "%Silva"
                                       << "*Silva" << QStringList{"1", "2"};
    // A typed underscore keeps its LIKE meaning and becomes "?" for GLOB: "S_lva" turns into
    // "*S?lva*" and matches Silva in persons 1 and 2.
    QTest::newRow("_ stands for one character") << "Contendo"
                                                << "S_lva"
                                                << "%S_lva%"
                                                << "*S?lva*" << QStringList{"1", "2"};
    QTest::newRow("a quote") << "Contendo"
                             << "O'B"
                             << "%O'B%"
                             << "*O'B*" << QStringList{"5"};
    // Each GLOB wildcard is put in brackets to stand for itself: "[" becomes "[[]", "*" becomes
    // "[*]" and "?" becomes "[?]", with the outer asterisks taking the place of the percent signs.
    // No name contains the three characters in a row, so nothing is found.
    QTest::newRow("the wildcards of GLOB are plain characters") << "Contendo"
                                                                << "[*?"
                                                                << "%[*?%"
                                                                << "*[[][*][?]*" << QStringList{};
}

// "Idêntico" compares the column with the value as typed: a LIKE search then
// matches the letters' case exactly, on every database.
void TstPesquisaGlobal::pesquisaIdentica()
{
    QFETCH(QString, operador);
    QFETCH(QString, valor);
    QFETCH(QString, padrao);
    QFETCH(QString, glob);
    QFETCH(QStringList, codigos);

    TF_PesquisaGlobal7 &d = *m_dialog;
    QStringList lines;
    std::optional<QString> bound;
    QStringList found;
    whenModal([&](QWidget *) {
        fillSearch(d, QStringLiteral("RadioIdentico"), operador, QStringLiteral("NOME"), valor);
        d.B_Localiza->click();
        lines = d.linhasSql();
        bound = d.valorParametro();
        // Some rows here have a single hit, which closes the dialog. The grid can still be read
        // because the callback runs before Open returns; afterwards the data set is empty, as
        // fechamento checks.
        found = codes(d);
        d.B_Cancela->click();
    });
    d.Open(kSql, 1, 2, 3, pgStyle::pgWordSearch);
    QCOMPARE(found, codigos);
    // The column alone, the value bound, never pasted; the embedded database,
    // whose LIKE ignores case, compares with GLOB.
    const bool servidor = testsupport::TestDatabase::onServer();
    // Index 5 is the condition, right after the marker at index 4.
    QCOMPARE(lines.value(5), servidor ? QStringLiteral("WHERE \"NOME\" LIKE :param")
                                      : QStringLiteral("WHERE \"NOME\" GLOB :param"));
    QCOMPARE(bound, std::optional<QString>(servidor ? padrao : glob));
}

// Every value here matches exactly one person, so the search itself must accept the dialog without
// a click on OK. The rows also vary how the search is started and which field is returned.
void TstPesquisaGlobal::umaLinhaFechaComOk_data()
{
    QTest::addColumn<QString>("como");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("operador");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("resultado");

    QTest::newRow("button, Pedro") << "button"
                                   << "RadioMaiuscula"
                                   << "Contendo"
                                   << "pedro" << 1 << "4";
    // The ã is typed in the same case as it is stored, so the match does not depend on how
    // accented letters are folded.
    QTest::newRow("Enter in the field, accented") << "enter"
                                                  << "RadioMaiuscula"
                                                  << "Contendo"
                                                  << "joão" << 1 << "2";
    QTest::newRow("F3, a quote in the value") << "f3"
                                              << "RadioIdentico"
                                              << "="
                                              << "Maria O'Brien" << 1 << "5";
    // Person 6 really bears this text as a name, so the value must come through whole to find the
    // row; a changed or executed value would give no answer.
    QTest::newRow("menu, pasting attempt found literally")
        << "menu"
        << "RadioMaiuscula"
        << "Contendo"
        << "'; DROP TABLE ZAMPO.PESSOA_TESTE; --" << 1 << "6";
    // The result field is independent of the column searched: field 2 returns the name as stored,
    // "Pedro Santos", not the lowered "pedro" that was compared.
    QTest::newRow("second column") << "button"
                                   << "RadioMinuscula"
                                   << "Iniciado"
                                   << "PEDRO" << 2 << "Pedro Santos";
}

void TstPesquisaGlobal::umaLinhaFechaComOk()
{
    QFETCH(QString, como);
    QFETCH(QString, radio);
    QFETCH(QString, operador);
    QFETCH(QString, valor);
    QFETCH(int, campo);
    QFETCH(QString, resultado);

    TF_PesquisaGlobal7 &d = *m_dialog;
    bool closed = false;
    // All routes must lead to the same search. F3 is a shortcut and works only in an active
    // window, so if the window does not become active in time that row falls through to the menu
    // action. A dialog still open afterwards is cancelled, since Open would otherwise wait
    // forever.
    whenModal([&](QWidget *) {
        fillSearch(d, radio, operador, QStringLiteral("NOME"), valor);
        if (como == QLatin1String("button"))
            d.B_Localiza->click();
        else if (como == QLatin1String("enter"))
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
        else if (como == QLatin1String("f3") && QTest::qWaitForWindowActive(&d))
            QTest::keyClick(d.Word_Search, Qt::Key_F3);
        else
            d.Localizar1->trigger();
        closed = !d.isVisible();
        if (!closed)
            d.B_Cancela->click();
    });
    const db::Value result = d.Open(kSql, campo, 2, 3, pgStyle::pgWordSearch);
    QVERIFY(closed);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(result.toText(), resultado);
    // All eight persons are still there, so the text with DROP in it was only compared.
    QCOMPARE(m_people->count(), 8);
    // The log is not cleared in this test, so this covers the query made by Open as well as the
    // search. as_const keeps the loop from detaching the shared list.
    for (const QString &statement : std::as_const(m_people->statements))
        QVERIFY2(!statement.contains(QStringLiteral("DROP")), qPrintable(statement));
}

// A new search replaces the previous one. If the conditions added up, "silva" (1, 2, 3) together
// with a code above 6 would leave nothing, not 7 and 8.
void TstPesquisaGlobal::duasPesquisas()
{
    TF_PesquisaGlobal7 &d = *m_dialog;
    QStringList lines;
    QStringList found;
    whenModal([&](QWidget *) {
        fillSearch(d, QStringLiteral("RadioMaiuscula"), QStringLiteral("Contendo"), QStringLiteral("NOME"),
                   QStringLiteral("silva"));
        // Three hits keep the dialog open, which the second search needs.
        d.B_Localiza->click();
        fillSearch(d, QStringLiteral("RadioIdentico"), QStringLiteral(">"), QStringLiteral("CODIGO"),
                   QStringLiteral("6"));
        d.B_Localiza->click();
        lines = d.linhasSql();
        found = codes(d);
        d.B_Cancela->click();
    });
    d.Open(kSql, 1, 2, 3, pgStyle::pgWordSearch);
    QCOMPARE(lines.mid(3), (QStringList{")", kWhere, "WHERE \"CODIGO\" > :param", kOrder}));
    QCOMPARE(lines.filter(QStringLiteral("WHERE")).size(), 2); // the marker and one condition
    QCOMPARE(found, (QStringList{"7", "8"}));
}

void TstPesquisaGlobal::ordenacaoPeloTitulo()
{
    TF_PesquisaGlobal7 &d = *m_dialog;
    QStringList linesBefore, linesSorted, linesSearched;
    QStringList namesSorted, namesSearched;
    whenModal([&](QWidget *) {
        linesBefore = d.linhasSql();
        const QHeaderView *header = d.DBGrid1->horizontalHeader();
        // Clicks at half height, five pixels inside the second section: close to the border the
        // header could take the press as the start of a resize.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        linesSorted = d.linhasSql();
        namesSorted = searchtest::column(d.DBGrid1->model(), 1);
        // Searching after sorting checks that the new condition goes in ahead of the order marker
        // without losing the chosen order.
        fillSearch(d, QStringLiteral("RadioMaiuscula"), QStringLiteral("Contendo"), QStringLiteral("NOME"),
                   QStringLiteral("silva"));
        d.B_Localiza->click();
        linesSearched = d.linhasSql();
        namesSearched = searchtest::column(d.DBGrid1->model(), 1);
        d.B_Cancela->click();
    });
    // An initial order of blanks counts as none, so the marker is the last line until a title is
    // clicked.
    d.Open(kSql, 1, 2, 3, pgStyle::pgWordSearch, QStringLiteral("   "));
    QCOMPARE(linesBefore.last(), kOrder);
    QCOMPARE(linesSorted.mid(4), (QStringList{kWhere, kOrder, "ORDER BY \"NOME\""}));
    // NULL first, then the names in byte order.
    QCOMPARE(namesSorted,
             (QStringList{"", "'; DROP TABLE ZAMPO.PESSOA_TESTE; --", "Ana Silva", "João da Silva",
                          "Maria O'Brien", "Pedro Santos", "SILVANA Souza", "silvia lima"}));
    QCOMPARE(linesSearched.mid(4),
             (QStringList{kWhere, "WHERE Upper(\"NOME\") LIKE :param", kOrder, "ORDER BY \"NOME\""}));
    // The search narrows the sorted list: the same three persons as in pesquisa, now by name
    // instead of by code.
    QCOMPARE(namesSearched, (QStringList{"Ana Silva", "João da Silva", "SILVANA Souza"}));
}

void TstPesquisaGlobal::ordemInicial()
{
    TF_PesquisaGlobal7 &d = *m_dialog;
    QStringList lines, names;
    whenModal([&](QWidget *) {
        lines = d.linhasSql();
        names = searchtest::column(d.DBGrid1->model(), 1);
        d.B_Cancela->click();
    });
    // The initial order is a column name: " NOME " is trimmed and quoted like any identifier. The
    // statement's own WHERE stays inside the parentheses and does not mix with the search
    // condition.
    d.Open(QStringLiteral("SELECT CODIGO, NOME FROM ZAMPO.PESSOA_TESTE WHERE CODIGO < 5"), 1, 2, 3,
           pgStyle::pgWordSearch, QStringLiteral(" NOME "));
    // This statement has one line, so the closing parenthesis is at index 2, one earlier than with
    // kSql.
    QCOMPARE(lines.mid(2), (QStringList{")", kWhere, kOrder, "ORDER BY \"NOME\""}));
    QCOMPARE(names, (QStringList{"Ana Silva", "João da Silva", "Pedro Santos", "SILVANA Souza"}));
}

void TstPesquisaGlobal::identificadorComAspas()
{
    // A column whose name needs quoting (spaces, lower case) is still one identifier.
    // (The SQLite driver drops double quotes from result names, so a name holding
    // one cannot come back from this backend; quotedIdentifier covers the doubling.)
    TF_PesquisaGlobal7 &d = *m_dialog;
    QStringList lines;
    QStringList found;
    whenModal([&](QWidget *) {
        // Title positions count from zero, unlike the field numbers given to Open, so 1 is the
        // second column. The handler is called directly, without a mouse click.
        d.DBGrid1TitleClick(1);
        fillSearch(d, QStringLiteral("RadioMaiuscula"), QStringLiteral("Iniciado"),
                   QStringLiteral("Nome da pessoa"), QStringLiteral("s"));
        d.B_Localiza->click();
        lines = d.linhasSql();
        found = codes(d);
        d.B_Cancela->click();
    });
    d.Open(QStringLiteral("SELECT CODIGO, NOME AS \"Nome da pessoa\" FROM ZAMPO.PESSOA_TESTE"), 1, 2, 3,
           pgStyle::pgWordSearch);
    QCOMPARE(lines.mid(3), (QStringList{kWhere, "WHERE Upper(\"Nome da pessoa\") LIKE :param", kOrder,
                                        "ORDER BY \"Nome da pessoa\""}));
    // "s" is raised to "S%" and finds SILVANA and silvia. Byte order puts capitals before small
    // letters, so 3 comes before 7.
    QCOMPARE(found, (QStringList{"3", "7"}));
}

// Both spellings are tried because the column must be recognised whatever its case.
void TstPesquisaGlobal::rowidNaoOferecidoNemMostrado_data()
{
    QTest::addColumn<QString>("rowid");
    QTest::newRow("ROWID") << "ROWID";
    QTest::newRow("rowid") << "rowid";
}

void TstPesquisaGlobal::rowidNaoOferecidoNemMostrado()
{
    QFETCH(QString, rowid);
    TF_PesquisaGlobal7 &d = *m_dialog;
    QStringList offered;
    QString chosen;
    bool hiddenAtStart = false, hiddenAfterSearch = false, hiddenAfterSort = false;
    whenModal([&](QWidget *) {
        for (int i = 0; i < d.ComboBox1->count(); ++i)
            offered << d.ComboBox1->itemText(i);
        chosen = d.ComboBox1->currentText();
        // The column is only hidden, not removed: it remains at index 0 of the model, and the
        // visible columns keep their places behind it.
        hiddenAtStart = d.DBGrid1->isColumnHidden(0) && !d.DBGrid1->isColumnHidden(1);
        fillSearch(d, QStringLiteral("RadioMaiuscula"), QStringLiteral("Contendo"), QStringLiteral("NOME"),
                   QStringLiteral("silva"));
        // Hiding is checked again after the search and after the sort, since both change the
        // statement and load the grid anew.
        d.B_Localiza->click();
        hiddenAfterSearch = d.DBGrid1->isColumnHidden(0);
        // Index 2 is NOME here, because the hidden ROWID still counts as column 0.
        d.DBGrid1TitleClick(2);
        hiddenAfterSort = d.DBGrid1->isColumnHidden(0);
        // Sorted by name the hits are Ana, João and SILVANA, so row 1 is João. Column 1 is used
        // because column 0 is hidden.
        d.DBGrid1->setCurrentIndex(d.DBGrid1->model()->index(1, 1));
        d.B_OK->click();
    });
    const db::Value result =
        d.Open(QStringLiteral("SELECT %1, CODIGO, NOME FROM ZAMPO.PESSOA_TESTE").arg(rowid), 1, 2, 3,
               pgStyle::pgWordSearch);
    QCOMPARE(offered, (QStringList{"CODIGO", "NOME"}));
    QCOMPARE(chosen, QStringLiteral("CODIGO")); // the second field, counted before ROWID left the list
    QVERIFY(hiddenAtStart);
    QVERIFY(hiddenAfterSearch);
    QVERIFY(hiddenAfterSort);
    // The hidden column may still be the answer: João's row, second by name.
    QVERIFY(result.isNumber());
    QCOMPARE(result.toInt(), 2);
}

// An invalid QVariant stands for "no answer". Closing with a choice returns field 1 of the current
// row, the other ways return null, and so does OK when there is no row to choose.
void TstPesquisaGlobal::fechamento_data()
{
    QTest::addColumn<QString>("como");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("resultado");

    const QString sql = kSql;
    QTest::newRow("double click on the third row") << "doubleclick" << sql << QVariant(QStringLiteral("3"));
    QTest::newRow("Enter in the grid, second row") << "enter" << sql << QVariant(QStringLiteral("2"));
    // Nothing is selected beforehand: the grid already stands on its first row after Open, so OK
    // answers 1.
    QTest::newRow("menu OK, first row") << "menuok" << sql << QVariant(QStringLiteral("1"));
    QTest::newRow("Esc") << "esc" << sql << QVariant();
    QTest::newRow("Cancela") << "cancela" << sql << QVariant();
    QTest::newRow("menu Cancela") << "menucancela" << sql << QVariant();
    QTest::newRow("window closed") << "close" << sql << QVariant();
    QTest::newRow("OK on an empty grid")
        << "ok"
        << "SELECT CODIGO, NOME FROM ZAMPO.PESSOA_TESTE WHERE 1 = 0" << QVariant();
}

void TstPesquisaGlobal::fechamento()
{
    QFETCH(QString, como);
    QFETCH(QString, sql);
    QFETCH(QVariant, resultado);

    TF_PesquisaGlobal7 &d = *m_dialog;
    bool closedByAction = false;
    whenModal([&](QWidget *) {
        QAbstractItemModel *model = d.DBGrid1->model();
        if (como == QLatin1String("doubleclick")) {
            // The cell is in the name column, yet the answer is the code: the click only picks the
            // row, and the result field decides what is returned.
            const QRect cell = d.DBGrid1->visualRect(model->index(2, 1));
            // A double click reaches the grid as a click followed by the double click.
            QTest::mouseClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        } else if (como == QLatin1String("enter")) {
            d.DBGrid1->setFocus();
            d.DBGrid1->setCurrentIndex(model->index(1, 0));
            QTest::keyClick(d.DBGrid1, Qt::Key_Return);
        } else if (como == QLatin1String("menuok")) {
            d.OK1->trigger();
        } else if (como == QLatin1String("esc")) {
            QTest::keyClick(d.Word_Search, Qt::Key_Escape);
        } else if (como == QLatin1String("cancela")) {
            d.B_Cancela->click();
        } else if (como == QLatin1String("menucancela")) {
            d.Cancela1->trigger();
        } else if (como == QLatin1String("close")) {
            d.close();
        } else {
            d.B_OK->click();
        }
        // Recorded before the fallback click. Otherwise the rows that expect no answer would pass
        // even if their own way of closing did nothing.
        closedByAction = !d.isVisible();
        if (!closedByAction)
            d.B_Cancela->click();
    });
    const db::Value result = d.Open(sql, 1, 2, 3, pgStyle::pgWordSearch);
    QVERIFY(closedByAction);
    // Null is compared on its own first, so that an empty text cannot pass for a missing answer.
    QCOMPARE(result.isNull(), resultado.isNull());
    if (!resultado.isNull())
        QCOMPARE(result.toText(), resultado.toString());
    QVERIFY(!d.isVisible());
    QCOMPARE(d.cdsMain->rowCount(), 0); // closed after the answer
}

void TstPesquisaGlobal::estiloSemPesquisa()
{
    TF_PesquisaGlobal7 &d = *m_dialog;
    bool barHidden = false, buttonHidden = false, menuDisabled = false, gridFocused = false;
    // Starts as true, the failing value, so the check cannot pass if the callback never runs.
    bool f3Searched = true;
    whenModal([&](QWidget *) {
        const QStringList before = d.linhasSql();
        barHidden = d.Panel1->isHidden();
        buttonHidden = d.B_Localiza->isHidden();
        menuDisabled = !d.Localizar1->isEnabled();
        gridFocused = d.focusWidget() == d.DBGrid1;
        // The key goes to the grid because the search bar is hidden in this style; the statement
        // must be the same before and after.
        QTest::keyClick(d.DBGrid1, Qt::Key_F3);
        f3Searched = d.linhasSql() != before;
        d.B_OK->click();
    });
    const db::Value result = d.Open(kSql, 2, 2, 3, pgStyle::pgSingle);
    QVERIFY(barHidden);
    QVERIFY(buttonHidden);
    QVERIFY(menuDisabled);
    QVERIFY(gridFocused);
    QVERIFY(!f3Searched);
    // Tag tells the styles apart: 0 here, 1 after opening with pgWordSearch in janela.
    QCOMPARE(d.Tag, 0);
    QCOMPARE(result.toText(), QStringLiteral("Ana Silva"));
}

void TstPesquisaGlobal::falhas_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("campo");
    // Says which kind of error is due: true for one raised by the database, false for the dialog's
    // own check of its arguments.
    QTest::addColumn<bool>("doBanco");

    QTest::newRow("bad SQL") << "SELECT NADA FROM ZAMPO.NAO_EXISTE" << 1 << true;
    QTest::newRow("result field 0") << kSql << 0 << false;
    // kSql returns two columns, so 2 is the last valid result field and 3 is just past it; the row
    // above covers the lower end, as fields count from one.
    QTest::newRow("result field past the last") << kSql << 3 << false;
}

void TstPesquisaGlobal::falhas()
{
    QFETCH(QString, sql);
    QFETCH(int, campo);
    QFETCH(bool, doBanco);
    bool shown = false;
    try {
        // No whenModal here: Open has to raise before it shows the dialog, otherwise it would wait
        // for someone to close it.
        m_dialog->Open(sql, campo, 1, 3, pgStyle::pgWordSearch);
        QFAIL("Open should have raised");
    } catch (const db::DatabaseError &) {
        // Caught ahead of db::Error, so a failure of the database is told apart from a refused
        // argument.
        shown = true;
        QVERIFY(doBanco);
    } catch (const db::Error &) {
        shown = true;
        QVERIFY(!doBanco);
    }
    QVERIFY(shown);
    QVERIFY(!m_dialog->isVisible());
}

void TstPesquisaGlobal::falhaNaPesquisaMostraErro()
{
    TF_PesquisaGlobal7 &d = *m_dialog;
    QString message;
    bool stayedOpen = false;
    whenModal([&](QWidget *) {
        // The table is dropped once the dialog is open: the first query has succeeded and only the
        // search can fail.
        db::Query(*m_people->connection, "DROP TABLE ZAMPO.PESSOA_TESTE").exec();
        // Registered before the click, because the message box blocks inside it. The second
        // function accepts only a message box, since the search dialog is itself a modal widget
        // and would otherwise be picked.
        whenModal(
            [&](QWidget *box) {
                message = static_cast<QMessageBox *>(box)->text();
                static_cast<QMessageBox *>(box)->button(QMessageBox::Ok)->click();
            },
            [](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; });
        fillSearch(d, QStringLiteral("RadioMaiuscula"), QStringLiteral("Contendo"), QStringLiteral("NOME"),
                   QStringLiteral("silva"));
        d.B_Localiza->click();
        // After the box is dismissed control returns here: the failed search must leave the dialog
        // open for another try.
        stayedOpen = d.isVisible();
        d.B_Cancela->click();
    });
    d.Open(kSql, 1, 2, 3, pgStyle::pgWordSearch);
    QVERIFY(stayedOpen);
    // The letter case is ignored because the table name may come back in the database's own
    // spelling.
    QVERIFY2(message.contains(QStringLiteral("PESSOA_TESTE"), Qt::CaseInsensitive), qPrintable(message));
}

void TstPesquisaGlobal::conexaoPrincipal()
{
    // Without a connection of its own the dialog runs on the session's main one.
    TF_PesquisaGlobal7 d;
    // No main connection exists yet, so Open raises instead of showing an empty dialog.
    QVERIFY_THROWS_EXCEPTION(db::Error, d.Open(kSql, 1, 2, 3, pgStyle::pgSingle));
    // Declared outside the block so that the answer outlives the library and its connection.
    db::Value result;
    {
        // Lives only inside this block. The dialog is never handed this object, so it has to find
        // the main connection by itself when Open is called.
        db::TGlobal_Library global;
        global.DBXConnection.setDatabase(m_people->database->folder());
        // Set before open, because it runs as the connection is made; it chooses company 1 for the
        // session.
        global.DBXConnection.afterConnect = [](db::Connection &c) { db::setEmpresa(c, 1); };
        global.DBXConnection.open();
        whenModal([&](QWidget *) { d.B_OK->click(); });
        result = d.Open(kSql, 2, 2, 3, pgStyle::pgSingle);
    }
    QCOMPARE(result.toText(), QStringLiteral("Ana Silva"));
    // With the library gone Open raises again, so the dialog looks the main connection up on each
    // call and keeps none from the successful one.
    QVERIFY_THROWS_EXCEPTION(db::Error, d.Open(kSql, 1, 2, 3, pgStyle::pgSingle));
}

// Creates the application object the widgets need and runs the private slots. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstPesquisaGlobal)
#include "tst_pesquisaglobal.moc"
