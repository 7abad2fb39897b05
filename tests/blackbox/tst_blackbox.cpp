// The session black box on its own: the script lines it writes read back to the
// same keys and texts, its files (private folder, one a day, one per session
// open at once, retention and size cap), and the recorder on a small screen of
// the test's own: keys, typed runs, shortcuts, clicks, reader packets, dialog
// answers before their action, pauses, and a failure to write that tells the
// operator once and stops nothing.

#include "blackbox/DayFile.h"
#include "blackbox/Recorder.h"
#include "devices/LeitoresSerial.h"
#include "host/Replay.h"
#include "host/Script.h"
#include "host/ScriptWriter.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace {

// A screen with a field, a button that asks for a text, a key that asks a
// question, a shortcut and the two readers.
class Tela : public QDialog
{
public:
    Tela()
    {
        setObjectName(QStringLiteral("F_Teste"));
        auto *layout = new QVBoxLayout(this);
        campo = new QLineEdit(this);
        campo->setObjectName(QStringLiteral("edtCampo"));
        botao = new QPushButton(QStringLiteral("Texto"), this);
        // The recorder names a click by the button's object name: the recording test expects the
        // line "click btnTexto", so a rename here changes the script.
        botao->setObjectName(QStringLiteral("btnTexto"));
        botao->setAutoDefault(false); // Enter in the field is a key, not a click
        layout->addWidget(campo);
        layout->addWidget(botao);
        leitores = new devices::LeitoresSerial(this);
        // getText runs its own event loop, so the click does not return until the dialog is
        // closed, and texto is already set when mouseClick comes back to the test.
        connect(botao, &QPushButton::clicked, this, [this] {
            texto = QInputDialog::getText(this, QStringLiteral("Texto"), QStringLiteral("Qual?"));
        });
        auto *sair = new QAction(this);
        // Ctrl+F4 is taken by the action and never arrives at keyPressEvent as a plain key, so it
        // tests that shortcuts are recorded too.
        sair->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
        addAction(sair);
        connect(sair, &QAction::triggered, this, [this] { ++atalhos; });
        connect(leitores, &devices::LeitoresSerial::codigoBarrasRecebido, this,
                [this](const QString &p) { pacotes << p; });
    }

    QLineEdit *campo = nullptr;
    QPushButton *botao = nullptr;
    devices::LeitoresSerial *leitores = nullptr;
    QString texto;
    QStringList pacotes;
    // -1 until the question has been asked, then 1 for Yes and 0 for any other answer.
    int respostaSim = -1;
    int atalhos = 0;

protected:
    // The line edit has no use for F5 and lets it travel up to the dialog. The question opens
    // while that key event is still being delivered, which is why the recording can hold "answer
    // yes" ahead of "key F5".
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_F5) {
            respostaSim = QMessageBox::question(this, QStringLiteral("Pergunta"), QStringLiteral("Sim?")) ==
                          QMessageBox::Yes;
            return;
        }
        QDialog::keyPressEvent(e);
    }
};

// The lines of a recording that are commands (comments left out).
QStringList commandLines(const QString &file)
{
    QFile f(file);
    // A file that cannot be opened gives one line with its path, so the comparison that follows
    // fails with the reason in sight instead of against an empty list.
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no file %1)").arg(file)};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines << line;
    return lines;
}

// An unreadable file gives the same empty string as an empty one; use it only where some text is
// expected.
QString readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The mask drops the file type bits and keeps the permissions: a regular file's 0100600 becomes
// 0600. When stat fails the result is -1, which equals no expected mode.
int mode(const QString &path)
{
    // The word struct is needed because the function stat hides the type of the same name; the
    // empty braces zero the fields.
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Answers the next modal dialog from inside its own loop.
void answerNext(const std::function<void(QWidget *)> &answer)
{
    // Call this before the action that opens the dialog, since that action blocks until somebody
    // answers. The zero timer then fires in the dialog's own loop. The function is captured by
    // value because the caller's temporary is gone by then. With no modal dialog up, nothing is
    // answered.
    QTimer::singleShot(0, [answer] {
        if (QWidget *w = QApplication::activeModalWidget())
            answer(w);
    });
}

} // namespace

