// Replayed operator sessions. The script runner against a screen of the test's
// own: keys reach the focused field, packets, clicks, dialog answers, waits,
// dumps and the transcript of what the screen did. Then zampo-host replaying
// the scenario files of this folder on the demo plant.

#include "FakeEcoTrace.h"
#include "FakeScreen.h"
#include "ServidorCupsTeste.h"
#include "TestSupport.h"
#include "db/Query.h"
#include "db/demo/DemoPlant.h"
#include "host/Script.h"
#include "host/ScriptRunner.h"

#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>

#include <QTest>

using host::KeyStroke;
using host::ScriptCommand;

// Two kinds of test share this class: some drive a FakeScreen inside the test process through
// host::ScriptRunner, the others start zampo-host as a separate program and judge its exit code,
// its output and the database or files it leaves. Qt Test pairs a slot named X_data with X and
// runs X once per row, so the two names must stay in step. Each test builds its own screen or
// temporary folder, so no result depends on the slots that ran before it.
class TstScenarios : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keyNames_data();
    void keyNames();
    void scriptErrors_data();
    void scriptErrors();
    void transcript_data();
    void transcript();
    void keysReachTheFocusedField();
    void dumpListsTheFields();
    void runsInsideTheScreensModalLoop();
    void hostChecksItsArgumentsFirst_data();
    void hostChecksItsArgumentsFirst();
    void hostReplaysAScenario_data();
    void hostReplaysAScenario();
    void threeAnimalsAreStoredInARow();
    void eachAnimalIsCorrelatedWithEcoTrace();
    void aConfirmedAnimalGetsItsLabelOnThePrinter();
    void theLayoutsGraphicPackagesGoToAFilePort();

private:
    using Run = testsupport::ProgramRun;
    static QList<ScriptCommand> parse(const QString &script);
    static bool showAndActivate(FakeScreen &screen);
    static QString replay(FakeScreen &screen, const QString &script);
    // `folder`: the host's current folder (empty: this test's own).
    static Run runHost(const QStringList &arguments, const QString &folder = {});
};

// A parse error becomes a warning in the test log, not a failure here. scriptErrors() holds
// parseScript to leaving the list empty on error, so a mistyped script then replays nothing and
// the caller's comparison of the transcript is what fails, with the warning above it giving the
// line and the reason.
QList<ScriptCommand> TstScenarios::parse(const QString &script)
{
    QList<ScriptCommand> commands;
    host::ScriptError error;
    if (!host::parseScript(script, commands, error))
        qWarning("script line %d: %s", error.line, qPrintable(error.message));
    return commands;
}

// Script keys go to the field that has the focus, and Qt gives the focus to a widget of the active
// window. Callers therefore wrap this in QVERIFY: where the window system does not activate the
// window in time, the test stops here and not at a puzzling transcript.
bool TstScenarios::showAndActivate(FakeScreen &screen)
{
    screen.show();
    screen.activateWindow();
    return QTest::qWaitForWindowActive(&screen);
}

// Runs the script against a shown screen, leaving it open; returns the transcript.
QString TstScenarios::replay(FakeScreen &screen, const QString &script)
{
    QString out;
    // A QTextStream over a QString appends straight to that string, so `out` is complete when
    // run() returns. Keep the order of the three declarations: the runner uses the stream and the
    // stream uses `out`, and locals are destroyed in reverse order.
    QTextStream stream(&out);
    host::ScriptRunner runner(parse(script), stream);
    // This must be set before run(). The screen stays open at the end of the script, so the
    // callers can still read its fields, its recorded keys and its height, and the transcript gets
    // no line that comes from the end of the replay itself.
    runner.closeWhenDone = false;
    // attach() is for a screen that is already shown, and run() then plays the commands before it
    // returns. The host's other way, watch(), waits for a screen that is opened later;
    // runsInsideTheScreensModalLoop() covers it.
    runner.attach(&screen);
    runner.run();
    return out;
}

// Runs the host to its end and returns its exit code and both output streams, so the callers may
// open the plant's database or read the files it wrote right afterwards. The folder matters to a
// test whose host looks up files by relative name, as the graphic packages' test does with
// PORT.INI.
TstScenarios::Run TstScenarios::runHost(const QStringList &arguments, const QString &folder)
{
    return testsupport::runProgram(testsupport::programPath(ZAMPO_HOST_PATH), arguments, {}, folder);
}

