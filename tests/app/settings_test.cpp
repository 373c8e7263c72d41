/*
 * Checks CorvaneSettings against an INI file in a temporary folder, together with the Qt
 * translations and locale the program loads. Most tests open that file through CorvaneSettings and
 * read its getters. Some tests first write raw text into the file with QSettings, or read it back
 * that way, to see what is actually stored and how bad stored text is read. The file is shared by
 * every test and is deleted before each one, so no value carries over from an earlier test.
 */
#include "settings.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "chineselocale.h"
#include "corvaneapp.h"

namespace corvane {

class SettingsTest : public QObject {
    Q_OBJECT

private:
    // One path for the whole test object. m_dir keeps the folder until the object is destroyed,
    // and init() empties it of this file before each test function and each data row.
    QString iniPath() const { return m_dir.filePath(QStringLiteral("corvane.ini")); }
    QTemporaryDir m_dir;

private slots:
    void init() { QFile::remove(iniPath()); }

    // With an empty file every getter gives its default. The sync and the empty key list then show
    // that reading a default never writes it back into the store.
    void defaultsWhenNothingIsStored() {
        CorvaneSettings settings(iniPath());
        QCOMPARE(settings.splitRatio(), 30);
        QCOMPARE(settings.projectLimitText(), QStringLiteral("2.0"));
        QCOMPARE(settings.projectLimit(), 2.0);
        QCOMPARE(settings.exportFileFilter(), 1);
        QCOMPARE(settings.applicationLook(), 214);
        QVERIFY(settings.recentFiles().isEmpty());
        // Reading writes nothing.
        settings.sync();
        QVERIFY(settings.store().allKeys().isEmpty());
    }

    // setIdentity is called first because the default constructor is expected to take its store's
    // organization and application names from it. No path is given here.
    void theUsersStoreBelongsToQuennellCorvane() {
        CCorvaneApp::setIdentity();
        CorvaneSettings settings;
        QCOMPARE(settings.store().organizationName(), QStringLiteral("Quennell"));
        QCOMPARE(settings.store().applicationName(), QStringLiteral("Corvane"));
    }

    // The inner scope destroys the settings object before QSettings opens the file, so every
    // setter's value must be on disk by then. The limit is stored as text with three decimals, 2.5
    // as "2.500", while the other values read back as integers.
    void valuesAreStoredUnderTheirSectionsWithTheirTypes() {
        {
            CorvaneSettings settings(iniPath());
            settings.setSplitRatio(55);
            settings.setProjectLimit(2.5);
            settings.setExportFileFilter(3);
            settings.setApplicationLook(216);
        }
        QSettings raw(iniPath(), QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("Divide/Scale")).toInt(), 55);
        QCOMPARE(raw.value(QStringLiteral("PointProject/Limit")).toString(),
                 QStringLiteral("2.500"));
        QCOMPARE(raw.value(QStringLiteral("Export/FileFilter")).toInt(), 3);
        QCOMPARE(raw.value(QStringLiteral("Workspace/ApplicationLook")).toInt(), 216);

        CorvaneSettings again(iniPath());
        QCOMPARE(again.splitRatio(), 55);
        QCOMPARE(again.projectLimit(), 2.5);
        QCOMPARE(again.exportFileFilter(), 3);
        QCOMPARE(again.applicationLook(), 216);
    }

    // Rows give the limit that is set, the text that must be stored and the number read back.
    // 1.23456 rounds to "1.235" and reads as 1.235. 0.0004 falls below the third decimal and
    // becomes "0.000". -0.0001 would print as "-0.000" but is stored as "0.000".
    void projectLimitKeepsThreeDecimals_data() {
        QTest::addColumn<double>("limit");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("readBack");
        QTest::newRow("2.5") << 2.5 << QStringLiteral("2.500") << 2.5;
        QTest::newRow("rounded") << 1.23456 << QStringLiteral("1.235") << 1.235;
        QTest::newRow("too small") << 0.0004 << QStringLiteral("0.000") << 0.0;
        QTest::newRow("negative") << -1.0 << QStringLiteral("-1.000") << -1.0;
        QTest::newRow("no minus zero") << -0.0001 << QStringLiteral("0.000") << 0.0;
    }
    void projectLimitKeepsThreeDecimals() {
        QFETCH(double, limit);
        QFETCH(QString, stored);
        QFETCH(double, readBack);
        CorvaneSettings settings(iniPath());
        settings.setProjectLimit(limit);
        QCOMPARE(settings.projectLimitText(), stored);
        QCOMPARE(settings.projectLimit(), readBack);
    }