// Qt Test runs the private slots in the order declared and calls each one once per row of its
// namesake ending in _data. The class has no fields, so the tests share nothing and each builds
// its own folder and screen.
class TstBlackBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keyNamesReadBack_data();
    void keyNamesReadBack();
    void typedCharacters_data();
    void typedCharacters();
    void argumentsReadBack_data();
    void argumentsReadBack();
    void folderIsPrivateAndFilesAreTheAccounts();
    void sessionsOpenAtOnceGetTheirOwnFile();
    void oldDaysAndTheSizeCapArePruned();
    void theCapStopsTheWriting();
    void recordsWhatReachesTheScreen();
    void aFailureToWriteTellsOnceAndStopsNothing();
    void recordingReadsBackAsSessions();
};

// The first three columns are what a key event carries; the last is the name expected in the
// script, empty where the key must get none.
void TstBlackBox::keyNamesReadBack_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    const int none = Qt::NoModifier;
    QTest::newRow("function key") << int(Qt::Key_F3) << none << ""
                                  << "F3";
    QTest::newRow("manual barcode box")
        << int(Qt::Key_B) << int(Qt::ControlModifier | Qt::ShiftModifier) << "\x02"
        << "Ctrl+Shift+B";
    // Same key code and same control character as the row above: only the Shift modifier tells
    // them apart, and it shows both in the word Shift and in the capital letter.
    QTest::newRow("Ctrl and a small letter") << int(Qt::Key_B) << int(Qt::ControlModifier) << "\x02"
                                             << "Ctrl+b";
    QTest::newRow("closing shortcut") << int(Qt::Key_F4) << int(Qt::ControlModifier) << ""
                                      << "Ctrl+F4";
    // Qt reports Shift+Tab as Key_Backtab, not as Key_Tab, so the name has to read back to Backtab
    // with Shift still set.
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "\t"
                               << "Shift+Tab";
    // The one row that does not return to its own key code: the name Enter reads back as the main
    // keyboard's Return, without the keypad modifier.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r"
                                  << "Enter";
    QTest::newRow("arrow") << int(Qt::Key_Down) << none << ""
                           << "Down";
    QTest::newRow("page down") << int(Qt::Key_PageDown) << none << ""
                               << "PgDown";
    QTest::newRow("a lone Shift has no name") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << ""
                                              << "";
    QTest::newRow("a media key has no name") << int(Qt::Key_VolumeUp) << none << ""
                                             << "";
}

void TstBlackBox::keyNamesReadBack()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, name);
    const std::optional<QString> written = host::keyName(key, Qt::KeyboardModifiers(modifiers), text);
    // A key without a name counts as an empty string here, so a name missing by mistake fails on
    // this line and the early return below is reached only by rows that expect none.
    QCOMPARE(written.value_or(QString()), name);
    if (!written)
        return;
    const std::optional<host::KeyStroke> back = host::keyStrokeFromName(*written);
    QVERIFY(back);
    // The keypad is not part of a name, so Key_Enter is expected back as Key_Return and the keypad
    // bit is masked out of the modifiers: Enter with KeypadModifier comes back with modifiers 0.
    QCOMPARE(back->key, key == Qt::Key_Enter ? int(Qt::Key_Return) : key);
    QCOMPARE(int(back->modifiers), modifiers & ~int(Qt::KeypadModifier));
}

// The last column says whether the key joins a run of typed text or must be written as a key of
// its own.
void TstBlackBox::typedCharacters_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typed");
    QTest::newRow("digit") << int(Qt::Key_7) << 0 << "7" << true;
    QTest::newRow("keypad digit") << int(Qt::Key_7) << int(Qt::KeypadModifier) << "7" << true;
    QTest::newRow("capital") << int(Qt::Key_A) << int(Qt::ShiftModifier) << "A" << true;
    QTest::newRow("accented") << int(Qt::Key_Ccedilla) << 0 << QString(QChar(0xE7)) << true;
    // Enter counts as typed, so a code and the Enter that ends it can share a single "type" line.
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << "\r" << true;
    // The event does carry a text, \x02, so a test for empty text alone would not tell this from
    // typing; the Ctrl modifier decides.
    QTest::newRow("Ctrl+letter is a key") << int(Qt::Key_B) << int(Qt::ControlModifier) << "\x02" << false;
    QTest::newRow("function key is a key") << int(Qt::Key_F2) << 0 << "" << false;
}

