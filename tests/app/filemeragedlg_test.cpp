/*
 * Tests the merge dialog without real file dialogs: m_dialogs hands each open or save dialog a
 * queued FileChoice, and test::MessageBoxAnswerer records every message box and answers it. A test
 * builds a fresh dialog on m_dialogs, fills the two input edits by typing or browsing, queues the
 * save answer, calls OnMerge and then checks the boxes seen and the bytes written into the
 * temporary directory. init runs before each test and rewrites both input files, so every test
 * starts from the same data. The merge rule checked throughout is that a point named in both files
 * keeps the first file's row.
 */
#include "filemeragedlg.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "qtsupport.h"

namespace corvane {

// QTest runs each private slot as one test in the order declared, with init before every one of
// them.
class FileMerageDlgTest : public QObject {
    Q_OBJECT

private:
    // Lives for the whole run, so files one test writes stay until init removes them.
    QTemporaryDir m_dir;
    // With no answer queued the fake dialog acts as cancelled, as at OnBrowseSecond and at the
    // first OnMerge of the cancel test; filtersAsked keeps the filter list of each dialog opened.
    test::FakeFileDialogs m_dialogs;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    // A failing QVERIFY here returns only from write, so the test is marked failed but its caller
    // runs on.
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray read(const QString& name) {
        QFile f(path(name));
        // A file that is absent reads as an empty array, which no expected content matches.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init() {
        // A fresh fake, so answers left unused by the previous test are not handed to this one.
        m_dialogs = test::FakeFileDialogs();
        // Removes every output name the tests can produce; outputNames relies on merged.ept
        // existing only when its row writes the old file first.
        for (const char* name :
             {"first.ept", "second.ept", "merged.ept", "merged", "merged.EPT", "merged.EPT.ept"})
            QFile::remove(path(QString::fromLatin1(name)));
        // P7 is the one name in both files, with 7,7 here against 70,70 in second.ept; the merge
        // must keep this row.
        write(QStringLiteral("first.ept"), "title,a\nP1,1,1,,,,,,,,,,,,,,\nP7,7,7,,,,,,,,,,,,,,\n");
        // Two title lines, the first identical to first.ept's, so the merge must not repeat it.
        write(QStringLiteral("second.ept"),
              "title,a\ntitle,b\nP7,70,70,,,,,,,,,,,,,,\nP8,8,8,,,,,,,,,,,,,,\n");
    }

    void looksAsSpecified() {
        CFileMerageDlg dialog(m_dialogs);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("文件合并"));
        QCOMPARE(dialog.mergeButton()->text(), QStringLiteral("合并(&M)"));
        // Being the default button, it runs the merge when Enter is pressed in the dialog.
        QVERIFY(dialog.mergeButton()->isDefault());
        QVERIFY(dialog.firstEdit()->text().isEmpty());
        QVERIFY(dialog.secondEdit()->text().isEmpty());
    }

    void browsingFillsOnlyItsOwnEdit() {
        CFileMerageDlg dialog(m_dialogs);
        dialog.secondEdit()->setText(QStringLiteral("typed.ept"));
        // Consumed by the browse for the first edit; the second edit's typed text must survive it.
        m_dialogs.answers.push_back(FileChoice{path(QStringLiteral("first.ept")), 1});
        dialog.OnBrowseFirst();
        // The edit shows the chosen path with the platform's separators.
        QCOMPARE(dialog.firstEdit()->text(),
                 QDir::toNativeSeparators(path(QStringLiteral("first.ept"))));
        QCOMPARE(dialog.secondEdit()->text(), QStringLiteral("typed.ept"));
        QCOMPARE(m_dialogs.filtersAsked.value(0),
                 QStringList{QStringLiteral("电力线测量数据文件(*.ept)")});
        // Nothing left in the queue, so this browse is cancelled and the edit keeps its text.
        dialog.OnBrowseSecond();  // cancelled
        QCOMPARE(dialog.secondEdit()->text(), QStringLiteral("typed.ept"));
    }