void TstScenarios::keyNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    // Keys and modifiers travel as plain int, since each QFETCH must name exactly the type its
    // column was declared with. keyNames() converts the stroke's modifiers back to int before
    // comparing.
    const int none = Qt::NoModifier;
    QTest::newRow("function key") << "F12" << int(Qt::Key_F12) << none << "";
    // The name Enter stands for Qt::Key_Return, the main keyboard's key; Qt::Key_Enter is the one
    // on the numeric keypad. The text is the carriage return that Qt delivers with that key.
    QTest::newRow("Enter types a carriage return") << "Enter" << int(Qt::Key_Return) << none << "\r";
    QTest::newRow("names ignore case") << "esc" << int(Qt::Key_Escape) << none << "\x1b";
    QTest::newRow("backspace") << "Backspace" << int(Qt::Key_Backspace) << none << "\b";
    QTest::newRow("arrow") << "Down" << int(Qt::Key_Down) << none << "";
    // With Ctrl held, a letter's text is its control character, that is, its place in the
    // alphabet: B is the second letter, so the text is \x02. Shift does not change that, but it
    // must stay among the modifiers for the shortcut to match.
    QTest::newRow("manual barcode box")
        << "Ctrl+Shift+B" << int(Qt::Key_B) << int(Qt::ControlModifier | Qt::ShiftModifier) << "\x02";
    QTest::newRow("closing the screen") << "Ctrl+F4" << int(Qt::Key_F4) << int(Qt::ControlModifier) << "";
    // Small and capital letters share one key code, Qt::Key_A here. Only the Shift modifier and
    // the text tell them apart, which is why the next row expects Shift although its name does not
    // mention it.
    QTest::newRow("small letter") << "a" << int(Qt::Key_A) << none << "a";
    QTest::newRow("capital letter comes with Shift")
        << "A" << int(Qt::Key_A) << int(Qt::ShiftModifier) << "A";
    QTest::newRow("digit") << "7" << int(Qt::Key_7) << none << "7";
    // The letter is built from its code point, 0xE7, so the row does not depend on how the source
    // file is encoded. Qt names the key after the capital letter, while the text keeps the small
    // one.
    QTest::newRow("accented letter") << QString(QChar(0xE7)) << int(Qt::Key_Ccedilla) << none
                                     << QString(QChar(0xE7));
    // The plus sign is both the separator and a key. "Ctrl++" has to be read as Ctrl, separator,
    // plus; a plain split at each plus would leave an empty key name.
    QTest::newRow("the plus key") << "Ctrl++" << int(Qt::Key_Plus) << int(Qt::ControlModifier) << "+";
    // Qt reports Tab with Shift held as a key of its own, Key_Backtab, and keeps Shift among the
    // modifiers. A stroke sent as Key_Tab with Shift would not be what a real keyboard produces.
    QTest::newRow("Shift+Tab goes back")
        << "Shift+Tab" << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "\t";
}

void TstScenarios::keyNames()
{
    QFETCH(QString, name);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    const std::optional<KeyStroke> stroke = host::keyStrokeFromName(name);
    // An unknown name gives an empty optional. QVERIFY returns from the test on failure, so the
    // dereferences below are reached only with a value.
    QVERIFY(stroke);
    QCOMPARE(stroke->key, key);
    QCOMPARE(int(stroke->modifiers), modifiers);
    QCOMPARE(stroke->text, text);
}

void TstScenarios::scriptErrors_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown command, after a blank line and a comment")
        << "key F2\n\n# o operador erra\nvoa alto\n"
        << 4 << "unknown command \"voa\"";
    QTest::newRow("unknown key") << "key F99" << 1 << "unknown key \"F99\"";
    QTest::newRow("unknown modifier") << "key Super+A" << 1 << "unknown key \"Super+A\"";
    QTest::newRow("wait without a number") << "wait logo" << 1 << "\"wait\" needs a number of milliseconds";
    QTest::newRow("unknown answer") << "answer talvez" << 1
                                    << "unknown answer \"talvez\" (ok, cancel, yes, no, row N, text TEXT)";
    QTest::newRow("rows count from 1") << "answer row 0" << 1 << "\"answer row\" needs a row number from 1";
    QTest::newRow("unknown escape") << "dump\r\nscan 12\\q" << 2 << "unknown escape in \"12\\q\"";
    // The script's \x escape wants two hexadecimal digits. One digit is refused instead of being
    // taken as the character 4, as a packet with a wrong byte would be hard to notice later.
    QTest::newRow("short hexadecimal escape") << "type 1\\x4" << 1 << "unknown escape in \"1\\x4\"";
    QTest::newRow("dump takes nothing") << "dump tudo" << 1 << "\"dump\" takes no argument";
    QTest::newRow("click needs a name") << "click" << 1 << "\"click\" needs an argument";
    QTest::newRow("click takes one name") << "click B_Ok B_Sair" << 1 << "\"click\" takes one object name";
}

void TstScenarios::scriptErrors()
{
    QFETCH(QString, script);
    QFETCH(int, line);
    QFETCH(QString, message);
    QList<ScriptCommand> commands;
    host::ScriptError error;
    QVERIFY(!host::parseScript(script, commands, error));
    QCOMPARE(error.line, line);
    QCOMPARE(error.message, message);
    QVERIFY(commands.isEmpty());
}