void TstBlackBox::typedCharacters()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, typed);
    QCOMPARE(host::typedCharacter(key, Qt::KeyboardModifiers(modifiers), text).has_value(), typed);
}

// Texts that would be damaged if written raw: a line break would end the command, blanks at the
// ends could be trimmed, and a backslash could be taken for an escape.
void TstBlackBox::argumentsReadBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a packet with its CR LF") << "0105502000020108\r\n";
    QTest::newRow("blanks at both ends") << "  12 34  ";
    // The text itself is a\x41\\b. If its backslashes were not escaped when written, \x41 could
    // read back as the letter A.
    QTest::newRow("backslashes") << "a\\x41\\\\b";
    // The literal is cut after \x02 because a, b and c are hexadecimal digits: "\x02abc" would be
    // a single escape in C++, not four characters.
    QTest::newRow("control characters") << QStringLiteral("\x02") + "abc" + QStringLiteral("\x03");
    QTest::newRow("accented letters") << QStringLiteral("Código ação");
}

void TstBlackBox::argumentsReadBack()
{
    QFETCH(QString, text);
    QList<host::ScriptCommand> commands;
    host::ScriptError error;
    // The same list serves both parses, so the check on first() after the second one relies on
    // parseScript replacing the earlier contents, not adding to them.
    QVERIFY2(host::parseScript(QStringLiteral("scan ") + host::escapeArgument(text), commands, error),
             qPrintable(error.message));
    QCOMPARE(commands.first().text, text);
    host::DialogAnswer answer;
    answer.kind = host::DialogAnswer::Kind::Text;
    answer.text = text;
    QVERIFY2(host::parseScript(host::answerLine(answer), commands, error), qPrintable(error.message));
    QCOMPARE(commands.first().answer.text, text);
}

void TstBlackBox::folderIsPrivateAndFilesAreTheAccounts()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("state/caixa"));
    QDir().mkpath(folder);
    // The folder starts as 0755, readable by everyone, so the 0700 checked below can only come
    // from open() narrowing a folder that already existed.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                              QFile::ExeOther));
    blackbox::Settings s;
    s.folder = folder;
    blackbox::DayFile file;
    QString error;
    QVERIFY2(file.open(s, QDate(2026, 12, 15), QString(), error), qPrintable(error));
    QVERIFY(file.append("# sessão\n", error));
    QCOMPARE(file.path(), folder + QStringLiteral("/2026-12-15.txt"));
    QCOMPARE(mode(folder), 0700);
    QCOMPARE(mode(file.path()), 0600);

    // A file where the folder should be is refused with the reason.
    blackbox::Settings wrong;
    wrong.folder = file.path();
    blackbox::DayFile other;
    QVERIFY(!other.open(wrong, QDate(2026, 12, 15), QString(), error));
    QVERIFY2(error.contains(file.path()), qPrintable(error));
}

void TstBlackBox::sessionsOpenAtOnceGetTheirOwnFile()
{
    QTemporaryDir dir;
    blackbox::Settings s;
    s.folder = dir.path();
    // All three stay open together: a name is taken for as long as its session is open, and the
    // second session of the same day moves on to the suffix -2.
    blackbox::DayFile first, second, training;
    QString error;
    QVERIFY(first.open(s, QDate(2026, 12, 15), QString(), error));
    QVERIFY(second.open(s, QDate(2026, 12, 15), QString(), error));
    // The prefix starts a series of its own: this file gets no number although two sessions of the
    // same day are already open.
    QVERIFY(training.open(s, QDate(2026, 12, 15), QStringLiteral("treinamento-"), error));
    QCOMPARE(QFileInfo(first.path()).fileName(), QStringLiteral("2026-12-15.txt"));
    QCOMPARE(QFileInfo(second.path()).fileName(), QStringLiteral("2026-12-15-2.txt"));
    QCOMPARE(QFileInfo(training.path()).fileName(), QStringLiteral("treinamento-2026-12-15.txt"));
    // Once the first session ends, the next one appends to the day's file.
    QVERIFY(first.append("a\n", error));
    // Closing frees the plain name, so the third session takes it again even though the second
    // still holds the -2 file. The text "a\nb\n" shows that reopening appends and does not
    // truncate.
    first.close();
    blackbox::DayFile third;
    QVERIFY(third.open(s, QDate(2026, 12, 15), QString(), error));
    QVERIFY(third.append("b\n", error));
    QCOMPARE(third.path(), first.path());
    QCOMPARE(readAll(third.path()), QStringLiteral("a\nb\n"));
}

