// The coordinate system chooser and the map and GIS files through the document's
// import and export commands.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "columns.h"
#include "corvanedoc.h"
#include "crschooser.h"
#include "cursorposition.h"
#include "geodocument.h"
#include "geoformat.h"
#include "geolayer.h"
#include "geolayerloader.h"
#include "mainframe.h"
#include "pointtable.h"
#include "qtsupport.h"
#include "rowbuilder.h"
#include "settings.h"
#include "surveyfeatures.h"
#include "vocabularies.h"

namespace corvane {

// Each test builds its own table, settings file and document, sharing only the temporary
// directory.
class GeoDocumentTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // A build without the geographic layer (Windows for now) runs only what needs none
    // of it, and what it says instead.
    void init() {
        // The slot's name decides: only these two run in a build without the geographic layer, so
        // a renamed or new test that needs no layer must be listed here or it is skipped.
        const QByteArray name = QTest::currentTestFunction();
        const bool needsLayer =
            name != "degreesMinutesSeconds" && name != "aBuildWithoutTheLayerSaysSo";
        if (needsLayer && !kGeoLayerBuilt)
            QSKIP("this build has no coordinate systems or map files");
    }

    void aBuildWithoutTheLayerSaysSo() {
        // Runs only in a build without the layer.
        if (kGeoLayerBuilt)
            QSKIP("this build has the geographic layer");
        QString problem;
        // With no layer, geoLayer returns null and fills problem with kGeoLayerMissing, converted
        // here as UTF-8 of its given size.
        QVERIFY(geoLayer(&problem) == nullptr);
        QCOMPARE(problem, QString::fromUtf8(kGeoLayerMissing.data(),
                                            static_cast<qsizetype>(kGeoLayerMissing.size())));
        // The file dialogs offer only what this build reads and writes.
        for (const QString& filter : CCorvaneDoc::importFilters() + CCorvaneDoc::exportFilters())
            QVERIFY2(filter.endsWith(QStringLiteral("(*.ept)")) ||
                         filter.endsWith(QStringLiteral("(*.csv)")) ||
                         filter.endsWith(QStringLiteral("(*.org)")) ||
                         filter.endsWith(QStringLiteral("(*.dxf)")),
                     qPrintable(filter));

        // A map file asked for anyway (dropped, or named on the command line) is refused
        // in that sentence, and the table stays as it was.
        QWidget window;
        PointTable table;
        table.replaceAll(test::rowsOf({{.name = "J1", .north = "1", .east = "2"}}), {});
        // Marked saved, so the import asks nothing about discarding changes and the one box seen
        // is the refusal.
        table.markSaved();
        CorvaneSettings settings(path(QStringLiteral("nolayer.ini")));
        CCorvaneDoc doc(table, settings, &window);
        test::MessageBoxAnswerer boxes;
        // A default Crs is enough, since the refusal comes from the absent layer.
        QVERIFY(!doc.importGeoFile(path(QStringLiteral("a.kml")), Crs()));
        QCOMPARE(boxes.texts().value(0), problem);
        // The one row is still there.
        QCOMPARE(table.rowCount(), 1);
    }

    // PROJ and GDAL cost tens of megabytes as soon as they are loaded: the editor opens
    // them with the first coordinate system, not with the window and its table.
    void geographicLibrariesWaitForTheFirstSystem() {
        CorvaneSettings settings(path(QStringLiteral("first.ini")));
        // Order matters: this slot must run before any other that opens a system, or the libraries
        // are already mapped and the first checks fail.
        CMainFrame frame(settings);
        frame.show();
        PointTable& table = frame.table();
        // Eastings without a zone number; filling the table needs no coordinate system.
        table.replaceAll(test::rowsOf({{.name = "J1", .north = "3380000", .east = "500000"}}), {});
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // With the window shown and the table filled, neither library is loaded yet.
        QVERIFY(!test::libraryMapped("libgdal"));
        QVERIFY(!test::libraryMapped("libproj"));

        // Asking for a system's label is the first use; the label begins with the code and a
        // space, ten characters here.
        QCOMPARE(coordinateSystemLabel(QStringLiteral("EPSG:4547")).left(10),
                 QStringLiteral("EPSG:4547 "));
        QVERIFY(test::libraryMapped("libgdal"));
        QVERIFY(test::libraryMapped("libproj"));
    }