// Each row gives a script and its whole transcript. A command is echoed after "> " when it runs,
// and the lines below it tell what the screen did because of it, in the order it happened. The
// comparison is exact, so a reordered or additional line fails the row.
void TstScenarios::transcript_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a function key runs its step")
        << "key F2"
        << "> key F2\nstep: 113\nmessage: Aguardando Leitura do BRINCO! [white]\n";
    // The transcript reports changes, not signals or calls: the second F2 leaves the step at 113
    // and the message as it was, so only its echo appears. Other rows rely on this wherever a step
    // or message line seems to be absent.
    QTest::newRow("the same step and message again are not repeated")
        << "key F2\nkey F2"
        << "> key F2\nstep: 113\nmessage: Aguardando Leitura do BRINCO! [white]\n> key F2\n";
    // The escape is decoded on the way in and encoded again on the way out. The screen receives a
    // real carriage return, which its message drops and its technical message keeps, and the
    // transcript prints that as \r so that each entry stays on one line.
    QTest::newRow("a barcode packet, with its escapes")
        << "scan 0123\\r"
        << "> scan 0123\\r\nmessage: BRINCO 0123 [white]\ntechnical: lido: 0123\\r\n";
    // FakeScreen declares ComDataPacketPacket for barcodes and no such method for RFID. The runner
    // has to say so in the transcript and carry on, not fail the script.
    QTest::newRow("an RFID packet the screen cannot take yet")
        << "rfid 982000123"
        << "> rfid 982000123\nrfid: not yet supported by the screen\n";
    // The scan comes first because btnConfirma starts disabled, as the row for a disabled button
    // shows; an accepted packet enables it. The next row expects the same three result lines from
    // F12, so key and button must lead to the same confirmation.
    QTest::newRow("a click on an enabled button")
        << "scan 5\nclick btnConfirma"
        << "> scan 5\nmessage: BRINCO 5 [white]\ntechnical: lido: 5\n"
           "> click btnConfirma\nmessage: CONFIRMADO! [white]\ntechnical: Seq. 1\nstep: 1\n";
    QTest::newRow("F12 on the same screen")
        << "scan 5\nkey F12"
        << "> scan 5\nmessage: BRINCO 5 [white]\ntechnical: lido: 5\n"
           "> key F12\nmessage: CONFIRMADO! [white]\ntechnical: Seq. 1\nstep: 1\n";
    QTest::newRow("a click on a disabled button") << "click btnConfirma"
                                                  << "> click btnConfirma\nclick: btnConfirma is disabled\n";
    QTest::newRow("a click on a hidden button") << "click btnOculto"
                                                << "> click btnOculto\nclick: btnOculto is hidden\n";
    QTest::newRow("a click on no control") << "click B_Nada"
                                           << "> click B_Nada\nclick: no control named B_Nada\n";
    QTest::newRow("a click on a label") << "click lblMensagem"
                                        << "> click lblMensagem\nclick: lblMensagem is not a button\n";
    // An answer is queued before the key that opens the dialog, because the dialog's own loop
    // holds up the script until it is closed. The echo of the answer therefore stands above the
    // key, and the dialog line shows it being used.
    QTest::newRow("a row of the lot list")
        << "answer row 2\nkey F3"
        << "> answer row 2\n> key F3\nstep: 114\ndialog: Pesquisa Lote | 3 rows -> row 2\n"
           "message: Lote 231 [white]\nstep: 113\n";
    // Accepting the list without choosing a row takes the row that is current when it opens, the
    // first one: lot 105. Rows 2 and 3 are lots 231 and 318 in the other tests, so the three cases
    // cannot be mistaken for one another.
    QTest::newRow("ok takes the list's current row")
        << "answer ok\nkey F3"
        << "> answer ok\n> key F3\nstep: 114\ndialog: Pesquisa Lote | 3 rows -> ok\n"
           "message: Lote 105 [white]\nstep: 113\n";
    QTest::newRow("the lot list cancelled")
        << "answer cancel\nkey F3"
        << "> answer cancel\n> key F3\nstep: 114\ndialog: Pesquisa Lote | 3 rows -> cancel\n"
           "technical: pesquisa cancelada\n";
    // With an empty queue the dialog is cancelled and the transcript says why. Without this rule a
    // modal dialog nobody answers would hold the run for ever.
    QTest::newRow("a dialog with no answer queued is cancelled")
        << "key F3"
        << "> key F3\nstep: 114\ndialog: Pesquisa Lote | 3 rows -> cancel (no answer queued)\n"
           "technical: pesquisa cancelada\n";
    // The list has three rows, so row 4 does not exist. It is not rounded down to the last row:
    // the dialog is cancelled, and the screen behaves as if the operator had given up the search.
    QTest::newRow("a row past the end cancels") << "answer row 4\nkey F3"
                                                << "> answer row 4\n> key F3\nstep: 114\ndialog: Pesquisa "
                                                   "Lote | 3 rows -> row 4 (only 3 rows: cancelled)\n"
                                                   "technical: pesquisa cancelada\n";
    // Queued answers are used up one by one, the first for the first dialog. The second F5 prints
    // no step line since the step is already 116 from the first.
    QTest::newRow("yes, then no, to a question")
        << "answer yes\nkey F5\nanswer no\nkey F5"
        << QStringLiteral("> answer yes\n> key F5\nstep: 116\ndialog: Sexo | O animal é macho? -> yes\n"
                          "technical: sexo M\n> answer no\n> key F5\ndialog: Sexo | O animal é macho? -> no\n"
                          "technical: sexo F\n");
    QTest::newRow("cancel to a question")
        << "answer cancel\nkey F5"
        << QStringLiteral("> answer cancel\n> key F5\nstep: 116\ndialog: Sexo | O animal é macho? -> cancel\n"
                          "technical: sexo ?\n");
    // An answer of the wrong kind is still used up: it cancels this dialog and is not kept for a
    // later one. That is why no line about unused answers follows.
    QTest::newRow("an answer that does not fit cancels")
        << "answer row 1\nkey F5"
        << QStringLiteral(
               "> answer row 1\n> key F5\nstep: 116\n"
               "dialog: Sexo | O animal é macho? -> row 1 (not a list: cancelled)\ntechnical: sexo ?\n");
    // Answers are matched to the buttons the dialog really has. The question offers no Ok, and
    // "ok" is not taken as a yes, since that would turn a mistake in the script into a stored
    // choice.
    QTest::newRow("ok to a question without an Ok button")
        << "answer ok\nkey F5"
        << QStringLiteral(
               "> answer ok\n> key F5\nstep: 116\n"
               "dialog: Sexo | O animal é macho? -> ok (no such button: cancelled)\ntechnical: sexo ?\n");
    QTest::newRow("a text for the input box")
        << "answer text br123\nkey Ctrl+Shift+B"
        << QStringLiteral("> answer text br123\n> key Ctrl+Shift+B\n"
                          "dialog: Código de Barras - MANUAL | Código de Barras: -> text br123\n"
                          "message: BRINCO BR123 [white]\ntechnical: lido: BR123\n");
    QTest::newRow("the input box cancelled")
        << "answer cancel\nkey Ctrl+Shift+B"
        << QStringLiteral("> answer cancel\n> key Ctrl+Shift+B\n"
                          "dialog: Código de Barras - MANUAL | Código de Barras: -> cancel\n");
    QTest::newRow("a text for a list cancels")
        << "answer text 12\nkey F3"
        << "> answer text 12\n> key F3\nstep: 114\ndialog: Pesquisa Lote | 3 rows -> text 12 (no text field: "
           "cancelled)\ntechnical: pesquisa cancelada\n";
    // The button's timer runs for 300 ms. Waiting 600 leaves room for a slow machine, and the wait
    // has to keep the event loop turning or the timer could not fire at all. The next row waits 10
    // ms, well short of 300, and expects no message.
    QTest::newRow("wait lets a timer fire")
        << "click btnTempo\nwait 600"
        << "> click btnTempo\n> wait 600\nmessage: TEMPO ESGOTADO [red]\n";
    QTest::newRow("a timer does not fire before its time") << "click btnTempo\nwait 10"
                                                           << "> click btnTempo\n> wait 10\n";
    // This button changes the label without emitting mensagemAlterada. The runner must therefore
    // look at the label too; one that listened to the signal alone would leave out a message the
    // operator can see.
    QTest::newRow("a message set without the signal still shows")
        << "click btnSilencioso"
        << "> click btnSilencioso\nmessage: SEM SINAL [white]\n";
    // Answers left over at the end usually mean that an expected dialog did not open, so they are
    // listed in the order queued. The tab inside the second one is printed as an escape again.
    QTest::newRow("answers never used are listed")
        << "answer ok\nanswer text a\\tb"
        << "> answer ok\n> answer text a\\tb\nanswers never used: ok, text a\\tb\n";
    // Once the screen is gone the rest cannot run: key F2 and dump are the two commands counted.
    // The last row closes the screen with its final command, so there the line carries no count.
    QTest::newRow("Ctrl+F4 closes the screen and ends the script")
        << "key Ctrl+F4\nkey F2\ndump"
        << "> key Ctrl+F4\nscreen: closed, 2 command(s) not run\n";
    QTest::newRow("the screen takes its keys back after a dialog")
        << "answer cancel\nkey F3\nkey Ctrl+F4"
        << "> answer cancel\n> key F3\nstep: 114\ndialog: Pesquisa Lote | 3 rows -> cancel\n"
           "technical: pesquisa cancelada\n> key Ctrl+F4\nscreen: closed\n";
}