void TstBlackBox::oldDaysAndTheSizeCapArePruned()
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // The lambda has to return void, because QVERIFY leaves with a bare return when it fails. Each
    // file is closed as f goes out of scope, so its full size is on disk before the pruning looks
    // at it.
    auto make = [&](const QString &name, int bytes) {
        QFile f(folder.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    };
    make("2026-09-16.txt", 10);             // 91 days before: past 90 days
    make("treinamento-2026-09-17.txt", 10); // the 90th day: kept
    make("2026-12-01.txt", 500);
    make("2026-12-10-2.txt", 300);
    make("2026-12-15.txt", 600); // today, over the cap alone: kept
    make("notas.txt", 5000);     // not a recording: never touched
    // After the age limit 10 + 500 + 300 + 600 = 1410 bytes are left against a cap of 700. The
    // oldest go first: 1400, then 900, then 600, which fits. The 10-byte file goes although 610
    // would have fitted, since age decides the order. The result counts recordings only, not the
    // 5000 bytes of notas.txt.
    const qint64 left = blackbox::pruneRecordings(dir.path(), QDate(2026, 12, 15), 90, 700);
    QStringList names = folder.entryList(QDir::Files);
    names.sort();
    QCOMPARE(names, (QStringList{"2026-12-15.txt", "notas.txt"}));
    QCOMPARE(left, 600);

    make("2026-12-14.txt", 100);
    // 100 + 600 is exactly the cap, and nothing is removed: the limit itself is still allowed.
    QCOMPARE(blackbox::pruneRecordings(dir.path(), QDate(2026, 12, 15), 90, 700), 700);
    QVERIFY(folder.exists("2026-12-14.txt"));
}

void TstBlackBox::theCapStopsTheWriting()
{
    QTemporaryDir dir;
    blackbox::Settings s;
    s.folder = dir.path();
    s.maxBytes = 10;
    blackbox::DayFile file;
    QString error;
    QVERIFY(file.open(s, QDate(2026, 12, 15), QString(), error));
    // Six bytes fit under the cap of 10. The next six would make 12, so that append is refused
    // whole: the file keeps its first line and no part of the second.
    QVERIFY(file.append("12345\n", error));
    QVERIFY(!file.append("67890\n", error));
    QVERIFY2(error.contains(QStringLiteral("limite")), qPrintable(error));
    QCOMPARE(readAll(file.path()), QStringLiteral("12345\n"));
}

