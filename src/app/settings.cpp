/*
 * Reads and writes the program's settings through a QSettings store that CorvaneSettings owns.
 * Each key is a constant entry holding its key and its fallback. readInt and readText return the
 * fallback when a value is missing or cannot be converted. Most getters and setters clamp or
 * range-check, so a hand-edited value still gives a usable result. The recent files are kept as
 * numbered File entries inside their own group.
 */
#include "settings.h"

#include <QSettings>

#include <algorithm>
#include <cmath>

#include "cellnumber.h"

namespace corvane {
namespace {

struct IntEntry {
    const char16_t* key;
    int fallback;
};

struct TextEntry {
    const char16_t* key;
    const char16_t* fallback;
};

constexpr IntEntry kSplitRatio{u"Divide/Scale", CorvaneSettings::kDefaultSplitRatio};
constexpr TextEntry kProjectLimit{u"PointProject/Limit", u"2.0"};
constexpr IntEntry kExportFileFilter{u"Export/FileFilter",
                                     CorvaneSettings::kDefaultExportFileFilter};
constexpr TextEntry kCoordinateSystem{u"Geo/CoordinateSystem", u""};
// The label, and the system's text it names: a system chosen by a version that kept no
// label, or changed by hand, shows its text rather than another's name.
constexpr TextEntry kCoordinateSystemLabel{u"Geo/CoordinateSystemLabel", u""};
constexpr TextEntry kCoordinateSystemLabelOf{u"Geo/CoordinateSystemLabelOf", u""};
// The export dialog's types: four point file types, then five map and GIS types.
constexpr int kExportFileTypes = 9;
constexpr IntEntry kApplicationLook{u"Workspace/ApplicationLook",
                                    CorvaneSettings::kDefaultApplicationLook};
constexpr IntEntry kRecoveryDelay{u"Recovery/Delay", CorvaneSettings::kDefaultRecoveryDelay};
constexpr const char16_t* kWindowGeometry = u"Workspace/WindowGeometry";
constexpr const char16_t* kWindowState = u"Workspace/WindowState";
constexpr const char16_t* kRecentFileList = u"Recent File List";

QString keyOf(const char16_t* key) {
    return QString::fromUtf16(key);
}

int readInt(const QSettings& store, const IntEntry& entry) {
    QVariant value = store.value(keyOf(entry.key));
    bool ok = false;
    // A missing key, or text such as "abc", fails the conversion and gives the fallback; a stored
    // "12" gives 12.
    int n = value.toInt(&ok);
    return ok ? n : entry.fallback;
}

void writeInt(QSettings& store, const IntEntry& entry, int value) {
    store.setValue(keyOf(entry.key), value);
}

QString readText(const QSettings& store, const TextEntry& entry) {
    QVariant value = store.value(keyOf(entry.key));
    // A missing key gives an invalid QVariant, so it falls back the same as an unconvertible
    // value.
    if (!value.isValid() || !value.canConvert<QString>())
        return QString::fromUtf16(entry.fallback);
    return value.toString();
}

}  // namespace

CorvaneSettings::CorvaneSettings() : m_store(std::make_unique<QSettings>()) {}

CorvaneSettings::CorvaneSettings(std::unique_ptr<QSettings> store) : m_store(std::move(store)) {
    // A null store is replaced by a default QSettings, so m_store is never null for the methods
    // below.
    if (!m_store)
        m_store = std::make_unique<QSettings>();
}

CorvaneSettings::CorvaneSettings(const QString& iniFile)
    : m_store(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

CorvaneSettings::~CorvaneSettings() = default;

int CorvaneSettings::splitRatio() const {
    // A hand-edited value outside 0..100 would lay the view out off its own edges.
    return std::clamp(readInt(*m_store, kSplitRatio), 0, 100);
}

void CorvaneSettings::setSplitRatio(int percent) {
    writeInt(*m_store, kSplitRatio, std::clamp(percent, 0, 100));
}

QString CorvaneSettings::projectLimitText() const {
    return readText(*m_store, kProjectLimit);
}

double CorvaneSettings::projectLimit() const {
    // The limit is kept as text, with "2.0" when unset, and is parsed with readNumber on every
    // read.
    return readNumber(projectLimitText().toStdString());
}

void CorvaneSettings::setProjectLimit(double limit) {
    // NaN and infinities are dropped and the stored value stays. Other values are stored as the
    // text formatFixed gives, which projectLimitText then returns.
    if (!std::isfinite(limit))
        return;
    m_store->setValue(keyOf(kProjectLimit.key), QString::fromStdString(formatFixed(limit, 3)));
}

int CorvaneSettings::exportFileFilter() const {
    int filter = readInt(*m_store, kExportFileFilter);
    // Outside 1..kExportFileTypes, for example 0 or 10, the default filter is returned; the setter
    // below refuses the same values.
    return filter >= 1 && filter <= kExportFileTypes ? filter : kDefaultExportFileFilter;
}

void CorvaneSettings::setExportFileFilter(int filter) {
    if (filter >= 1 && filter <= kExportFileTypes)
        writeInt(*m_store, kExportFileFilter, filter);
}

QString CorvaneSettings::coordinateSystem() const {
    return readText(*m_store, kCoordinateSystem).trimmed();
}

void CorvaneSettings::setCoordinateSystem(const QString& text) {
    m_store->setValue(keyOf(kCoordinateSystem.key), text.trimmed());
}

QString CorvaneSettings::coordinateSystemLabel() const {
    const QString system = coordinateSystem();
    const QString label = readText(*m_store, kCoordinateSystemLabel).trimmed();
    // The label counts only while it names the current system. Example: a label set under system
    // "A", with the system later changed to "B", gives "B".
    if (label.isEmpty() || readText(*m_store, kCoordinateSystemLabelOf).trimmed() != system)
        return system;
    return label;
}

void CorvaneSettings::setCoordinateSystemLabel(const QString& label) {
    m_store->setValue(keyOf(kCoordinateSystemLabel.key), label.trimmed());
    // Records the system current at this call, so a label for a new system must be set after
    // setCoordinateSystem.
    m_store->setValue(keyOf(kCoordinateSystemLabelOf.key), coordinateSystem());
}

int CorvaneSettings::applicationLook() const {
    return readInt(*m_store, kApplicationLook);
}

void CorvaneSettings::setApplicationLook(int look) {
    writeInt(*m_store, kApplicationLook, look);
}

int CorvaneSettings::recoveryDelay() const {
    // Kept to 1..3600 seconds: 0 reads as 1 and 7200 as 3600.
    return std::clamp(readInt(*m_store, kRecoveryDelay), 1, 3600);
}

void CorvaneSettings::setRecoveryDelay(int seconds) {
    writeInt(*m_store, kRecoveryDelay, std::clamp(seconds, 1, 3600));
}

QByteArray CorvaneSettings::windowGeometry() const {
    return m_store->value(keyOf(kWindowGeometry)).toByteArray();
}

void CorvaneSettings::setWindowGeometry(const QByteArray& geometry) {
    m_store->setValue(keyOf(kWindowGeometry), geometry);
}

QByteArray CorvaneSettings::windowState() const {
    return m_store->value(keyOf(kWindowState)).toByteArray();
}

void CorvaneSettings::setWindowState(const QByteArray& state) {
    m_store->setValue(keyOf(kWindowState), state);
}

QStringList CorvaneSettings::recentFiles() const {
    QStringList files;
    // The group prefixes the File keys below. endGroup must follow, or later keys would land
    // inside the group.
    m_store->beginGroup(keyOf(kRecentFileList));
    for (int i = 1; i <= kRecentFileCount; ++i) {
        QString file = m_store->value(QStringLiteral("File%1").arg(i)).toString();
        // Empty entries are skipped, so a gap in the numbering gives no empty path.
        if (!file.isEmpty())
            files.append(file);
    }
    m_store->endGroup();
    return files;
}

void CorvaneSettings::setRecentFiles(const QStringList& files) {
    m_store->beginGroup(keyOf(kRecentFileList));
    for (int i = 1; i <= kRecentFileCount; ++i) {
        QString key = QStringLiteral("File%1").arg(i);
        // Numbers past the list's length are removed, so a shorter list leaves no stale files.
        // Paths past kRecentFileCount are not stored.
        if (i <= files.size())
            m_store->setValue(key, files.at(i - 1));
        else
            m_store->remove(key);
    }
    m_store->endGroup();
}

void CorvaneSettings::sync() {
    m_store->sync();
}

}  // namespace corvane