void TstScenarios::transcript()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    // A new screen for each row puts the step back to 0 and the confirm button back to disabled.
    // Since only changes are reported, a screen kept from the row before would alter the
    // transcript.
    FakeScreen screen;
    QVERIFY(showAndActivate(screen));
    QCOMPARE(replay(screen, script), expected);
}

void TstScenarios::keysReachTheFocusedField()
{
    FakeScreen screen;
    QVERIFY(showAndActivate(screen));
    const QString transcript = replay(screen, QStringLiteral("key F2\ntype a1B\\r\nkey Backspace"));
    // The field records key names, not characters: the small a is logged as A and the capital one
    // as Shift+B, while the escape at the end of the typed text arrives as Return. Every key is
    // logged against edtBrinco, so none went astray.
    QCOMPARE(screen.teclas, (QStringList{"edtBrinco F2", "edtBrinco A", "edtBrinco 1", "edtBrinco Shift+B",
                                         "edtBrinco Return", "edtBrinco Backspace"}));
    // The field held a1B after the typing. Return adds no character and Backspace removes the B,
    // which leaves a1; this shows that the keys had their normal effect as well as being logged.
    QCOMPARE(screen.edtBrinco->text(), QStringLiteral("a1"));
    QVERIFY2(transcript.endsWith(QStringLiteral("> type a1B\\r\nstep: -1\n> key Backspace\n")),
             qPrintable(transcript));
}

void TstScenarios::dumpListsTheFields()
{
    // Each field's line, then what the operator sees of it: shown or not,
    // enabled or not, the colour behind its text (a label's is the panel's
    // behind it) and its text colour; last the window's height.
    FakeScreen screen;
    QVERIFY(showAndActivate(screen));
    // Fields come in alphabetical order, each with its value and then its style, followed by the
    // button's state, the step, the focus and the height. An empty value ends at the equals sign
    // with no space after it, and grid rows count from 1. The height is filled in from the live
    // screen because it varies with the platform's fonts and style.
    QCOMPARE(replay(screen, QStringLiteral("dump")),
             QStringLiteral("> dump\n"
                            "dblkDesclassificacao = checked: HEMATOMA\n"
                            "dblkDesclassificacao.style = visible enabled bg #ffffff fg #000080\n"
                            "dblkRaca = NELORE\n"
                            "dblkRaca.style = visible enabled bg #c0c0c0 fg #202020\n"
                            "edtBrinco = ?\n"
                            "edtBrinco.style = visible enabled bg #ff0000 fg #ffffff\n"
                            "edtDataAbate = 15/12/2026\n"
                            "edtDataAbate.style = visible enabled bg #ffffff fg #000080\n"
                            "edtSexo = [disabled]\n"
                            "edtSexo.style = visible disabled bg #ffffff fg #000080\n"
                            "gridSequencias = 2 rows\n"
                            "gridSequencias[1] = 1 | 105 | 12345\n"
                            "gridSequencias[2] = 2 | 105 | 67890\n"
                            "gridSequencias.style = visible enabled bg #ffffff fg #000080\n"
                            "lblDescricaoLote = ?\n"
                            "lblDescricaoLote.style = visible enabled bg #d4d0c8 fg #000000\n"
                            "lblMensagem =\n"
                            "lblMensagem.style = visible enabled bg #d4d0c8 fg #000000\n"
                            "lblMensagemTecnica =\n"
                            "lblMensagemTecnica.style = visible enabled bg #d4d0c8 fg #000000\n"
                            "pnlAguardandoBrinco = Aguardando Leitura de Brinco ... [hidden]\n"
                            "pnlAguardandoBrinco.style = hidden enabled bg #d4d0c8 fg #000000\n"
                            "btnConfirma.enabled = false\n"
                            "step = 0\n"
                            "focus = edtBrinco\n"
                            "window.height = %1\n")
                 .arg(screen.height()));
}

