/*
 * A dialog for choosing the coordinate system that the table's X and Y values are in. It offers a
 * combo box of the geo layer's usual systems plus a last "other" entry that enables a free-text
 * box. The eastings passed in steer the starting choice and drive a zone warning, which is
 * refreshed on every change to the list or the text. Accept parses the chosen text through the geo
 * layer and stores the result only if it parses; otherwise it shows the error and keeps the dialog
 * open. askCrs wraps the dialog, and degreesMinutesSeconds formats an angle for display.
 */
#include "crschooser.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "geolayer.h"
#include "geolayerloader.h"

namespace corvane {
namespace {

// The label of the last entry; its item data is empty, which marks it as the free-text choice.
const QString kOther = QStringLiteral("其他（EPSG 代码、WKT 或 PROJ 字符串）");

// The list's place of a usual system's code; -1 when it is none of them.
int indexOfCode(const QComboBox& list, const QString& code) {
    for (int i = 0; i < list.count(); ++i) {
        const QString listed = list.itemData(i).toString();
        // Entries with empty data (the other entry) never match; the comparison ignores case and
        // the blanks around the code.
        if (!listed.isEmpty() && listed.compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

}  // namespace

CrsChooser::CrsChooser(const QString& current, std::vector<double> eastings, QWidget* parent)
    : QDialog(parent),
      m_eastings(std::move(eastings)),
      m_list(new QComboBox(this)),
      m_other(new QPlainTextEdit(this)),
      m_warning(new QLabel(this)),
      m_problem(new QLabel(this)) {
    setWindowTitle(QStringLiteral("坐标系"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("表中北坐标X、东坐标Y所在的坐标系："), this));
    const GeoLayer* geo = geoLayer();
    // An empty list is used when no geo layer is loaded, so only the other entry gets added.
    static const std::vector<UsualCrs> kNone;
    for (const UsualCrs& usual : geo != nullptr ? geo->usualCrsList() : kNone) {
        const QString code = QString::fromStdString(usual.code);
        m_list->addItem(QString::fromStdString(usual.title) + QStringLiteral("  ") + code, code);
    }
    m_list->addItem(kOther, QString());
    m_list->setMaxVisibleItems(24);
    m_list->setPlaceholderText(QStringLiteral("（请选择）"));
    layout->addWidget(m_list);
    m_other->setPlaceholderText(QStringLiteral("例如 EPSG:4547，或 WKT、PROJ 字符串"));
    m_other->setTabChangesFocus(true);
    layout->addWidget(m_other);
    m_warning->setObjectName(QStringLiteral("CrsWarning"));
    m_warning->setWordWrap(true);
    m_warning->setStyleSheet(QStringLiteral("color: #a05000"));
    layout->addWidget(m_warning);
    m_problem->setObjectName(QStringLiteral("CrsProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #c00000"));
    layout->addWidget(m_problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CrsChooser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CrsChooser::reject);
    // The start index is chosen only after the list has been filled, because startIndex searches
    // it.
    const int start = startIndex(current);
    m_list->setCurrentIndex(start);
    // When the start is the other entry, the current text fills the text box.
    if (start == m_list->count() - 1)
        m_other->setPlainText(current.trimmed());
    // These are connected after the starting index has been set, and showChoice is then called
    // once by hand.
    connect(m_list, &QComboBox::currentIndexChanged, this, &CrsChooser::showChoice);
    connect(m_other, &QPlainTextEdit::textChanged, this, &CrsChooser::showChoice);
    showChoice();
    resize(640, 280);
}

// The last system, unless the eastings' zone number names another; else none, since
// a zone taken at random puts the survey hundreds of kilometres away.
int CrsChooser::startIndex(const QString& current) const {
    // Without a geo layer nothing is preselected.
    const GeoLayer* geo = geoLayer();
    if (geo == nullptr)
        return -1;
    const QString text = current.trimmed();
    std::optional<Crs> crs;
    if (!text.isEmpty())
        if (Result<Crs> read = geo->crsFromUserText(text.toStdString()))
            crs = read.value();
    // When the current system is missing, unreadable or in the wrong zone for the eastings, a
    // likely code is taken from the geo layer, but only if that code is in the list.
    if (!crs || geo->zoneWarning(*crs, m_eastings)) {
        const std::string like = crs ? crs->code() : std::string();
        if (std::optional<std::string> code = geo->likelyCrsCode(m_eastings, like))
            if (const int likely = indexOfCode(*m_list, QString::fromStdString(*code)); likely >= 0)
                return likely;
    }
    // Otherwise a listed current code is selected, and an unlisted one goes to the other entry.
    if (text.isEmpty())
        return -1;
    const int listed = indexOfCode(*m_list, text);
    return listed >= 0 ? listed : m_list->count() - 1;
}

void CrsChooser::showChoice() {
    const int index = m_list->currentIndex();
    // The text box is editable only for the other entry, and OK needs some selection.
    m_other->setEnabled(index == m_list->count() - 1);
    m_ok->setEnabled(index >= 0);
    m_problem->clear();
    m_warning->clear();
    const GeoLayer* geo = geoLayer();
    // Without eastings no zone check is made.
    if (geo == nullptr || index < 0 || m_eastings.empty())
        return;
    Result<Crs> crs = geo->crsFromUserText(chosenText().toStdString());
    if (!crs)
        return;
    if (std::optional<std::string> warning = geo->zoneWarning(crs.value(), m_eastings))
        m_warning->setText(QString::fromStdString(*warning));
}

QString CrsChooser::chosenText() const {
    if (m_list->currentIndex() < 0)
        return {};
    const QString code = m_list->currentData().toString();
    // Empty data means the other entry, whose trimmed text is used instead.
    return code.isEmpty() ? m_other->toPlainText().trimmed() : code;
}

void CrsChooser::accept() {
    QString problem;
    // geoLayer fills problem when it returns null; that text is shown and the dialog stays open.
    const GeoLayer* geo = geoLayer(&problem);
    if (geo == nullptr) {
        m_problem->setText(problem);
        return;
    }
    Result<Crs> crs = geo->crsFromUserText(chosenText().toStdString());
    if (!crs) {
        m_problem->setText(QString::fromStdString(crs.error().message));
        return;
    }
    // The parsed system is stored only after it has parsed, and before the dialog closes.
    m_chosen = std::move(crs.value());
    QDialog::accept();
}

std::optional<Crs> askCrs(QWidget* parent, const QString& current,
                          const std::vector<double>& eastings) {
    // Without a geo layer no dialog is opened.
    if (geoLayerOrSay(parent) == nullptr)
        return std::nullopt;
    CrsChooser chooser(current, eastings, parent);
    if (chooser.exec() != QDialog::Accepted)
        return std::nullopt;
    return chooser.chosenCrs();
}

QString degreesMinutesSeconds(double degrees, bool latitude) {
    const QChar hemisphere = latitude ? (degrees < 0 ? QLatin1Char('S') : QLatin1Char('N'))
                                      : (degrees < 0 ? QLatin1Char('W') : QLatin1Char('E'));
    // Rounded to a hundredth of a second first, so 59.995" never shows as 60.00".
    const long long hundredths = std::llround(std::fabs(degrees) * 360000.0);
    // The unit is hundredths of a second: 360000 per degree and 6000 per minute. For example, 30.5
    // degrees gives 10980000, which is 30°30′00.00″.
    const long long d = hundredths / 360000;
    const long long m = hundredths / 6000 % 60;
    const double s = static_cast<double>(hundredths % 6000) / 100.0;
    // Minutes are padded to two digits and seconds to a width of five with two decimals, so 5.25
    // shows as 05.25.
    return QStringLiteral("%1°%2′%3″%4")
        .arg(d)
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 5, 'f', 2, QLatin1Char('0'))
        .arg(hemisphere);
}

}  // namespace corvane