    void mergesTwoFilesFirstFileWins() {
        CFileMerageDlg dialog(m_dialogs);
        dialog.firstEdit()->setText(path(QStringLiteral("first.ept")));
        dialog.secondEdit()->setText(path(QStringLiteral("second.ept")));
        // No extension typed: the checks below find merged.ept and no bare merged, so the dialog
        // adds .ept.
        m_dialogs.answers.push_back(FileChoice{path(QStringLiteral("merged")), 1});
        test::MessageBoxAnswerer boxes;
        dialog.OnMerge();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("两个数据文件合并成果！")});
        QCOMPARE(boxes.seen().front().icon, QMessageBox::Information);
        // The details go on from the text; they do not say it again.
        QVERIFY(boxes.seen().front().details.startsWith(QStringLiteral("第一个文件写入 ")));
        // Title lines from both files once each, then P1 and P7 with the first file's values and
        // P8 from the second; every line ends in CRLF although the inputs used LF.
        QCOMPARE(read(QStringLiteral("merged.ept")),
                 QByteArray("title,a\r\ntitle,b\r\nP1,1,1,,,,,,,,,,,,,,\r\nP7,7,7,,,,,,,,,,,,,,\r\n"
                            "P8,8,8,,,,,,,,,,,,,,\r\n"));
        QVERIFY(!QFile::exists(path(QStringLiteral("merged"))));
    }

    // Two 3,000-point surveys sharing 2,000 names, half of them placed elsewhere: the
    // report is far longer than a screen.
    void aLongReportScrollsInsideABoxThatFits() {
        QByteArray first = "title,a\n";
        QByteArray second = "title,a\n";
        for (int i = 1; i <= 3000; ++i) {
            // first.ept holds P1 to P3000, all at 1,1.
            first += "P" + QByteArray::number(i) + ",1,1,,,,,,,,,,,,,,\n";
            // second.ept holds P1001 to P4000, so the 2000 names P1001 to P3000 are in both; odd j
            // stays at 1,1 and even j moves to 2,2, so the first shared name placed elsewhere is
            // P1002.
            const int j = i + 1000;
            second += "P" + QByteArray::number(j) + (j % 2 ? ",1,1" : ",2,2") + ",,,,,,,,,,,,,,\n";
        }
        write(QStringLiteral("first.ept"), first);
        write(QStringLiteral("second.ept"), second);
        CFileMerageDlg dialog(m_dialogs);
        dialog.firstEdit()->setText(path(QStringLiteral("first.ept")));
        dialog.secondEdit()->setText(path(QStringLiteral("second.ept")));
        m_dialogs.answers.push_back(FileChoice{path(QStringLiteral("merged.ept")), 1});
        test::MessageBoxAnswerer boxes;
        dialog.OnMerge();  // the answerer checks that the box fits the screen
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("两个数据文件合并成果！")});
        const QStringList shown = boxes.seen().front().details.split(QLatin1Char('\n'));
        // The summary, nine entries and a closing line: the 9 shown plus the 1992 left out make
        // the 2001 dropped lines counted at the end of the full text.
        QCOMPARE(shown.size(), 11);
        // 3001 written lines: the title and the 3000 points of first.ept.
        QVERIFY(shown.front().startsWith(QStringLiteral("第一个文件写入 3001 行")));
        QVERIFY(shown.at(1).startsWith(QStringLiteral("点“P1002”：第二个文件第 3 行")));
        QCOMPARE(shown.back(), QStringLiteral("……另有 1992 行，点“显示详细信息”查看全部。"));
        const QString all = boxes.seen().front().detailedText;
        QVERIFY(all.startsWith(shown.front()));
        QVERIFY(all.contains(QStringLiteral("点“P2997”：第二个文件第 1998 行")));
        // 2001 is the 2000 shared points plus the repeated title line, the only other line
        // second.ept holds that first.ept already has.
        QVERIFY(all.endsWith(QStringLiteral("……共 2001 行被舍去\n")));
    }

    // Columns: the name given to the save dialog, the file that must hold the result, whether an
    // old file already sits under that name, the first button the answerer gives, and whether the
    // merge result must end up written.
    void outputNames_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("replaced");
        // An existing file under exactly the typed name is replaced.
        QTest::newRow("exact") << QStringLiteral("merged.ept") << QStringLiteral("merged.ept")
                               << true << QMessageBox::Ok << true;
        // The typed name differs from the file that would be overwritten, so the dialog asks
        // first; No keeps the old file.
        QTest::newRow("appended, keep") << QStringLiteral("merged") << QStringLiteral("merged.ept")
                                        << true << QMessageBox::No << false;
        QTest::newRow("appended, replace")
            << QStringLiteral("merged") << QStringLiteral("merged.ept") << true << QMessageBox::Yes
            << true;
        // The extension check is case sensitive: .EPT is not taken as the extension, so .ept is
        // appended.
        QTest::newRow("capitals") << QStringLiteral("merged.EPT")
                                  << QStringLiteral("merged.EPT.ept") << false << QMessageBox::Ok
                                  << true;
    }
    void outputNames() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, exists);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, replaced);
        if (exists)
            write(written, "old");
        CFileMerageDlg dialog(m_dialogs);
        dialog.firstEdit()->setText(path(QStringLiteral("first.ept")));
        dialog.secondEdit()->setText(path(QStringLiteral("second.ept")));
        m_dialogs.answers.push_back(FileChoice{path(typed), 1});
        // The first box gets answer, a second one Ok.
        test::MessageBoxAnswerer boxes({answer, QMessageBox::Ok});
        dialog.OnMerge();
        // Replaced content starts with the merged titles and P1; the old file holds only "old".
        QCOMPARE(read(written).startsWith("title,a\r\ntitle,b\r\nP1,"), replaced);
        // When the extension was appended, no file may appear under the typed name as well.
        if (typed != written && !exists)
            QVERIFY(!QFile::exists(path(typed)));
        // The success message must appear exactly when the merge was written.
        QCOMPARE(boxes.texts().contains(QStringLiteral("两个数据文件合并成果！")), replaced);
    }

    void anEmptyInputIsNamedBeforeAnythingIsAsked_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("named");
        QTest::newRow("first") << QString() << QStringLiteral("second.ept")
                               << QStringLiteral("第一个");
        // A value of only blanks counts as empty too.
        QTest::newRow("second") << QStringLiteral("first.ept") << QStringLiteral("  ")
                                << QStringLiteral("第二个");
        // With both empty only the first is named, so the first edit is checked first.
        QTest::newRow("both") << QString() << QString() << QStringLiteral("第一个");
    }
    void anEmptyInputIsNamedBeforeAnythingIsAsked() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, named);
        CFileMerageDlg dialog(m_dialogs);
        // Empty and blank values go in unchanged; the others become full paths in the temporary
        // directory.
        dialog.firstEdit()->setText(first.isEmpty() ? first : path(first));
        dialog.secondEdit()->setText(second.trimmed().isEmpty() ? second : path(second));
        test::MessageBoxAnswerer boxes;
        dialog.OnMerge();
        QCOMPARE(boxes.seen().size(), size_t(1));
        QCOMPARE(boxes.seen().front().icon, QMessageBox::Critical);
        QVERIFY2(boxes.seen().front().text.contains(named), qPrintable(boxes.seen().front().text));
        // No filter list asked for means the save dialog never opened: empty inputs are caught
        // before the output is chosen.
        QVERIFY(m_dialogs.filtersAsked.isEmpty());  // no save dialog
    }

    void cancelDoesNothingAndAMissingInputIsReported() {
        CFileMerageDlg dialog(m_dialogs);
        dialog.firstEdit()->setText(path(QStringLiteral("missing.ept")));
        dialog.secondEdit()->setText(path(QStringLiteral("second.ept")));
        {
            test::MessageBoxAnswerer boxes;
            // No box here shows that the absent first input is only looked for after an output
            // name is chosen.
            dialog.OnMerge();  // the save dialog is cancelled
            QVERIFY(boxes.seen().empty());
        }
        m_dialogs.answers.push_back(FileChoice{path(QStringLiteral("merged.ept")), 1});
        test::MessageBoxAnswerer boxes;
        dialog.OnMerge();
        QCOMPARE(boxes.seen().size(), size_t(1));
        QCOMPARE(boxes.seen().front().icon, QMessageBox::Critical);
        QVERIFY(boxes.seen().front().text.contains(QStringLiteral("missing.ept")));
        // The failed read leaves nothing under the chosen output name.
        QVERIFY(!QFile::exists(path(QStringLiteral("merged.ept"))));
    }
};

}  // namespace corvane

// Builds the application object and runs every slot; the moc include supplies the Q_OBJECT code
// for a class declared in this .cpp.
QTEST_MAIN(corvane::FileMerageDlgTest)
#include "filemeragedlg_test.moc"
