/*
 * Tests the program's dialogs under Qt Test: the projection limit, split ratio, file, about and
 * line point selection dialogs. Each test builds a dialog over fresh settings or a point table,
 * then drives it by widget calls, key clicks and timers. Settings go to an ini file in a temporary
 * folder, which is removed before every test. Modal runs are steered by zero-delay timers that
 * fire inside the dialog's own event loop. Message boxes are collected by test::MessageBoxAnswerer
 * so their texts can be checked.
 */
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "aboutdlg.h"
#include "columns.h"
#include "corvanedoc.h"
#include "dividescaledlg.h"
#include "filedialogs.h"
#include "linepointselectdlg.h"
#include "pointprojectdlg.h"
#include "pointtable.h"
#include "qtsupport.h"
#include "rowbuilder.h"
#include "settings.h"
#include "vocabularies.h"

namespace corvane {
namespace {

using test::rowOf;

// J stakes A (0, 0), B (3, 4), C (3, 10) between ordinary points; B twice, the second
// one ignored; a Z stake that is not offered.
void fillLine(PointTable& table) {
    // Rows 0 to 6 are P1, A, B, Z, the second B, C and an unnamed J stake; the line tests refer to
    // these row numbers. A to B is 5 and B to C is 6, so mileages from a start of 100 read 100,
    // 105 and 111. The unnamed stake is not listed either.
    std::vector<test::Cells> points{
        {.name = "P1", .north = "1", .east = "1"},
        {.name = "A", .north = "0", .east = "0", .type = kJStake},
        {.name = "B", .north = "3", .east = "4", .type = kJStake},
        {.name = "Z", .north = "5", .east = "5", .type = kZStake},
        {.name = "B", .north = "30", .east = "40", .type = kJStake},
        {.name = "C", .north = "3", .east = "10", .type = kJStake},
        {.north = "7", .east = "7", .type = kJStake},
    };
    // Segment, distance and offset from before, for the dialogs to replace.
    for (test::Cells& c : points) {
        c.start = c.end = "old";
        c.distance = "9.000";
        c.offset = "1.000";
    }
    // clearHistory and markSaved give a baseline with no undo step and no unsaved change. The OK
    // tests rely on it: after one undo, canUndo and isModified must both be false again.
    table.replaceAll(test::rowsOf(points), {});
    table.clearHistory();
    table.markSaved();
}

// Reads the text of column c from top to bottom, so the order of the dialog's list can be
// compared. Every cell in the column is expected to hold an item.
QStringList column(const QTableWidget* list, int c) {
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r)
        out.append(list->item(r, c)->text());
    return out;
}

// The table gives a string_view that need not end in a null, so its length is passed explicitly to
// the UTF-8 conversion.
QString text(const PointTable& table, int row, int column) {
    std::string_view t = table.text(row, column);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

// Compares the full caption, including any & access key marker, and returns the first match or
// nullptr.
QPushButton* buttonNamed(QWidget* dialog, const QString& text) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

}  // namespace

// Each private slot is one test, or a data-driven test whose _data slot supplies the rows. init
// runs before every test.
class DialogsTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so every test's CorvaneSettings writes into the same
    // folder.
    QTemporaryDir m_dir;
    QString iniPath() const { return m_dir.filePath(QStringLiteral("dialogs.ini")); }

private slots:
    // Deleting the ini file means no test sees a limit stored by an earlier one.
    void init() { QFile::remove(iniPath()); }

    // --- the projection dialog -------------------------------------------------------