    void chooserStartsAtTheLastSystemAndRefusesUnknownText() {
        // A listed system is selected in the combo and leaves the free text box disabled.
        CrsChooser listed(QStringLiteral("EPSG:4526"));
        QCOMPARE(listed.systemList()->currentData().toString(), QStringLiteral("EPSG:4526"));
        QVERIFY(!listed.otherText()->isEnabled());
        QCOMPARE(listed.chosenText(), QStringLiteral("EPSG:4526"));

        const QString proj = QStringLiteral("+proj=tmerc +lon_0=114 +x_0=500000 +ellps=GRS80");
        // Text not in the list selects the last entry, and chosenText returns it as given.
        CrsChooser other(proj);
        QCOMPARE(other.systemList()->currentIndex(), other.systemList()->count() - 1);
        QCOMPARE(other.chosenText(), proj);

        other.otherText()->setPlainText(QStringLiteral("foo"));
        // An unrecognised text keeps the dialog open: result stays Rejected and the CrsProblem
        // label explains.
        other.accept();
        QCOMPARE(other.result(), int(QDialog::Rejected));  // still open
        QVERIFY(other.findChild<QLabel*>(QStringLiteral("CrsProblem"))
                    ->text()
                    .contains(QStringLiteral("无法识别")));
        // A bare number is accepted, and chosenText keeps it as typed.
        other.otherText()->setPlainText(QStringLiteral("4547"));
        other.accept();
        QCOMPARE(other.result(), int(QDialog::Accepted));
        QCOMPARE(other.chosenText(), QStringLiteral("4547"));
    }

