// OrganizaToolBar: the visible toolbar controls line up from the left in the
// order of their Tags.

#include "ui/base/BaseForms.h"

#include <QTest>
#include <QToolButton>

namespace {
// Marks a table entry whose control gets no Tag: organizaToolBar() skips setTag() for it, so -1
// itself is never set as a Tag.
constexpr int untagged = -1;
}

class TestToolBar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this slot with organizaToolBar() through the _data suffix and runs that test
    // once for each row added here.
    void organizaToolBar_data();
    void organizaToolBar();
    void organizesTheFormsToolBarBeforeItIsShown();
};

void TestToolBar::organizaToolBar_data()
{
    // One entry per control, in the order the controls were put on the toolbar.
    // Every control starts at x = 500 + 100 * i and y = i; `expected` is its x afterwards.
    QTest::addColumn<QList<int>>("tags");
    // The four lists of a row run in parallel, so each needs one entry per control; the test reads
    // them all by the index of `tags`.
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<bool>>("hidden");
    QTest::addColumn<QList<int>>("expected");

    // The hidden control keeps its starting x of 500 + 100 * 1 = 600 and takes up no width, so Tag
    // 2 follows Tag 0 directly at 65.
    QTest::newRow("tags 0, 1, 2 with 1 hidden") << QList<int>{0, 1, 2} << QList<int>{65, 70, 70}
                                                << QList<bool>{false, true, false} << QList<int>{0, 600, 65};
    QTest::newRow("gap in the numbering") << QList<int>{0, 2, untagged} << QList<int>{65, 70, 4}
                                          << QList<bool>{false, false, false} << QList<int>{0, 65, 700};
    // Tag 0 is the second control (width 10) and goes to 0, Tag 1 is the third (width 20) and goes
    // to 10, and Tag 2 is the first and goes to 10 + 20 = 30.
    QTest::newRow("order of the tags, not of the controls")
        << QList<int>{2, 0, 1} << QList<int>{30, 10, 20} << QList<bool>{false, false, false}
        << QList<int>{30, 0, 10};
    QTest::newRow("only the first control of a tag moves")
        << QList<int>{0, 1, 1} << QList<int>{10, 20, 30} << QList<bool>{false, false, false}
        << QList<int>{0, 10, 700};
    // Neither control with Tag 1 moves: the hidden one stays at 600, and the visible one does not
    // step in for it but stays at 700.
    QTest::newRow("hidden first control of a tag keeps the tag's place empty")
        << QList<int>{0, 1, 1} << QList<int>{10, 20, 30} << QList<bool>{false, true, false}
        << QList<int>{0, 600, 700};
    QTest::newRow("tags beyond the number of controls stay")
        << QList<int>{0, 5} << QList<int>{10, 20} << QList<bool>{false, false} << QList<int>{0, 600};
    // Tag 3 is within reach only because the two untagged controls bring the count to four; it
    // lands at 10, after the width of Tag 0.
    QTest::newRow("untagged controls stay but count")
        << QList<int>{untagged, untagged, 0, 3} << QList<int>{4, 1, 10, 20}
        << QList<bool>{false, false, false, false} << QList<int>{500, 600, 0, 10};
}

void TestToolBar::organizaToolBar()
{
    QFETCH(QList<int>, tags);
    QFETCH(QList<int>, widths);
    QFETCH(QList<bool>, hidden);
    QFETCH(QList<int>, expected);

    QWidget toolBar;
    toolBar.resize(1200, 30);
    QList<QWidget *> controls;
    for (int i = 0; i < tags.size(); ++i) {
        auto *control = new QWidget(&toolBar);
        // A different y for each control lets the check below notice any vertical move.
        control->setGeometry(500 + 100 * i, i, widths.at(i), 26);
        if (tags.at(i) != untagged)
            ui::setTag(control, tags.at(i));
        // The toolbar is never shown here, so isVisible() is false for all its controls; only this
        // explicit state tells them apart.
        control->setHidden(hidden.at(i));
        controls << control;
    }

    ui::OrganizaToolBar(&toolBar);

    for (int i = 0; i < controls.size(); ++i) {
        QCOMPARE(controls.at(i)->x(), expected.at(i));
        QCOMPARE(controls.at(i)->y(), i);
    }
}

void TestToolBar::organizesTheFormsToolBarBeforeItIsShown()
{
    ui::TCF_Single_Form7 form;
    form.setClientSize(400, 200);
    QToolButton *reader =
        form.addToolBarButton(QStringLiteral("btnLeitor"), QStringLiteral("Leitor"), QString(), 1);
    QToolButton *printer =
        form.addToolBarButton(QStringLiteral("btnImpressora"), QStringLiteral("Impressora"),
                              QStringLiteral("Configurar Impressora"), 2);
    QCOMPARE(reader->size(), QSize(70, 26));
    QCOMPARE(reader->y(), printer->y());
    // QRect::right() is x + width - 1, so a button that directly adjoins its neighbour passes.
    QVERIFY(reader->x() >= form.B_Sair->geometry().right());
    QVERIFY(printer->x() >= reader->geometry().right());
    reader->hide();

    ui::OrganizaToolBar(form.ToolBar1);

    QCOMPARE(form.B_Sair->x(), 0);
    QCOMPARE(printer->x(), 65);
    // Showing the form must neither bring back the hidden button nor undo the positions set
    // beforehand, hence the second check of x = 65.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(printer->isVisible());
    QVERIFY(!reader->isVisible());
    QCOMPARE(printer->x(), 65);
}

QTEST_MAIN(TestToolBar)
#include "TestToolBar.moc"
