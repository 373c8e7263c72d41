/*
 * Builds a grid with a header row and one row per default stake rule: an editable prefix, the
 * fixed point type and a live count. Every prefix field's textChanged reruns updateCounts.
 * updateCounts takes the typed rules from rules() and counts them against the table. m_prefixes
 * and m_counts are filled in the order of m_rules, so all three share one index per rule.
 */
#include "pointtypebynamedlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dialogbuttons.h"

namespace corvane {

CPointTypeByNameDlg::CPointTypeByNameDlg(const PointTable& table, QWidget* parent)
    : QDialog(parent), m_table(table), m_rules(defaultStakePrefixes()) {
    setWindowTitle(QStringLiteral("按点名设置点类型"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("点名开头"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("点类型"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("点数"), this), 0, 2);
    for (size_t i = 0; i < m_rules.size(); ++i) {
        // Grid row 0 holds the column headers, so rule i goes on grid row i + 1.
        const int row = static_cast<int>(i) + 1;
        auto* prefix = new QLineEdit(m_rules[i].prefix, this);
        connect(prefix, &QLineEdit::textChanged, this, &CPointTypeByNameDlg::updateCounts);
        const std::string_view type = m_rules[i].type;
        grid->addWidget(prefix, row, 0);
        grid->addWidget(
            new QLabel(QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size())), this),
            row, 1);
        auto* count = new QLabel(this);
        grid->addWidget(count, row, 2);
        m_prefixes.push_back(prefix);
        m_counts.push_back(count);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(okCancelRow(this));
    // textChanged fires only on later edits, so the counts are filled once here for the prefixes
    // the fields start with.
    updateCounts();
}

std::vector<NamePrefixType> CPointTypeByNameDlg::rules() const {
    // Only the prefixes are replaced, by the trimmed field text. Spaces typed around a prefix do
    // not change the matching, and a field left blank takes no rows.
    std::vector<NamePrefixType> typed = m_rules;
    for (size_t i = 0; i < typed.size(); ++i)
        typed[i].prefix = m_prefixes[i]->text().trimmed();
    return typed;
}

void CPointTypeByNameDlg::updateCounts() {
    const std::vector<NamePrefixType> typed = rules();
    const std::vector<int> counts = rowsTakenByRules(m_table, typed);
    for (size_t i = 0; i < counts.size(); ++i)
        m_counts[i]->setText(QStringLiteral("%1 个点").arg(counts[i]));
}

}  // namespace corvane