// The host's way: watching before the screen opens, the script runs inside the
// screen's modal loop and closes it at the end; a dialog shown before the screen
// is cancelled.
void TstScenarios::runsInsideTheScreensModalLoop()
{
    QString out;
    QTextStream stream(&out);
    host::ScriptRunner runner(parse(QStringLiteral("answer row 3\nkey F3")), stream);
    // watch() has to come before the message box. QMessageBox::warning blocks until the box is
    // closed, and here the runner is the one to close it.
    runner.watch();
    QMessageBox::warning(nullptr, QStringLiteral("Aviso"), QStringLiteral("Relógio diferente."));
    // The warning must not be mistaken for the control point's screen, or the script would start
    // in it. For the same reason the script's "row 3" is not queued yet, and the transcript shows
    // this box cancelled with no answer.
    QVERIFY(!runner.screenSeen());
    FakeScreen screen;
    // exec() returns because the runner closes the screen after the last command; closeWhenDone is
    // left at its default here. Closing a QDialog counts as rejecting it, hence the result checked
    // below.
    const int result = screen.exec();
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(runner.screenSeen());
    QVERIFY(runner.isFinished());
    QCOMPARE(out,
             QStringLiteral("dialog: Aviso | Relógio diferente. -> cancel (no answer queued)\n"
                            "> answer row 3\n> key F3\nstep: 114\ndialog: Pesquisa Lote | 3 rows -> row 3\n"
                            "message: Lote 318 [white]\nstep: 113\n"));
}

void TstScenarios::hostChecksItsArgumentsFirst_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown command") << "key F2\n# depois\nvoa\n"
                                     << QStringList() << ":3: unknown command \"voa\"";
    QTest::newRow("unknown key") << "key F99\n" << QStringList() << ":1: unknown key \"F99\"";
    QTest::newRow("impossible clock")
        << "dump\n"
        << QStringList{"--now", "31/02/2026 08:00:00"} << "data e hora inválidas";
    // An option's value the host cannot use is refused, not read as something else.
    for (const char *empresa : {"nan", "inf", "1e308", "-1", "1.5", "99999", "1,5"})
        QTest::addRow("company %s", empresa) << "dump\n"
                                             << QStringList{"--company", empresa} << "--company precisa";
    QTest::newRow("quit-after not a number") << "dump\n"
                                             << QStringList{"--quit-after", "abc"} << "--quit-after precisa";
    QTest::newRow("impossible date") << "dump\n" << QStringList{"--date", "31/02/2026"} << "data inválida";
    // The marker @pasta@ stands for the temporary folder, which does not exist yet when the rows
    // are built. The test replaces it in the arguments just before starting the host.
    QTest::newRow("screenshot into a missing folder")
        << "dump\n"
        << QStringList{"--screenshot", "@pasta@/nao-existe/tela.png"} << "não é possível gravar a imagem";
    QTest::newRow("screenshot without an image format")
        << "dump\n"
        << QStringList{"--screenshot", "@pasta@/tela.txt"} << "--screenshot precisa";
    QTest::newRow("binary connection file")
        << "dump\n"
        << QStringList{"--connection", "@pasta@/binario"} << "não é um texto de conexão";
    QTest::newRow("EcoTrace URL without a port")
        << "dump\n"
        << QStringList{"--demo-ecotrace", "http://127.0.0.1"} << "--demo-ecotrace precisa";
    QTest::newRow("EcoTrace URL that is no URL")
        << "dump\n"
        << QStringList{"--demo-ecotrace", "http//127.0.0.1:80"} << "--demo-ecotrace precisa";
    QTest::newRow("EcoTrace URL with a path after the port")
        << "dump\n"
        << QStringList{"--demo-ecotrace", "http://127.0.0.1:80/api"} << "--demo-ecotrace precisa";
}