    void projectionShowsTheStoredLimit_data() {
        // A null stored value leaves the key unset, so the dialog shows its default of 2. A stored
        // 2.500 is shown without trailing zeros as 2.5.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("default") << QString() << QStringLiteral("2");
        QTest::newRow("2.500") << QStringLiteral("2.500") << QStringLiteral("2.5");
        QTest::newRow("0.125") << QStringLiteral("0.125") << QStringLiteral("0.125");
    }
    void projectionShowsTheStoredLimit() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        CorvaneSettings settings(iniPath());
        if (!stored.isEmpty())
            settings.store().setValue(QStringLiteral("PointProject/Limit"), stored);
        CPointProjectDlg dialog(settings);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("测点投影到电力线"));
        QCOMPARE(dialog.limitEdit()->text(), shown);
    }

    // Accepted input is stored with exactly three decimals. 0.0004 is kept for this run, but it is
    // stored as 0.000. Refused input leaves the limit at 2.0 and the stored text at 2.0.
    void projectionValidatesAndStoresThreeDecimals_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("limit");
        QTest::addColumn<QString>("stored");
        QTest::newRow("2.5") << QStringLiteral("2.5") << true << 2.5 << QStringLiteral("2.500");
        QTest::newRow("unit after")
            << QStringLiteral(" 3 m") << true << 3.0 << QStringLiteral("3.000");
        QTest::newRow("kept for this run")
            << QStringLiteral("0.0004") << true << 0.0004 << QStringLiteral("0.000");
        QTest::newRow("empty") << QString() << false << 2.0 << QStringLiteral("2.0");
        QTest::newRow("letters") << QStringLiteral("abc") << false << 2.0 << QStringLiteral("2.0");
        QTest::newRow("lone minus") << QStringLiteral("-") << false << 2.0 << QStringLiteral("2.0");
    }
    void projectionValidatesAndStoresThreeDecimals() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        CorvaneSettings settings(iniPath());
        CPointProjectDlg dialog(settings);
        dialog.show();
        dialog.limitEdit()->setText(typed);
        test::MessageBoxAnswerer boxes;
        // exec blocks, so the OK click must be queued first. It runs once the dialog's event loop
        // starts.
        QTimer::singleShot(0, &dialog,
                           [&] { buttonNamed(&dialog, QStringLiteral("确定(&O)"))->click(); });
        QTimer::singleShot(300, &dialog, &QDialog::reject);  // ends the run when OK refused
        const int result = dialog.exec();
        QCOMPARE(result == QDialog::Accepted, accepted);
        // QTEST compares against the column of the same name in the current data row.
        QTEST(dialog.limit(), "limit");
        QTEST(settings.projectLimitText(), "stored");
        if (accepted) {
            QVERIFY(boxes.seen().empty());
        } else {
            QCOMPARE(boxes.texts(), QStringList{QStringLiteral("请输入一个数字。")});
            QCOMPARE(boxes.seen().front().title, QStringLiteral("Corvane"));
        }
    }

    void projectionCancelLeavesTheSetting() {
        CorvaneSettings settings(iniPath());
        settings.setProjectLimit(1.5);
        CPointProjectDlg dialog(settings);
        // The typed 9 must be dropped on cancel. Both the setting and the dialog's limit keep 1.5,
        // stored as 1.500.
        dialog.limitEdit()->setText(QStringLiteral("9"));
        dialog.reject();
        QCOMPARE(settings.projectLimitText(), QStringLiteral("1.500"));
        QCOMPARE(dialog.limit(), 1.5);
    }

    // --- the split ratio dialog ------------------------------------------------------

    void splitRatioChangesOnlyOnOk() {
        // The ratio given to the constructor is the slider's start value on a 0 to 100 scale.
        CDivideScaleDlg dialog(30);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("视图分隔比例"));
        QCOMPARE(dialog.slider()->minimum(), 0);
        QCOMPARE(dialog.slider()->maximum(), 100);
        QCOMPARE(dialog.slider()->value(), 30);
        // Moving the slider updates its tooltip straight away. ratio() still reports 30 until
        // accept copies the slider value in.
        dialog.slider()->setValue(50);
        QCOMPARE(dialog.slider()->toolTip(), QStringLiteral("50%"));
        QCOMPARE(dialog.ratio(), 30);
        dialog.accept();
        QCOMPARE(dialog.ratio(), 50);

        // After a cancel, the slider move to 80 is not taken over.
        CDivideScaleDlg cancelled(30);
        cancelled.slider()->setValue(80);
        cancelled.reject();
        QCOMPARE(cancelled.ratio(), 30);
    }

    void fileDialogColumnsAreWideEnoughToRead() {
        QTemporaryDir folder;
        // A long name and a file of 123456 bytes give the name and size columns wide texts to fit.
        QFile file(folder.filePath(QStringLiteral("二〇二四年五月十二日 测量原始数据.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(123456, 'x'));
        file.close();
        QFileDialog dialog;
        // Only Qt's own dialog has the treeView child that is inspected below.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        prepareFileDialog(dialog);
        // Texts longer than the dialog's first guess, as with a larger screen font.
        dialog.setFont(QFont(dialog.font().family(), 15));
        dialog.setViewMode(QFileDialog::Detail);
        dialog.setDirectory(folder.path());
        dialog.show();
        auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(details);
        QTRY_VERIFY(details->model()->rowCount(details->rootIndex()) > 0);
        QHeaderView* header = details->header();
        // Columns 1 to 3 are checked; column 0 holds the name. QTRY retries because the widths can
        // settle only after the listing loads.
        for (int c = 1; c < 4; ++c) {
            const QString title = header->model()->headerData(c, Qt::Horizontal).toString();
            const int text = header->fontMetrics().horizontalAdvance(title);
            QTRY_VERIFY2(header->sectionSize(c) >= text, qPrintable(title));
            const QString cell =
                details->model()->index(0, c, details->rootIndex()).data().toString();
            QVERIFY(!cell.isEmpty());
            // The cell must fit with the focus frame margin plus one pixel on each side. With a
            // margin of 2, that is 2 × (2 + 1) = 6 pixels more than the text.
            const int padding =
                2 * (details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
            QTRY_VERIFY2(
                header->sectionSize(c) >= details->fontMetrics().horizontalAdvance(cell) + padding,
                qPrintable(cell));
        }
        // The columns fit inside the dialog; the name takes what is left.
        QVERIFY(header->length() <= details->viewport()->width() + 1);
#ifdef Q_OS_WIN
        // Windows writes dates and types at length: the name keeps a fifth at least.
        const int least = details->viewport()->width() / 5;
#else
        // Outside Windows, the name column must keep at least 150 pixels after the other three are
        // sized.
        const int least = 150;
#endif
        // On failure, the message gives the name width, the viewport width and the other three
        // widths.
        QVERIFY2(header->sectionSize(0) >= least,
                 qPrintable(QStringLiteral("name %1 of %2, others %3 %4 %5")
                                .arg(header->sectionSize(0))
                                .arg(details->viewport()->width())
                                .arg(header->sectionSize(1))
                                .arg(header->sectionSize(2))
                                .arg(header->sectionSize(3))));
    }

    // As the system's own dialogs do: the export after an import opens beside the
    // survey however it was opened, and each dialog where the last file was chosen.
    void fileDialogsOpenWhereTheLastFileWas() {
        QTemporaryDir survey;
        QTemporaryDir elsewhere;
        const QString raw = survey.filePath(QStringLiteral("raw.csv"));
        QFile file(raw);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A single raw CSV row is enough for importFile to succeed. The document then records the
        // survey folder as the last place used.
        file.write("P1,,3380000,500000,12\r\n");
        file.close();
        PointTable table;
        CorvaneSettings settings(iniPath());
        QWidget window;
        CCorvaneDoc doc(table, settings, &window);
        QVERIFY(doc.importFile(raw, PointFileFormat::RawCsv));

        QString openedIn;
        // Queues a handler for the next modal file dialog. It records the folder the dialog opened
        // in, then cancels on an empty choice or picks the given file and accepts.
        const auto answer = [&openedIn](const QString& choose) {
            QTimer::singleShot(0, [&openedIn, choose] {
                // If no file dialog is modal when the timer fires, the handler returns and
                // openedIn keeps its earlier value.
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                openedIn = QDir(dialog->directory()).absolutePath();
                if (choose.isEmpty()) {
                    dialog->reject();
                } else {
                    dialog->selectFile(choose);
                    static_cast<QDialog*>(dialog)->accept();  // as the Save button does
                }
            });
        };
        const QStringList types{QStringLiteral("点文件(*.ept)")};
        // The first save after the import is cancelled. It must still open in the survey folder.
        answer({});
        QVERIFY(!systemFileDialogs().saveFile(&window, types, 1));
        QCOMPARE(openedIn, QDir(survey.path()).absolutePath());

        // Saving into the other folder moves the remembered place there, so the open dialog that
        // follows starts in it.
        answer(elsewhere.filePath(QStringLiteral("out.ept")));
        QVERIFY(systemFileDialogs().saveFile(&window, types, 1));
        answer({});
        QVERIFY(!systemFileDialogs().openFile(&window, types, 1));
        QCOMPARE(openedIn, QDir(elsewhere.path()).absolutePath());
    }

    void aboutBoxNamesTheVersion() {
        CAboutDlg about;
        QCOMPARE(about.windowTitle(), QStringLiteral("关于 Corvane"));
        // The texts of all labels are gathered, so the check does not depend on which label holds
        // the version line.
        QStringList texts;
        for (QLabel* label : about.findChildren<QLabel*>())
            texts.append(label->text());
        QVERIFY(texts.contains(QStringLiteral("Corvane, 1.43 版  Build 2018-12-10")));
        QVERIFY(buttonNamed(&about, QStringLiteral("确定(&O)")));
    }

    // --- the line point selection dialog ---------------------------------------------

    void lineDialogGathersTheJStakesOnceWithMileages() {
        PointTable table;
        fillLine(table);
        // The dialog reads the table when it is built. The list holds each named J stake once, in
        // table order, with Z, the second B and the unnamed stake left out.
        CLinePointSelectDlg dialog(table);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("电力线点选择"));
        QTableWidget* list = dialog.list();
        QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("点名"));
        QCOMPARE(list->horizontalHeaderItem(1)->text(), QStringLiteral("里程"));
        QCOMPARE(list->horizontalHeaderItem(2)->text(), QStringLiteral("备注"));
        QCOMPARE(list->columnWidth(0), 100);
        QCOMPARE(column(list, 0),
                 QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        QCOMPARE(column(list, 2), QStringList(3, QStringLiteral("J桩")));
        QCOMPARE(dialog.startMileageEdit()->text(), QStringLiteral("0"));

        // Changing the start mileage recomputes the list at once: 100, 100 + 5 and 105 + 6, each
        // written with three decimals.
        dialog.startMileageEdit()->setText(QStringLiteral("100"));
        QCOMPARE(column(list, 1), QStringList({QStringLiteral("100.000"), QStringLiteral("105.000"),
                                               QStringLiteral("111.000")}));
    }

    // The prompt label shows only for refused input. Refused input keeps the last good value, and
    // a negative start is accepted.
    void lineDialogStartMileageIsValidatedAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("prompt");
        QTest::newRow("number") << QStringLiteral("12.5") << QStringLiteral("12.5") << false;
        QTest::newRow("unit after") << QStringLiteral("12.5m") << QStringLiteral("12.5") << false;
        QTest::newRow("empty keeps 100") << QString() << QStringLiteral("100") << true;
        QTest::newRow("minus keeps 100") << QStringLiteral("-") << QStringLiteral("100") << true;
        QTest::newRow("negative") << QStringLiteral("-20") << QStringLiteral("-20") << false;
    }
    void lineDialogStartMileageIsValidatedAsTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, first);
        QFETCH(bool, prompt);
        PointTable table;
        fillLine(table);
        CLinePointSelectDlg dialog(table);
        // 100 is set first, so the refused rows can show it is kept rather than reset to 0.
        dialog.startMileageEdit()->setText(QStringLiteral("100"));
        dialog.startMileageEdit()->setText(typed);
        QCOMPARE(dialog.startMileage(), first.toDouble());
        bool shown = false;
        // A label that exists but is hidden does not count as the prompt.
        for (QLabel* label : dialog.findChildren<QLabel*>())
            shown |= !label->isHidden() && label->text() == QStringLiteral("请输入一个数字。");
        QCOMPARE(shown, prompt);
    }

    void lineDialogMovesTheMarkedPoint_data() {
        QTest::addColumn<int>("mark");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("markAfter");
        const QString A = QStringLiteral("A"), B = QStringLiteral("B"), C = QStringLiteral("C");
        // The marked row moves one place and the mark follows it. At either end, or with no mark,
        // nothing changes and the mark stays put; -1 means none.
        QTest::newRow("B up") << 1 << true << QStringList{B, A, C} << 0;
        QTest::newRow("B down") << 1 << false << QStringList{A, C, B} << 2;
        QTest::newRow("first up") << 0 << true << QStringList{A, B, C} << 0;
        QTest::newRow("last down") << 2 << false << QStringList{A, B, C} << 2;
        QTest::newRow("no mark") << -1 << true << QStringList{A, B, C} << -1;
    }
    void lineDialogMovesTheMarkedPoint() {
        QFETCH(int, mark);
        QFETCH(bool, up);
        QFETCH(QStringList, names);
        QFETCH(int, markAfter);
        PointTable table;
        fillLine(table);
        CLinePointSelectDlg dialog(table);
        dialog.startMileageEdit()->setText(QStringLiteral("100"));
        if (mark >= 0) {
            dialog.show();
            // The click has to reach a shown, exposed list. visualItemRect depends on the layout,
            // and the mark comes from the click, not from setCurrentCell.
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTableWidget* list = dialog.list();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(mark, 0)).center());
            QCOMPARE(dialog.markedRow(), mark);
        }
        if (up)
            dialog.OnMoveUp();
        else
            dialog.OnMoveDown();
        QCOMPARE(column(dialog.list(), 0), names);
        // The moved row also stays selected, so a further move acts on the same point.
        QCOMPARE(dialog.markedRow(), markAfter);
        if (markAfter >= 0)
            QVERIFY(dialog.list()->item(markAfter, 0)->isSelected());
        // The mileages follow the new order.
        if (names == QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")})
            QCOMPARE(column(dialog.list(), 1),
                     QStringList({QStringLiteral("100.000"), QStringLiteral("105.000"),
                                  QStringLiteral("115.440")}));
    }

    // Row 1 (B) is deleted. With yes, A to C is √(3² + 10²) ≈ 10.440. With no, the order stays and
    // the mileages are still rewritten as 0, 5 and 11.
    void lineDialogDeletesSelectedPointsAfterTheQuestion_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("mileages");
        QTest::newRow("yes") << QMessageBox::Yes
                             << QStringList{QStringLiteral("A"), QStringLiteral("C")}
                             << QStringList{QStringLiteral("0.000"), QStringLiteral("10.440")};
        QTest::newRow("no") << QMessageBox::No
                            << QStringList{QStringLiteral("A"), QStringLiteral("B"),
                                           QStringLiteral("C")}
                            << QStringList{QStringLiteral("0.000"), QStringLiteral("5.000"),
                                           QStringLiteral("11.000")};
    }
    void lineDialogDeletesSelectedPointsAfterTheQuestion() {
        QFETCH(QMessageBox::StandardButton, answer);
        PointTable table;
        fillLine(table);
        CLinePointSelectDlg dialog(table);
        // A mileage typed by hand on B's row shows that the whole column is recomputed after the
        // question.
        dialog.list()->item(1, 1)->setText(QStringLiteral("by hand"));
        dialog.list()->selectRow(1);
        test::MessageBoxAnswerer boxes({answer});
        dialog.OnDeletePoints();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("确实要删除当前选择的列表项吗？")});
        QCOMPARE(boxes.seen().front().icon, QMessageBox::Question);
        // No is the default button, so pressing Enter on the question keeps the points.
        QCOMPARE(boxes.seen().front().defaultButton, QMessageBox::No);
        QTEST(column(dialog.list(), 0), "names");
        // Recomputed either way, so the hand-typed mileage is gone.
        QTEST(column(dialog.list(), 1), "mileages");
    }

    void lineDialogDeleteWithoutSelectionAsksNothing() {
        PointTable table;
        fillLine(table);
        CLinePointSelectDlg dialog(table);
        // With nothing selected, no question is asked and all three rows remain.
        dialog.list()->clearSelection();
        test::MessageBoxAnswerer boxes;
        dialog.OnDeletePoints();
        QVERIFY(boxes.seen().empty());
        QCOMPARE(dialog.list()->rowCount(), 3);
    }

    void lineDialogRefusesSeparatorsInAMileage() {
        PointTable table;
        fillLine(table);
        CLinePointSelectDlg dialog(table);
        dialog.list()->item(0, 1)->setText(QStringLiteral("1,5"));
        // A mileage with a comma is refused, and the cell falls back to its computed 0.000. A
        // plain number is kept exactly as typed, without padding to three decimals.
        QCOMPARE(dialog.list()->item(0, 1)->text(), QStringLiteral("0.000"));
        dialog.list()->item(0, 1)->setText(QStringLiteral("7.5"));
        QCOMPARE(dialog.list()->item(0, 1)->text(), QStringLiteral("7.5"));
    }

    void lineDialogOkWritesTheChainAsOneStep() {
        PointTable table;
        fillLine(table);
        CLinePointSelectDlg dialog(table);
        dialog.startMileageEdit()->setText(QStringLiteral("100"));
        // C's mileage typed by hand must reach the table as 120.5, unformatted.
        dialog.list()->item(2, 1)->setText(QStringLiteral("120.5"));  // typed by hand
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        struct Expected {
            int row;
            const char* start;
            const char* end;
            const char* distance;
            const char* offset;
        };
        // Each named J stake gets the segment from itself to the next stake, with its mileage as
        // distance and a zero offset. The last stake, C, runs from C to C. Rows with no stake in
        // the list are cleared.
        const Expected expected[] = {
            {0, "", "", "", ""},
            {1, "A", "B", "100.000", "0.0000"},
            {2, "B", "C", "105.000", "0.0000"},
            {3, "", "", "", ""},
            {4, "B", "C", "105.000", "0.0000"},  // every row of the name
            {5, "C", "C", "120.5", "0.0000"},
            {6, "", "", "", ""},
        };
        for (const Expected& e : expected) {
            QCOMPARE(text(table, e.row, ColSegmentStart), QString::fromUtf8(e.start));
            QCOMPARE(text(table, e.row, ColSegmentEnd), QString::fromUtf8(e.end));
            QCOMPARE(text(table, e.row, ColDistance), QString::fromUtf8(e.distance));
            QCOMPARE(text(table, e.row, ColOffset), QString::fromUtf8(e.offset));
        }
        // The chosen order of line points is stored in the table as well.
        QCOMPARE(table.linePoints(), (std::vector<std::string>{"A", "B", "C"}));
        QVERIFY(table.isModified());

        // A single undo restores every cell and clears the line points. That shows the whole write
        // was one history step.
        table.undo();
        QCOMPARE(text(table, 1, ColSegmentStart), QStringLiteral("old"));
        QCOMPARE(text(table, 0, ColDistance), QStringLiteral("9.000"));
        QVERIFY(table.linePoints().empty());
        QVERIFY(!table.canUndo());
        QVERIFY(!table.isModified());
    }

    void lineDialogOkWithABadStartMileageWritesNothing() {
        PointTable table;
        fillLine(table);
        CLinePointSelectDlg dialog(table);
        // x is refused at accept. The prompt comes up, and the table gets no change and no undo
        // step.
        dialog.startMileageEdit()->setText(QStringLiteral("x"));
        test::MessageBoxAnswerer boxes;
        dialog.accept();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("请输入一个数字。")});
        QVERIFY(!table.isModified());
        QVERIFY(!table.canUndo());
        QCOMPARE(text(table, 1, ColSegmentStart), QStringLiteral("old"));
    }

    void lineDialogCancelChangesNothing() {
        PointTable table;
        fillLine(table);
        CLinePointSelectDlg dialog(table);
        // Reordering inside the dialog is local until OK, so cancelling leaves the table and its
        // history untouched.
        dialog.OnMoveDown();
        dialog.reject();
        QVERIFY(!table.canUndo());
        QCOMPARE(text(table, 1, ColSegmentStart), QStringLiteral("old"));
    }

    void lineDialogWithoutJStakesClearsTheLine() {
        PointTable table;
        table.replaceAll({rowOf({.name = "P",
                                 .north = "1",
                                 .east = "1",
                                 .start = "old",
                                 .end = "old",
                                 .distance = "9.000",
                                 .offset = "1.000"})},
                         {});
        // Line points stored from before must be cleared when the new chain is empty.
        table.setLinePoints({"X", "Y"});
        CLinePointSelectDlg dialog(table);
        QCOMPARE(dialog.list()->rowCount(), 0);
        // Accepting an empty list is allowed. It clears the old segment cells and the line points.
        dialog.accept();
        QCOMPARE(text(table, 0, ColSegmentStart), QString());
        QVERIFY(table.linePoints().empty());
    }

    void lineDialogTabLeavesTheStakeList() {
        PointTable table;
        fillLine(table);
        CLinePointSelectDlg dialog(table);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.list()->setFocus(Qt::TabFocusReason);
        dialog.list()->setCurrentCell(0, 0);
        // Tab must leave the list rather than move between cells, and the current row stays 0.
        QTest::keyClick(dialog.list(), Qt::Key_Tab);
        QVERIFY(!dialog.list()->hasFocus());
        QCOMPARE(dialog.list()->currentRow(), 0);
        // The start mileage edit is expected within three more Tab presses. The loop stops as soon
        // as it has focus.
        for (int tabs = 1; tabs < 4 && !dialog.startMileageEdit()->hasFocus(); ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(dialog.startMileageEdit()->hasFocus());
        // And back again the other way.
        for (int tabs = 0; tabs < 4 && !dialog.list()->hasFocus(); ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        // Shift+Tab, at most four presses, returns to the list.
        QVERIFY(dialog.list()->hasFocus());
    }

    void lineDialogAccessKeysAreUniqueAndLabelsLeadToTheirFields() {
        PointTable table;
        fillLine(table);
        CLinePointSelectDlg dialog(table);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QStringList keys;
        // Button access keys count toward uniqueness. A button with no & marker adds an empty key,
        // which the check at the end refuses.
        for (const QPushButton* b : dialog.findChildren<QPushButton*>())
            keys.append(QKeySequence::mnemonic(b->text()).toString());
        int labels = 0;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (!label->isVisible())
                continue;  // the problem line, shown only with a problem
            ++labels;
            // Each visible label needs an access key and a buddy. Pressing that key must move
            // focus to the buddy.
            const QKeySequence key = QKeySequence::mnemonic(label->text());
            QVERIFY2(!key.isEmpty(), qPrintable(label->text()));
            QVERIFY2(label->buddy(), qPrintable(label->text()));
            keys.append(key.toString());
            // Focus starts on the list each time, so the key press has to move focus for the check
            // to pass.
            dialog.list()->setFocus();
            // key[0] is the first key combination of the sequence, split into key and modifiers
            // for keyClick.
            QTest::keyClick(&dialog, key[0].key(), key[0].keyboardModifiers());
            QVERIFY2(label->buddy()->hasFocus(), qPrintable(label->text()));
        }
        QVERIFY(labels > 0);
        QVERIFY(!keys.contains(QString()));
        // A set of the keys is as large as the list only when no key repeats.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    }
};

}  // namespace corvane

// Creates the QApplication that the widgets need and runs every private slot. The moc include is
// needed because DialogsTest declares Q_OBJECT in this .cpp file.
QTEST_MAIN(corvane::DialogsTest)
#include "dialogs_test.moc"