void TstBlackBox::recordsWhatReachesTheScreen()
{
    QTemporaryDir dir;
    blackbox::Settings s;
    s.folder = dir.path();
    Tela tela;
    blackbox::SessionInfo info;
    info.estacao = QStringLiteral("ESTACAO-TESTE");
    info.empresa = QStringLiteral("1");
    info.usuario = QStringLiteral("operador");
    info.banco = QStringLiteral("/srv/planta");
    info.dataAbate = [] { return QStringLiteral("15/12/2026"); };
    auto *recorder = new blackbox::Recorder(&tela, tela.leitores, info, s);
    // Set before show(), because the file name and the "# sessão:" line checked below come from
    // this clock. It stands still at 08:00, yet a pause of 350 ms must still be recorded, so
    // pauses cannot be measured with it.
    recorder->clock = [] { return QDateTime(QDate(2026, 12, 15), QTime(8, 0)); };
    tela.show();
    // Shortcuts are only matched in the active window, so Ctrl+F4 below depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    const QString file = recorder->currentFile();
    QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("2026-12-15.txt"));

    tela.campo->setFocus();
    QTest::keyClicks(tela.campo, QStringLiteral("12 3"));
    QTest::keyClick(tela.campo, Qt::Key_Return);
    // Long enough to end the typed run and be written as a "wait" line of its own, the one checked
    // as the second line of the recording.
    QTest::qWait(350);
    QTest::keyClick(tela.campo, Qt::Key_F3);
    // Queued first, because keyClick with F5 returns only after the question has been answered.
    answerNext([](QWidget *w) { static_cast<QMessageBox *>(w)->button(QMessageBox::Yes)->click(); });
    QTest::keyClick(tela.campo, Qt::Key_F5);
    QCOMPARE(tela.respostaSim, 1);
    answerNext([](QWidget *w) {
        auto *input = static_cast<QInputDialog *>(w);
        // The blanks at both ends are deliberate input: the recording must show them as \x20,
        // while the one in the middle stays a plain blank.
        input->setTextValue(QStringLiteral(" br 7 "));
        input->accept();
    });
    QTest::mouseClick(tela.botao, Qt::LeftButton);
    QCOMPARE(tela.texto, QStringLiteral(" br 7 "));
    // Emitting the signal directly puts a packet through the same connections as a reader would,
    // with no serial port needed.
    Q_EMIT tela.leitores->codigoBarrasRecebido(QStringLiteral("0105\r\n"));
    QCOMPARE(tela.pacotes, QStringList{"0105\r\n"});
    // Without a window manager nobody gives the screen the activation back after a dialog.
    tela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    QTest::keyClick(tela.campo, Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(tela.atalhos, 1);
    // Closing the screen ends the session and writes the "# fim:" line, so the file is read only
    // after this.
    tela.close();

    // Each key once, in a run while typed without a pause; the answers before
    // the action that asked; the pause rounded (a loaded machine may add others).
    QStringList lines = commandLines(file);
    QCOMPARE(lines.value(0), QStringLiteral("type 12 3\\r"));
    // mid(5) skips "wait ". A missing line or one without a number gives 0, which falls outside
    // the range; 300 to 700 leaves room for rounding and for a slow machine around the real 350
    // ms.
    const int pause = lines.value(1).mid(5).toInt();
    QVERIFY2(lines.value(1).startsWith(QLatin1String("wait ")) && pause >= 300 && pause <= 700,
             qPrintable(lines.join('|')));
    // Other pauses depend on the machine's load, so they are dropped before the exact comparison.
    // mid(1) then leaves out the typed run, already checked.
    lines.removeIf([](const QString &l) { return l.startsWith(QLatin1String("wait ")); });
    QCOMPARE(lines.mid(1), (QStringList{"key F3", "answer yes", "key F5", "answer text \\x20br 7\\x20",
                                        "click btnTexto", "scan 0105\\r\\n", "key Ctrl+F4"}));
    const QString text = readAll(file);
    QVERIFY(text.startsWith(QStringLiteral("# sessão: 15/12/2026 08:00:00\n# estação: ESTACAO-TESTE\n")));
    QVERIFY(text.contains(QStringLiteral("# usuário: operador\n")));
    QVERIFY(text.contains(QStringLiteral("# data de abate: 15/12/2026\n")));
    QVERIFY(text.contains(QStringLiteral("\n# 08:00:")));
    QVERIFY(text.trimmed().split('\n').last().startsWith(QStringLiteral("# fim: 15/12/2026 08:0")));
    QList<host::ScriptCommand> commands;
    host::ScriptError error;
    // The whole file goes through the script parser, header and time comments included: a
    // recording must remain a valid script.
    QVERIFY2(host::parseScript(text, commands, error), qPrintable(error.message));
}