// Nothing opens (not even the database) before the script and the options are read.
void TstScenarios::hostChecksItsArgumentsFirst()
{
    QFETCH(QString, script);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("roteiro.txt"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(script.toUtf8());
    f.close();
    QFile binario(dir.filePath(QStringLiteral("binario")));
    QVERIFY(binario.open(QIODevice::WriteOnly));
    // The length is given because the text contains a zero byte, at which a plain C string would
    // end. It adds up to 13 characters, CR and LF, and the four bytes 00 01 02 ff: 19 in all.
    binario.write(QByteArray("SERVER NAME=x\r\n\x00\x01\x02\xff", 19));
    binario.close();
    arguments.replaceInStrings(QStringLiteral("@pasta@"), dir.path());
    // The database named here does not exist and no --create-demo is given. A host that opened the
    // plant before checking its options would complain about that instead, and the message looked
    // for below would be missing.
    const Run run = runHost(QStringList{"--db", dir.filePath("nada"), "--script", file} + arguments);
    // A refusal has three marks: exit code 2, the reason on the error stream, and nothing on
    // standard output, where a transcript would have begun.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
}

// The expected lines are a selection, not the whole output: other lines may stand between them,
// but their order counts. A line may therefore appear twice in a list, and then it must appear
// twice in the output.
void TstScenarios::hostReplaysAScenario_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("expected"); // in this order, flags such as [disabled] aside
    // The demo day's second lot in schedule order: lot 98, 30 head of which 10 are
    // registered (sequences 21 to 30) in the block 21..50 for the European Union.
    QTest::newRow("a lot picked with F3")
        << "lote_f3.txt"
        << QStringList{"step: 114", // the screen's start, before the script runs
                       "> answer row 2",
                       "> key F3",
                       "dialog: Pesquisa Lote | 6 rows -> row 2",
                       "step: 113",
                       "> dump",
                       "lblDescricaoDestino = UE",
                       "lblDescricaoLote = 2",
                       "lblDescricaoQtd = 10 - 30",
                       "lblDescricaoSeqAbate = 31",
                       "btnConfirma.enabled = false",
                       "step = 113"};
    // The script queues one answer for two searches. The first F3 uses it and picks the lot, the
    // second finds the queue empty and is cancelled. The dump must then show the same lot,
    // quantity and next sequence as after the pick, with the step back at 113.
    QTest::newRow("the lot search left without a choice keeps the lot")
        << "lote_f3_cancelado.txt"
        << QStringList{"> answer row 2",
                       "> key F3",
                       "dialog: Pesquisa Lote | 6 rows -> row 2",
                       "step: 113",
                       "> key F3",
                       "step: 114",
                       "dialog: Pesquisa Lote | 6 rows -> cancel (no answer queued)",
                       "step: 113",
                       "> dump",
                       "lblDescricaoLote = 2",
                       "lblDescricaoQtd = 10 - 30",
                       "lblDescricaoSeqAbate = 31",
                       "step = 113"};
    // Ear tags read in lot 98: a refusal stays red; after an accepted ear tag the
    // next read is the badge (step 115) until F2 brings the ear tag back.
    QTest::newRow("ear tags: registered, without DIA, short form, disqualified")
        << "brincos.txt"
        << QStringList{"> scan 0105502000020019",
                       "message: Brinco já foi lido [red]",
                       "> scan 0105502000099999",
                       "message: D.I.A. Não Localizado! [white]",
                       "step: 115",
                       "> key F2",
                       "step: 113",
                       "> scan 002010",
                       "message: Brinco OK [white]",
                       "step: 115",
                       "> dump",
                       "edtBrinco = 0105502000020108",
                       "edtIdade = 2",
                       "edtSexo = M",
                       "lblDescricaoIdadeMeses = 15",
                       "> key F2",
                       "> scan 0105502000020116",
                       "message: PERMANÊNCIA NA PROPRIEDADE INFERIOR A 40 DIAS [red]",
                       "step: 115"};
    // A typed ear tag refused for its letter, corrected and checked by the next
    // Enter; the dumps show the colours the operator sees: the refusal in white
    // on the grey message panel, the ear-tag key highlighted, then the ear tag of
    // an animal without a DIA in red and the badge's key highlighted.
    QTest::newRow("a typed ear tag corrected, and the colours on screen")
        << "brinco_digitado.txt"
        << QStringList{"> type 01055A",
                       "> key Enter",
                       "message: NÚMERO DO BRINCO INVÁLIDO! [white]",
                       "> dump",
                       "edtBrinco = 01055A",
                       "edtBrinco.style = visible enabled bg #efefef fg #0000ff",
                       "lblMensagem = NÚMERO DO BRINCO INVÁLIDO!",
                       "lblMensagem.style = visible enabled bg #808080 fg #ffffff",
                       "pnlAtalhoBrinco.style = visible enabled bg #f7eaa4 fg #000000",
                       "pnlAtalhoCracha.style = visible enabled bg #c0c0c0 fg #000000",
                       "focus = edtBrinco",
                       "window.height = 742",
                       "> key Backspace",
                       "> type 02000099999",
                       "> key Enter",
                       "message: D.I.A. Não Localizado! [white]",
                       "step: 115",
                       "> dump",
                       "edtBrinco = 0105502000099999 [disabled]",
                       "edtBrinco.style = visible disabled bg #ff0000 fg #ffffff",
                       "pnlAtalhoBrinco.style = visible enabled bg #c0c0c0 fg #000000",
                       "pnlAtalhoCracha.style = visible enabled bg #f7eaa4 fg #000000",
                       "step = 115",
                       "window.height = 742"};
    QTest::newRow("the barcode reader on a serial port")
        << "leitores.txt"
        << QStringList{"> serial1 0105502000020108\\r\\n", "message: Brinco OK [white]", "step: 115", "> dump",
                       "edtBrinco = 0105502000020108"};
}

void TstScenarios::hostReplaysAScenario()
{
    QFETCH(QString, scenario);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const Run run = runHost({"--db", dir.filePath("planta"), "--create-demo", "--date", "15/12/2026",
                             "--company", "1", "--station", "ESTACAO-TESTE", "--now", "15/12/2026 08:00:00",
                             "--script", testsupport::sourceDir() + QStringLiteral("/tests/scenarios/") + scenario});
    // The dump writes this when the screen has no step to report. The check comes before the
    // others so that such a screen gives a skipped test with its reason and not a list of lines
    // not found.
    if (run.out.contains(QLatin1String("step = (none)")))
        QSKIP("the control point screen does not offer the scripting interface yet "
              "(property atalhoAcionado, signals mensagemAlterada, mensagemTecnicaAlterada, atalhoAlterado)");
    const QString report = run.out + QStringLiteral("\n--- stderr ---\n") + run.err;
    QVERIFY2(run.exitCode == 0, qPrintable(report));
    const QStringList lines = run.out.split(QLatin1Char('\n'));
    qsizetype at = 0;
    for (const QString &e : std::as_const(expected)) {
        // A line matches when it is equal, or when it goes on with a space and a bracket. So
        // "edtBrinco = 5" would accept "edtBrinco = 5 [disabled]" but not "edtBrinco = 57". The
        // bounds test comes first, as lines.at() must not be called past the end.
        while (at < lines.size() && lines.at(at) != e && !lines.at(at).startsWith(e + QStringLiteral(" [")))
            ++at;
        QVERIFY2(at < lines.size(),
                 qPrintable(QStringLiteral("missing, or out of order: %1\n%2").arg(e, report)));
        // Steps past the line just matched. Without it, two equal entries in a row would both be
        // satisfied by one line of output.
        ++at;
    }
}