    // The first system offered is the one the eastings' zone number names, or none:
    // a zone taken at random puts the survey hundreds of kilometres away.
    void chooserStartsWhereTheEastingsFit_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<std::vector<double>>("eastings");
        QTest::addColumn<QString>("expected");  // empty: nothing chosen
        // Eastings with the zone number 38 written in front; the plain ones carry no zone.
        const std::vector<double> zone38 = {38512345.0, 38498765.0};
        const std::vector<double> plain = {512345.0, 498765.0};
        QTest::newRow("first use, no zone number") << QString() << plain << QString();
        QTest::newRow("first use, nothing") << QString() << std::vector<double>() << QString();
        // With no previous system, the zone number alone picks the CGCS2000 3-degree zone 38
        // system.
        QTest::newRow("first use, zone 38") << QString() << zone38 << QStringLiteral("EPSG:4526");
        // A previous system without zone prefix, or of another zone, gives way to the zone the
        // eastings name.
        QTest::newRow("last without zone")
            << QStringLiteral("EPSG:4534") << zone38 << QStringLiteral("EPSG:4526");
        QTest::newRow("last of another zone")
            << QStringLiteral("EPSG:4527") << zone38 << QStringLiteral("EPSG:4526");
        // A previous Xi'an 1980 system leads to EPSG:2362 rather than to the CGCS2000 entry.
        QTest::newRow("last Xi'an 1980")
            << QStringLiteral("EPSG:2383") << zone38 << QStringLiteral("EPSG:2362");
        // Plain eastings fit a system without zone prefix, so the previous one stays.
        QTest::newRow("last fits")
            << QStringLiteral("EPSG:4547") << plain << QStringLiteral("EPSG:4547");
    }
    void chooserStartsWhereTheEastingsFit() {
        QFETCH(QString, current);
        QFETCH(std::vector<double>, eastings);
        QFETCH(QString, expected);
        CrsChooser chooser(current, eastings);
        QCOMPARE(chooser.chosenText(), expected);
        // OK is enabled only when a system is chosen.
        QCOMPARE(chooser.okButton()->isEnabled(), !expected.isEmpty());
        // No misfit warning at the start, whatever was chosen.
        QVERIFY(chooser.findChild<QLabel*>(QStringLiteral("CrsWarning"))->text().isEmpty());
        if (expected.isEmpty())
            return;
        // Accepting turns the chosen text into a Crs whose code is the same.
        chooser.accept();
        QVERIFY(chooser.chosenCrs());
        QCOMPARE(QString::fromStdString(chooser.chosenCrs()->code()), expected);
    }

    void chooserNamesSystemsInChineseAndWarnsOfMisfits() {
        CrsChooser chooser(QString(), {38512345.0});
        QComboBox* list = chooser.systemList();
        // Combo entries give the name in Chinese followed by the code.
        QCOMPARE(list->currentText(),
                 QStringLiteral("CGCS2000 / 3度带 第38带 中央子午线 114°E  EPSG:4526"));
        QVERIFY(list->findText(QStringLiteral("西安 1980 / 6度带 中央子午线 111°E  EPSG:2344")) >=
                0);
        QVERIFY(list->findText(QStringLiteral("WGS 84 / UTM 50N  EPSG:32650")) >= 0);
        auto* warning = chooser.findChild<QLabel*>(QStringLiteral("CrsWarning"));
        // A system without zone prefix for zone 38 eastings: the warning points to EPSG:4526.
        list->setCurrentIndex(list->findData(QStringLiteral("EPSG:4547")));
        QVERIFY2(warning->text().contains(QStringLiteral("EPSG:4526")),
                 qPrintable(warning->text()));
        // A system of another zone: the warning names the eastings' zone, 38.
        list->setCurrentIndex(list->findData(QStringLiteral("EPSG:4527")));
        QVERIFY2(warning->text().contains(QStringLiteral("带号是 38")),
                 qPrintable(warning->text()));
        // The fitting system clears the warning.
        list->setCurrentIndex(list->findData(QStringLiteral("EPSG:4526")));
        QVERIFY(warning->text().isEmpty());
    }

    void degreesMinutesSeconds_data() {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<bool>("latitude");
        QTest::addColumn<QString>("text");
        // 30.5° is 30° and 0.5 × 60 = 30′.
        QTest::newRow("north") << 30.5 << true << QStringLiteral("30°30′00.00″N");
        QTest::newRow("south") << -12.25 << true << QStringLiteral("12°15′00.00″S");
        // 0.9999999999° gives 59′ and 59.99999964″, which rounds to 60.00″ at two places and is
        // carried up to 115°00′00.00″.
        QTest::newRow("rounds up") << 114.9999999999 << false << QStringLiteral("115°00′00.00″E");
        // A negative longitude is west; 0.5125 × 60 = 30.75′, and 0.75 × 60 = 45″.
        QTest::newRow("west") << -0.5125 << false << QStringLiteral("0°30′45.00″W");
    }
    void degreesMinutesSeconds() {
        QFETCH(double, degrees);
        QFETCH(bool, latitude);
        QFETCH(QString, text);
        QCOMPARE(corvane::degreesMinutesSeconds(degrees, latitude), text);
    }

    void cursorShowsLatitudeAndLongitudeWithASystem() {
        CursorPositionText cursor;
        // Without a system, X and Y only, three decimals each.
        QCOMPARE(cursor.textFor(3380000.0, 500000.0),
                 QStringLiteral("X=3380000.000  Y=500000.000"));
        // Easting 500000 lies on the central meridian, so the longitude comes out exactly 114°E.
        cursor.setCoordinateSystem(QStringLiteral("EPSG:4547"));  // central meridian 114E
        const QString text = cursor.textFor(3380000.0, 500000.0);
        QVERIFY2(text.startsWith(QStringLiteral("X=3380000.000  Y=500000.000  30°")),
                 qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("N 114°00′00.00″E")), qPrintable(text));
        // Outside the system's reach only X and Y; an unknown system is none.
        QCOMPARE(cursor.textFor(3380000.0, 38500000.0),
                 QStringLiteral("X=3380000.000  Y=38500000.000"));
        // Unrecognised text leaves the cursor without a system, back to X and Y alone.
        cursor.setCoordinateSystem(QStringLiteral("foo"));
        QCOMPARE(cursor.textFor(1.0, 2.0), QStringLiteral("X=1.000  Y=2.000"));
    }

    void exportAndImportThroughTheDocument() {
        QWidget window;
        PointTable table;
        // Each easting carries zone number 38 in front, and one row has a Chinese name and a
        // remark, so the round trip checks more than plain ASCII fields.
        table.replaceAll(test::rowsOf({
                             {.name = "J1",
                              .north = "3380000.125",
                              .east = "38500000.25",
                              .height = "12.5",
                              .type = kJStake},
                             {.name = "点1",
                              .north = "3380010.5",
                              .east = "38500020.25",
                              .height = "13",
                              .remark = "田边"},
                             {.name = "J2",
                              .north = "3381000",
                              .east = "38500500",
                              .height = "11",
                              .type = kJStake},
                         }),
                         {});
        table.markSaved();
        CorvaneSettings settings(path(QStringLiteral("corvane.ini")));
        CCorvaneDoc doc(table, settings, &window);
        test::FakeFileDialogs dialogs;
        // Save and open dialogs come from the fake, fed by queued FileChoice answers whose second
        // member is the filter's 1-based position.
        doc.setFileDialogs(dialogs);
        QStringList asked;  // the system each question started at
        // Replaces the coordinate system question: it records the system each question started at
        // and always answers EPSG:4526.
        doc.setCrsQuestion([&](QWidget*, const QString& current, const std::vector<double>&) {
            asked << current;
            return std::optional<Crs>(geoLayer()->crsFromUserText("EPSG:4526").value());
        });
        QSignalSpy changed(&doc, &CCorvaneDoc::coordinateSystemChanged);

        // GeoPackage: the eighth export type, the extension added.
        dialogs.answers.push_back(FileChoice{path(QStringLiteral("survey")), 8});
        {
            test::MessageBoxAnswerer boxes;
            // The name given lacks its extension; .gpkg is added for the GeoPackage filter.
            doc.OnFileExport();
            QCOMPARE(boxes.texts(), QStringList{QStringLiteral("测量数据输出完毕！")});
        }
        // Nine export filters offered.
        QCOMPARE(dialogs.filtersAsked.value(0).size(), 9);
        QVERIFY(QFileInfo::exists(path(QStringLiteral("survey.gpkg"))));
        // The chosen filter and system are kept in the settings for the next time.
        QCOMPARE(settings.exportFileFilter(), 8);
        QCOMPARE(settings.coordinateSystem(), QStringLiteral("EPSG:4526"));
        // The first question started with no system.
        QCOMPARE(asked, QStringList{QString()});
        // One change signal, carrying the code and the English name.
        QCOMPARE(changed.size(), 1);
        QVERIFY(changed.at(0).at(0).toString().startsWith(
            QStringLiteral("EPSG:4526 CGCS2000 / 3-degree Gauss-Kruger zone 38")));

        // Read back as GeoPackage (the sixth import type): the same rows.
        std::vector<Row> before;
        for (int r = 0; r < table.rowCount(); ++r)
            before.push_back(table.rowAt(r));
        // The edit makes the table unsaved, so the import first asks whether to give it up.
        table.setText(0, ColRemark, "改过");
        dialogs.answers.push_back(FileChoice{path(QStringLiteral("survey.gpkg")), 6});
        {
            test::MessageBoxAnswerer boxes({QMessageBox::Yes});  // give up the change
            doc.OnFileImport();
        }
        // The second question starts at the system saved by the export.
        QCOMPARE(asked, (QStringList{QString(), QStringLiteral("EPSG:4526")}));
        QCOMPARE(table.rowCount(), 3);
        // The import replaces the rows with the exported ones, so the edited remark is gone and
        // every row equals its copy from before.
        for (int r = 0; r < 3; ++r)
            QVERIFY(table.rowAt(r) == before[static_cast<size_t>(r)]);

        // A file the libraries cannot read leaves the table as it was.
        QFile junk(path(QStringLiteral("junk.kml")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a map");
        junk.close();
        {
            test::MessageBoxAnswerer boxes;
            QVERIFY(!doc.importGeoFile(junk.fileName(),
                                       geoLayer()->crsFromUserText("EPSG:4526").value()));
            // The box passes on the GDAL failure.
            QVERIFY(boxes.texts().value(0).contains(QStringLiteral("GDAL 不能打开")));
        }
        // Still the three rows.
        QCOMPARE(table.rowCount(), 3);
    }

    // Esc during the import of a big file ends it; the table stays as it was and no
    // error box is shown.
    void escapeCancelsAnImport() {
        QWidget window;
        // Shown so the window can take the Escape key.
        window.show();
        PointTable table;
        table.replaceAll(test::rowsOf({{.name = "J1", .north = "3380000", .east = "38500000"}}),
                         {});
        table.markSaved();
        CorvaneSettings settings(path(QStringLiteral("cancel.ini")));
        CCorvaneDoc doc(table, settings, &window);
        QFile big(path(QStringLiteral("big.geojson")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write(R"({"type":"FeatureCollection","features":[)");
        // 50000 point features; the arg call with width 5 and fill '0' pads i to five digits, so
        // feature 7 has longitude 114.00007, and only features after the first start with a comma.
        for (int i = 0; i < 50000; ++i)
            big.write(QStringLiteral(R"(%1{"type":"Feature","properties":{"name":"P%2"},)"
                                     R"("geometry":{"type":"Point","coordinates":[114.%3,30.5]}})")
                          .arg(QLatin1String(i ? "," : ""))
                          .arg(i)
                          .arg(i, 5, 10, QLatin1Char('0'))
                          .toUtf8());
        big.write("]}");
        big.close();
        QSignalSpy status(&doc, &CCorvaneDoc::statusMessage);
        // The key waits in the queue until the import's own event loop runs.
        QTimer::singleShot(0, &window, [&] { QTest::keyClick(&window, Qt::Key_Escape); });
        test::MessageBoxAnswerer boxes;
        QVERIFY(
            !doc.importGeoFile(big.fileName(), geoLayer()->crsFromUserText("EPSG:4526").value()));
        // Cancelling shows no box.
        QVERIFY(boxes.texts().isEmpty());
        QCOMPARE(table.rowCount(), 1);
        QCOMPARE(table.text(0, ColName), "J1");
        // The cancel is reported through the status message instead, the last one starting with
        // the cancelled text.
        QVERIFY(!status.isEmpty());
        QVERIFY(status.last().at(0).toString().startsWith(QStringLiteral("已取消")));
    }

    // Points that cannot lie where the system puts them: a question before the export
    // or import goes on, and no question at all for a longitude and latitude file that
    // cannot hold them.
    void pointsOutsideTheSystemAreAskedAbout() {
        QWidget window;
        PointTable table;
        // P1 sits on the central meridian of the 114E system, while P2's easting of 5000000 cannot
        // lie in it.
        table.replaceAll(test::rowsOf({{.name = "P1", .north = "3380000", .east = "500000"},
                                       {.name = "P2", .north = "3401105.5", .east = "5000000"}}),
                         {});
        table.markSaved();
        CorvaneSettings settings(path(QStringLiteral("outside.ini")));
        CCorvaneDoc doc(table, settings, &window);
        const Crs cm114 = geoLayer()->crsFromUserText("EPSG:4547").value();
        // Gathered once and handed to every export below.
        const SurveyFeatures features = gatherFeatures(table);
        const QString kml = path(QStringLiteral("outside.kml"));
        {
            // No to the question stops the export; the question names row 2 and P2.
            test::MessageBoxAnswerer boxes({QMessageBox::No});
            QVERIFY(!doc.exportGeoFile(kml, cm114, features));
            QVERIFY2(boxes.texts().value(0).contains(QStringLiteral("第 2 行的点“P2”")),
                     qPrintable(boxes.texts().join(QLatin1Char('|'))));
        }
        // Nothing written after the refusal.
        QVERIFY(!QFileInfo::exists(kml));
        {
            // Yes lets the export go on and write the file.
            test::MessageBoxAnswerer boxes({QMessageBox::Yes});
            QVERIFY(doc.exportGeoFile(kml, cm114, features));
        }
        QVERIFY(QFileInfo::exists(kml));
        {
            // No answers given: a longitude and latitude file gets no question, only one box with
            // the refusal in its details.
            test::MessageBoxAnswerer boxes;  // refused outright
            const Crs wgs84 = geoLayer()->crsFromUserText("EPSG:4326").value();
            QVERIFY(!doc.exportGeoFile(path(QStringLiteral("deg.kml")), wgs84, features));
            QCOMPARE(boxes.seen().size(), size_t{1});
            QVERIFY(boxes.seen()[0].details.contains(QStringLiteral("无法写入经纬度文件")));
        }
        QFile wrapped(path(QStringLiteral("wrapped.geojson")));
        QVERIFY(wrapped.open(QIODevice::WriteOnly));
        // One point at longitude 400, beyond any real longitude.
        wrapped.write(R"({"type":"FeatureCollection","features":[)"
                      R"({"type":"Feature","geometry":{"type":"Point","coordinates":[400,30]}}]})");
        wrapped.close();
        {
            test::MessageBoxAnswerer boxes({QMessageBox::No});
            // Refused after No; the question names the longitude.
            QVERIFY(!doc.importGeoFile(wrapped.fileName(), cm114));
            QVERIFY(boxes.texts().value(0).contains(QStringLiteral("经度 400°")));
        }
        // Both rows unchanged.
        QCOMPARE(table.rowCount(), 2);
    }
};

}  // namespace corvane

// Builds the application object and runs every slot; the moc include supplies the Q_OBJECT code
// for the class declared in this .cpp.
QTEST_MAIN(corvane::GeoDocumentTest)
#include "geodocument_test.moc"