void TstBlackBox::aFailureToWriteTellsOnceAndStopsNothing()
{
    QTemporaryDir dir;
    blackbox::Settings s;
    s.folder = dir.path();
    s.maxBytes = 300; // the header fits, little else
    Tela tela;
    auto *recorder = new blackbox::Recorder(&tela, tela.leitores, blackbox::SessionInfo{}, s);
    // Connected before the screen is shown, so a failure as early as the opening of the file would
    // be counted too.
    QSignalSpy failed(recorder, &blackbox::Recorder::failed);
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    tela.campo->setFocus();
    // Sixty lines such as "key F2" take 7 bytes each with the line end, 420 in all, so the
    // 300-byte cap is passed whatever the header's length.
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(tela.campo, Qt::Key_F2);
        QTest::keyClick(tela.campo, Qt::Key_F3);
    }
    QTest::keyClicks(tela.campo, QStringLiteral("ainda"));
    // The signal may come from a later turn of the event loop, so it is waited for. The 50 ms
    // below give a second one time to show up before the count is checked again.
    QTRY_COMPARE(failed.count(), 1);
    QVERIFY2(failed.first().first().toString().startsWith(QStringLiteral("Caixa preta: ")),
             qPrintable(failed.first().first().toString()));
    // The keys typed after the cap was reached still arrive in the field: the recorder watches
    // them without holding them back.
    QCOMPARE(tela.campo->text(), QStringLiteral("ainda"));
    QTest::qWait(50);
    QCOMPARE(failed.count(), 1);
    // No clock is set in this test, so the file carries the real date and is looked up in the
    // folder, not by name.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY(QFileInfo(QDir(dir.path()).filePath(files.first())).size() <= 300);
}

void TstBlackBox::recordingReadsBackAsSessions()
{
    // The first session is closed by "# fim:", the second just stops, as after a crash; both must
    // be read as sessions. The time comments date the commands below them.
    const QString recording = QStringLiteral("# sessão: 15/12/2026 08:00:00\n"
                                             "# estação: ESTACAO-TESTE\n"
                                             "# empresa: 1\n"
                                             "# 08:00:01\n"
                                             "key F3\n"
                                             "# 08:41:10\n"
                                             "scan 1\n"
                                             "# fim: 15/12/2026 08:45:00\n"
                                             "# sessão: 15/12/2026 10:40:00\n"
                                             "# estação: ESTACAO-TESTE\n"
                                             "# 10:40:02\n"
                                             "key F3\n"
                                             "# 10:42:13\n"
                                             "scan 2\n"
                                             "# 10:50:00\n"
                                             "scan 3\n");
    QList<host::RecordedSession> sessions;
    host::ScriptError error;
    QVERIFY2(host::parseRecording(recording, sessions, error), qPrintable(error.message));
    QCOMPARE(sessions.size(), 2);
    QCOMPARE(sessions.at(0).estacao, QStringLiteral("ESTACAO-TESTE"));
    QCOMPARE(sessions.at(0).empresa, QStringLiteral("1"));
    // Index 1 is "scan 2". Its line gives only 10:42:13; the date is taken from the "# sessão:"
    // line above.
    QCOMPARE(sessions.at(1).times.at(1), QDateTime(QDate(2026, 12, 15), QTime(10, 42, 13)));

    // 10:41 to 10:45: the second session from its start, printed from the scan at 10:42.
    const QList<host::ReplayPart> parts = host::planReplay(sessions, QTime(10, 41), QTime(10, 45));
    QCOMPARE(parts.size(), 1);
    // Two of three commands: "key F3" at 10:40:02 is kept, though before the window, to bring the
    // screen to the right state, and "scan 3" at 10:50:00 is past 10:45 and left out.
    QCOMPARE(parts.first().session.commands.size(), 2);
    QCOMPARE(parts.first().firstPrinted, 1);
    // An invalid QTime leaves that side of the window open: with neither bound both sessions are
    // planned, while from 11:00 on there is nothing, as the last command is at 10:50.
    QCOMPARE(host::planReplay(sessions, QTime(), QTime()).size(), 2);
    QCOMPARE(host::planReplay(sessions, QTime(11, 0), QTime()).size(), 0);

    QVERIFY(!host::parseRecording(QStringLiteral("key F3\n"), sessions, error));
    QCOMPARE(error.line, 1);
    QVERIFY(!host::parseRecording(QStringLiteral("# sessão: 15/12/2026 08:00:00\n\nvoa\n"), sessions, error));
    QCOMPARE(error.line, 3);
}

// The main() made here creates a QApplication, which the widgets need. The moc file is included
// below because the class with Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TstBlackBox)
#include "tst_blackbox.moc"
