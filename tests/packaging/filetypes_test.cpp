// The file types as a desktop sees them once the package is installed: our type
// description compiled by update-mime-database into one database with the system's
// shared-mime-info types, read by Qt's type database (the one KDE programs use).
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class FileTypesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void orgFilesByTheirFirstRecord_data();
    void orgFilesByTheirFirstRecord();
    void pointFilesByName();

private:
    QTemporaryDir m_data;
};

void FileTypesTest::initTestCase() {
    QVERIFY(m_data.isValid());
    const QString system = QStandardPaths::locate(
        QStandardPaths::GenericDataLocation, QStringLiteral("mime/packages/freedesktop.org.xml"));
    if (system.isEmpty() || QStandardPaths::findExecutable("update-mime-database").isEmpty())
        QSKIP("shared-mime-info is not installed");
    const QString packages = m_data.filePath(QStringLiteral("mime/packages"));
    QVERIFY(QDir().mkpath(packages));
    QVERIFY(QFile::copy(system, packages + "/freedesktop.org.xml"));
    QVERIFY(QFile::copy(QStringLiteral(CORVANE_MIME_XML), packages + "/corvane.xml"));
    QProcess update;
    update.start(QStringLiteral("update-mime-database"), {m_data.filePath(QStringLiteral("mime"))});
    QVERIFY(update.waitForFinished(-1));
    QCOMPARE(update.exitCode(), 0);
    // Before the database is first used: the temporary one is all it reads.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_data.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.filePath(QStringLiteral("home"))));
}

void FileTypesTest::orgFilesByTheirFirstRecord_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("type");
    const QString ours = QStringLiteral("application/x-corvane-org");
    const QString notes = QStringLiteral("text/org");
    // The export's first record is a stake or a point, its names in code page 936.
    QTest::newRow("stake first") << QByteArray(
                                        "0,J1,0.0000,0.0000,135.3060,96=00+96,0.0000,0.0000\r\n"
                                        "b,1,-14.0190,76.0420,102.0510,13=00+13,0,0,0\r\n")
                                 << ours;
    QTest::newRow("point first") << QByteArray("b,1,-14.0190,76.0420,102.0510,13=00+13,0,0,0\r\n")
                                 << ours;
    QTest::newRow("Chinese stake name")
        << QByteArray("0,\xD6\xD5\xB5\xE3J12,3.5000,1200.2500,98.0000,96=00+96,0.0000,0.0000\r\n")
        << ours;
    QTest::newRow("Org-mode notes")
        << QByteArray("#+TITLE: 测量\n* 待办\nb, 0, 96=00+96\n") << notes;
    QTest::newRow("notes starting like a record") << QByteArray("b, c\n0, start\n") << notes;
    QTest::newRow("empty") << QByteArray() << notes;
}

void FileTypesTest::orgFilesByTheirFirstRecord() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, type);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("线路.org")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QCOMPARE(QMimeDatabase().mimeTypeForFile(file.fileName()).name(), type);
}

void FileTypesTest::pointFilesByName() {
    QCOMPARE(QMimeDatabase()
                 .mimeTypeForFile(QStringLiteral("a.ept"), QMimeDatabase::MatchExtension)
                 .name(),
             QStringLiteral("application/x-corvane-ept"));
}

}  // namespace

QTEST_GUILESS_MAIN(FileTypesTest)
#include "filetypes_test.moc"