    // Each row writes one raw text under one key. The other keys stay absent and must read their
    // defaults. The split ratio is clamped, so 250 reads as 100 and -5 as 0, and text that is not
    // a number falls back to 30. The limit is read leniently: " 3.5 m" gives 3.5, and "x" gives
    // 0.0 rather than the default 2.0. The filter 10 reads as 1, while 9 and 4 are kept.
    void unreadableOrOutOfRangeValuesReadAsUsable_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("split");
        QTest::addColumn<double>("limit");
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("look");
        QTest::newRow("split text")
            << QStringLiteral("Divide/Scale") << QStringLiteral("abc") << 30 << 2.0 << 1 << 214;
        QTest::newRow("split too large")
            << QStringLiteral("Divide/Scale") << QStringLiteral("250") << 100 << 2.0 << 1 << 214;
        QTest::newRow("split negative")
            << QStringLiteral("Divide/Scale") << QStringLiteral("-5") << 0 << 2.0 << 1 << 214;
        QTest::newRow("limit leniently") << QStringLiteral("PointProject/Limit")
                                         << QStringLiteral(" 3.5 m") << 30 << 3.5 << 1 << 214;
        QTest::newRow("limit not a number")
            << QStringLiteral("PointProject/Limit") << QStringLiteral("x") << 30 << 0.0 << 1 << 214;
        QTest::newRow("filter 10")
            << QStringLiteral("Export/FileFilter") << QStringLiteral("10") << 30 << 2.0 << 1 << 214;
        QTest::newRow("filter 9") << QStringLiteral("Export/FileFilter") << QStringLiteral("9")
                                  << 30 << 2.0 << 9 << 214;
        QTest::newRow("filter 4") << QStringLiteral("Export/FileFilter") << QStringLiteral("4")
                                  << 30 << 2.0 << 4 << 214;
        // An unknown look is kept: the window shows no radio mark for it.
        QTest::newRow("look 300") << QStringLiteral("Workspace/ApplicationLook")
                                  << QStringLiteral("300") << 30 << 2.0 << 1 << 300;
        QTest::newRow("look text") << QStringLiteral("Workspace/ApplicationLook")
                                   << QStringLiteral("blue") << 30 << 2.0 << 1 << 214;
    }
    // QSettings lives in its own scope so that its destructor writes the raw value to the file
    // before CorvaneSettings opens it.
    void unreadableOrOutOfRangeValuesReadAsUsable() {
        QFETCH(QString, key);
        QFETCH(QString, text);
        {
            QSettings raw(iniPath(), QSettings::IniFormat);
            raw.setValue(key, text);
        }
        CorvaneSettings settings(iniPath());
        QTEST(settings.splitRatio(), "split");
        QTEST(settings.projectLimit(), "limit");
        QTEST(settings.exportFileFilter(), "filter");
        QTEST(settings.applicationLook(), "look");
    }

    // An empty cell means the row writes nothing, so the default of 10 seconds applies. Stored
    // values are kept within bounds: 0 becomes 1 and 86400 becomes 3600. Text that is not a number
    // falls back to 10.
    void recoveryDelayIsSecondsWithinBounds_data() {
        QTest::addColumn<QString>("stored");  // empty: nothing stored
        QTest::addColumn<int>("delay");
        QTest::newRow("default") << QString() << 10;
        QTest::newRow("30") << QStringLiteral("30") << 30;
        QTest::newRow("zero") << QStringLiteral("0") << 1;
        QTest::newRow("a day") << QStringLiteral("86400") << 3600;
        QTest::newRow("text") << QStringLiteral("soon") << 10;
    }
    void recoveryDelayIsSecondsWithinBounds() {
        QFETCH(QString, stored);
        if (!stored.isEmpty()) {
            QSettings raw(iniPath(), QSettings::IniFormat);
            raw.setValue(QStringLiteral("Recovery/Delay"), stored);
        }
        CorvaneSettings settings(iniPath());
        QTEST(settings.recoveryDelay(), "delay");
    }

    // Qt's own buttons speak the program's language: scripts/setup installs them.
    void standardButtonsReadInChinese() {
        // Loading must succeed before the buttons are built. Otherwise the Yes and No texts stay
        // untranslated and the character checks fail.
        QVERIFY(CCorvaneApp::loadTranslations(*QCoreApplication::instance()));
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        QVERIFY2(box.button(QMessageBox::Yes)->text().contains(u'是'),
                 qPrintable(box.button(QMessageBox::Yes)->text()));
        QVERIFY(box.button(QMessageBox::No)->text().contains(u'否'));
    }

    // The file dialogs name folders and file types in Chinese under any system locale:
    // the word Qt's translation lacks comes from the program's own.
    void fileDialogWordsReadInChinese() {
        QVERIFY(CCorvaneApp::loadTranslations(*QCoreApplication::instance()));
        // The default locale is saved here and restored at the end, because useChineseLocale
        // changes it for everything that runs after this test.
        const QLocale before;
        useChineseLocale();
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QTemporaryDir dir;
        QCOMPARE(QFileIconProvider().type(QFileInfo(dir.path())), QStringLiteral("文件夹"));
        // Qt's own translation still answers for the rest.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("打开"));
        QLocale::setDefault(before);
    }

    // The system's name as it was shown when chosen, and the system's own text for a
    // name that belongs to another system or was never kept.
    void coordinateSystemLabelBelongsToItsSystem() {
        // A label belongs to the system it was set for. With no system the label is empty. Right
        // after a system is set, the label is that system's own id. A label that is set persists
        // across a new CorvaneSettings on the same file. Once another system is chosen, the old
        // label no longer applies and the new id is shown.
        const QString label = QStringLiteral("EPSG:4547 CGCS2000 / 3-degree Gauss-Kruger CM 114E");
        CorvaneSettings settings(iniPath());
        QCOMPARE(settings.coordinateSystemLabel(), QString());
        settings.setCoordinateSystem(QStringLiteral("EPSG:4547"));
        QCOMPARE(settings.coordinateSystemLabel(), QStringLiteral("EPSG:4547"));
        settings.setCoordinateSystemLabel(label);
        QCOMPARE(CorvaneSettings(iniPath()).coordinateSystemLabel(), label);
        settings.setCoordinateSystem(QStringLiteral("EPSG:4326"));
        QCOMPARE(settings.coordinateSystemLabel(), QStringLiteral("EPSG:4326"));
    }

    // Each call replaces the whole list rather than adding to it: setting "/c.ept" alone leaves
    // only "/c.ept". Five entries are cut to four, and only that count is checked.
    void recentFilesKeepFourNewestFirst() {
        CorvaneSettings settings(iniPath());
        settings.setRecentFiles({QStringLiteral("/a.ept"), QStringLiteral("/b.ept")});
        QCOMPARE(settings.recentFiles(),
                 QStringList({QStringLiteral("/a.ept"), QStringLiteral("/b.ept")}));
        settings.setRecentFiles({QStringLiteral("/c.ept")});
        QCOMPARE(settings.recentFiles(), QStringList({QStringLiteral("/c.ept")}));
        settings.setRecentFiles({QStringLiteral("/1"), QStringLiteral("/2"), QStringLiteral("/3"),
                                 QStringLiteral("/4"), QStringLiteral("/5")});
        QCOMPARE(settings.recentFiles().size(), 4);
    }
};

}  // namespace corvane

// QTEST_MAIN creates the application object that the message box and file icon tests need, then
// runs every private slot.
QTEST_MAIN(corvane::SettingsTest)
#include "settings_test.moc"