void TstScenarios::threeAnimalsAreStoredInARow()
{
    QTemporaryDir dir;
    const Run run = runHost({"--db", dir.filePath("planta"), "--create-demo", "--date", "15/12/2026",
                             "--company", "1", "--station", "ESTACAO-TESTE", "--now", "15/12/2026 08:00:00",
                             "--script", testsupport::sourceDir() + QStringLiteral("/tests/scenarios/tres_animais.txt")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QCOMPARE(run.out.count(QStringLiteral("message: CONFIRMADO!")), 3);
    db::Connection c;
    c.setDatabase(dir.filePath("planta"));
    c.open();
    // Each animal becomes one line of text: sequence, ear tag, badge and result, then its anomaly
    // record if it has one. COALESCE turns a missing record into an empty text, so animal 31 ends
    // after EX. The demo day already has sequences up to 30, so the filter leaves just the three
    // that the script adds.
    db::ResultSet r =
        db::Query(c, "SELECT R.SEQUENCIA_ABATE || ' ' || R.NUMERO_BRINCO || ' ' || R.CRACHA || ' ' || "
                     "R.RESULTADO_CLASSIFICACAO || COALESCE((SELECT ' ' || H.MOTIVO_DESCLASSIFICACAO || '/' || "
                     "H.RESULTADO_CLASSIFICACAO || '/' || H.PONTO_CONTROLE FROM ZAMPO_PEC.HISTORICO_ANOMALIA H "
                     "WHERE H.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE), '') "
                     "FROM ZAMPO_PEC.REGISTRO_ABATE R WHERE R.SEQUENCIA_ABATE > 30 ORDER BY R.SEQUENCIA_ABATE")
            .open();
    QStringList linhas;
    for (; !r.eof(); r.next())
        linhas << r.field(0).toText();
    QCOMPARE(linhas, (QStringList{"31 0105502000020108 4321 EX", "32 0105502000020132 4322 NE S#D.I.A./NE/CAL",
                                  "33 SB 4323 NR SB/NE/CAL"}));
}

void TstScenarios::eachAnimalIsCorrelatedWithEcoTrace()
{
    testsupport::FakeEcoTrace servico;
    QTemporaryDir dir;
    const Run run = runHost({"--db", dir.filePath("planta"), "--create-demo", "--date", "15/12/2026",
                             "--demo-ecotrace", servico.baseUrl(), "--company", "1", "--station", "ESTACAO-TESTE",
                             "--now", "15/12/2026 08:00:00", "--script",
                             testsupport::sourceDir() + QStringLiteral("/tests/scenarios/tres_animais.txt")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QCOMPARE(run.out.count(QStringLiteral("message: CONFIRMADO!")), 3);
    // One authentication and one correlation per animal.
    QCOMPARE(servico.requests(QStringLiteral("/Ecotrace/EnviaCorrelacionamentoAbate")).size(), 3);
    // The total is checked as well as the correlations: 3 animals times 2 requests is 6. A
    // repeated request or a call to some other path would raise it.
    QCOMPARE(servico.requests().size(), 6);
    db::Connection c;
    c.setDatabase(dir.filePath("planta"));
    c.open();
    // The requests show what was sent; this shows that the host also recorded each one as carried
    // out. The three rows are read from the plant's file after the host has ended.
    QCOMPARE(db::Query(c, "SELECT COUNT(*) FROM ZAMPO_MAT.INTEGRACAO_LOG WHERE SITUACAO = 'Executada'")
                 .open()
                 .field(0)
                 .toInt64(),
             qint64(3));
}

void TstScenarios::aConfirmedAnimalGetsItsLabelOnThePrinter()
{
    testsupport::ServidorCupsTeste impressora;
    QString motivo;
    // Where the private scheduler cannot start, the test is skipped with the reason it gave.
    // Nothing is sent to the machine's own printers in its place.
    if (!impressora.inicia(&motivo))
        QSKIP(qPrintable(QStringLiteral("cannot run a private CUPS scheduler here: ") + motivo));
    QTemporaryDir dir;
    demo::Options opcoes;
    opcoes.dataAbate = QDate(2026, 12, 15);
    opcoes.estacao = QStringLiteral("ESTACAO-TESTE");
    // The plant is made here and not with --create-demo, because a parameter has to change before
    // the host reads it. The date must be the day given to --now below, or the host would look for
    // the day's lots on a day that has none.
    demo::createDemoPlant(dir.filePath("planta"), opcoes);
    {
        // The inner block ends the connection's life before the host is started on the same
        // database.
        db::Connection c;
        c.setDatabase(dir.filePath("planta"));
        c.open();
        db::Query(c, "UPDATE ZAMPO_PEC.PARAMETROS SET METODO_IDENTIFICA_ANIMAL_ABATE = 'E'").exec();
    }
    // libcups keeps its per-process state in globals; when the host unloads the
    // plug-in, libcups goes with it and that state reads as leaked memory of an
    // unknown module. The leak check stays on in the in-process printing tests.
    const QByteArray ambiente[][2] = {{"CUPS_SERVER", impressora.servidor().toUtf8()},
                                      {"CUPS_SERVERROOT", impressora.pastaConfiguracao().toUtf8()},
                                      {"HOME", impressora.pastaUsuario().toUtf8()},
                                      {"ASAN_OPTIONS", qgetenv("ASAN_OPTIONS") + ":detect_leaks=0"}};
    // Keeps the old values in the order of `ambiente`, so that index i means the same variable in
    // both. The host inherits this process's environment, which is how it finds the private
    // scheduler.
    QList<QByteArray> antes;
    for (const auto &[nome, valor] : ambiente) {
        antes << qgetenv(nome.constData());
        qputenv(nome.constData(), valor);
    }
    const Run run = runHost({"--db", dir.filePath("planta"), "--company", "1", "--station", "ESTACAO-TESTE",
                             "--now", "15/12/2026 08:00:00", "--script",
                             testsupport::sourceDir() + QStringLiteral("/tests/scenarios/etiqueta.txt")});
    // The environment is put back before anything is checked. A failing QVERIFY leaves the
    // function at once, and the tests after this one would then run with this printer's settings.
    for (int i = 0; i < antes.size(); ++i)
        qputenv(ambiente[i][0].constData(), antes.at(i));
    QVERIFY2(run.exitCode == 0 && run.out.contains(QStringLiteral("message: CONFIRMADO!")),
             qPrintable(run.out + run.err));
    // A print job is handed to the scheduler and finished there in its own time, possibly after
    // the host has ended. The size is therefore polled for up to 10 seconds, and front() below
    // needs the one job this line makes certain.
    QTRY_COMPARE_WITH_TIMEOUT(impressora.trabalhosImpressos().size(), 1, 10000);
    const QByteArray zpl = impressora.dadosDoTrabalho(impressora.trabalhosImpressos().front());
    // In ZPL, ^XA opens a label and ^CI28 selects UTF-8, which accented text on the label depends
    // on. The data is compared as bytes, just as the printer would receive it.
    QVERIFY2(zpl.startsWith("^XA") && zpl.contains("^CI28"), zpl.constData());
    QVERIFY2(zpl.contains("0105502000020108"), zpl.constData());
}

void TstScenarios::theLayoutsGraphicPackagesGoToAFilePort()
{
    QTemporaryDir dir;
    // The graphic packages' port, kept in the host's current folder: a file there.
    {
        // The block closes the file, and so writes it out, before the host starts. The host gets
        // this folder as its current one, so the relative names PORT.INI and zebra.prn both
        // resolve inside it.
        QFile portIni(dir.filePath("PORT.INI"));
        QVERIFY(portIni.open(QIODevice::WriteOnly));
        portIni.write("[PORTA] zebra.prn");
    }
    const Run run = runHost({"--db", dir.filePath("planta"), "--create-demo", "--date", "15/12/2026",
                             "--company", "1", "--station", "ESTACAO-TESTE", "--user", "operador",
                             "--now", "15/12/2026 08:00:00", "--script",
                             testsupport::sourceDir() + QStringLiteral("/tests/scenarios/carregar_grf.txt")},
                            dir.path());
    const QString report = run.out + QStringLiteral("\n--- stderr ---\n") + run.err;
    QVERIFY2(run.exitCode == 0, qPrintable(report));
    const QStringList expected{
        "> click B_CarregarGRF",
        "dialog: Impressão Etiquetas GRF | 3 rows -> ok",
        "dialog: Confirmação | Deseja enviar os arquivos selecionados para a impressora ? -> yes",
        "dialog: Informação | Registros Enviados com Sucesso! -> ok"};
    const QStringList lines = run.out.split(QLatin1Char('\n'));
    qsizetype at = 0;
    for (const QString &e : expected) {
        // Here lines must match exactly, with no allowance for a bracketed ending as in
        // hostReplaysAScenario(): the end of a dialog line says which answer was given, and a note
        // after it would mean that the answer did not fit.
        while (at < lines.size() && lines.at(at) != e)
            ++at;
        QVERIFY2(at < lines.size(), qPrintable(QStringLiteral("missing, or out of order: %1\n%2").arg(e, report)));
    }
    // All the queued answers must have been used, which confirms that each dialog the script
    // prepared for did open.
    QVERIFY2(!run.out.contains(QLatin1String("answers never used")), qPrintable(report));

    // The demo label layout needs the logo package (two graphics) and the seals (two).
    db::Connection c;
    c.setDatabase(dir.filePath("planta"));
    c.open();
    db::ResultSet r = db::Query(c, "SELECT NOME_ARQUIVO || '|' || DESCRICAO_PACOTE || '|' || DATA_IMPRESSAO || '|' || "
                                   "USUARIO_IMPRESSAO || '|' || PORTA_IMPRESSAO "
                                   "FROM ZAMPO_PCP.ARQUIVOS_GRF_IMPRESSAO ORDER BY NOME_ARQUIVO")
                          .open();
    QStringList rows;
    for (; !r.eof(); r.next())
        rows << r.field(0).toText();
    // The end common to all four rows ties the log to the command line: the time is the one given
    // to --now, the user "operador" is stored in capitals, and the port is the file named in
    // PORT.INI.
    const QString tail = QStringLiteral("|2026-12-15 08:00:00|OPERADOR|zebra.prn");
    QCOMPARE(rows, (QStringList{"BRASIL.GRF|SELOS DE INSPEÇÃO" + tail, "CABECA.GRF|LOGOTIPO FRIGOVALE" + tail,
                                "LOGO.GRF|LOGOTIPO FRIGOVALE" + tail, "SIF.GRF|SELOS DE INSPEÇÃO" + tail}));
    // Each graphic is an output of its own: the file port holds the last one whole.
    QFile port(dir.filePath("zebra.prn"));
    QVERIFY(port.open(QIODevice::ReadOnly));
    const QByteArray sent = port.readAll();
    // Four graphics went out, yet the file holds a single ~DGR: header, the ZPL command that
    // stores a graphic in the printer's memory. Appended outputs would give four. The checks at
    // both ends show that the remaining one was not cut short.
    QVERIFY2(sent.startsWith("~DGR:") && sent.endsWith("\r\n") && sent.count("~DGR:") == 1, sent.constData());
}

// The test needs the application object that QTEST_MAIN creates, since it shows widgets. The moc
// file is included below because a class with Q_OBJECT is declared in this source file and not in
// a header.
QTEST_MAIN(TstScenarios)
#include "tst_scenarios.moc"
