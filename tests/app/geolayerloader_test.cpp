// How the editor opens its geographic module: only one of its own build, and not before
// it is needed.
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "geoformat.h"
#include "geolayerloader.h"

namespace corvane {

class GeoLayerLoaderTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        if (!kGeoLayerBuilt)
            QSKIP("this build has no coordinate systems or map files");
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
