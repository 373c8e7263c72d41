// How the editor opens its geographic module: only one of its own build, and not before
// it is needed.
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "cursorposition.h"
#include "geoformat.h"
#include "geolayerloader.h"
#include "mainframe.h"
#include "qtsupport.h"
#include "settings.h"

namespace corvane {

class GeoLayerLoaderTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        if (!kGeoLayerBuilt)
            QSKIP("this build has no coordinate systems or map files");
    }

    // A start with a system chosen before shows the system's name as it was kept and opens
    // neither PROJ nor GDAL; these tests run in order, this one first.
    void aStartWithASavedSystemOpensNoModule() {
        QTemporaryDir dir;
        CorvaneSettings settings(dir.filePath(QStringLiteral("saved.ini")));
        const QString label = QStringLiteral("EPSG:4547 CGCS2000 / 3-degree Gauss-Kruger CM 114E");
        settings.setCoordinateSystem(QStringLiteral("EPSG:4547"));
        settings.setCoordinateSystemLabel(label);
        CMainFrame frame(settings);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCoreApplication::processEvents();
        const auto* pane =
            frame.statusBar()->findChild<QLabel*>(QStringLiteral("CoordinateSystem"));
        QVERIFY(pane != nullptr);
        QCOMPARE(pane->text(), label);
        QVERIFY(!geoLayerReady());
        QVERIFY(!test::libraryMapped("corvane-geo.so"));
        QVERIFY(!test::libraryMapped("libgdal"));
        QVERIFY(!test::libraryMapped("libproj"));
    }

    // The cursor's latitude asks for the module and shows X and Y alone until it is open.
    void theCursorOpensTheModuleOnItsFirstPosition() {
        CursorPositionText cursor;
        cursor.setCoordinateSystem(QStringLiteral("EPSG:4547"),
                                   CursorPositionText::Opening::OnFirstPosition);
        QCOMPARE(cursor.textFor(3380000.0, 500000.0),
                 QStringLiteral("X=3380000.000  Y=500000.000"));
        QVERIFY(geoLayer() != nullptr);  // waits for the opening the position started
        QVERIFY(test::libraryMapped("libproj"));
        const QString text = cursor.textFor(3380000.0, 500000.0);
        QVERIFY2(text.endsWith(QStringLiteral("N 114°00′00.00″E")), qPrintable(text));
    }

    void aModuleOfAnotherBuildIsRefusedInChinese() {
        QString problem;
        QString details;
        QVERIFY(openGeoLayerModule(geoLayerModulePath(), "another build", &problem, &details) ==
                nullptr);
        QVERIFY2(problem.startsWith(QStringLiteral("无法加载坐标系和地图文件模块")),
                 qPrintable(problem));
        QCOMPARE(details, QStringLiteral("模块与程序不是同一次构建的，版本不符"));
        // The same module for this build's name.
        QVERIFY(geoLayer(&problem, &details) != nullptr);
        QCOMPARE(problem, QString());
    }
};

}  // namespace corvane

QTEST_MAIN(corvane::GeoLayerLoaderTest)
#include "geolayerloader_test.moc"
