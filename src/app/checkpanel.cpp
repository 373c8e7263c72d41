/*
 * Shows the table's check results in a tree and keeps each result tied to the point it concerns.
 * Both refresh and autoSelectAndCheck run checkTable through checkAside on a worker;
 * autoSelectAndCheck first makes the automatic line selection as one undoable step. The entries
 * then go to show, which stores each entry's RowKey in m_points and fills at most 5000 items. As a
 * TableListener, the panel renumbers the row column after every change and marks the summary stale
 * once. resetDone compares the table's import number with the checked one and hides or restores
 * the list, swapping the two summaries.
 */
#include "checkpanel.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "autoselection.h"
#include "codepage.h"
#include "columns.h"
#include "longoperation.h"
#include "pointtable.h"

namespace corvane {
namespace {

QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

// Column indices of the tree items, in the same order as the header labels set in the constructor.
enum ItemColumn { ItemSeverity, ItemRow, ItemColumnName, ItemMessage, ItemFix };

}  // namespace

CheckPanel::CheckPanel(PointTable& table, QWidget* parent) : QWidget(parent), m_table(table) {
    // Registered for the panel's whole life and removed in the destructor, so the table must
    // outlive the panel.
    m_table.addListener(this);
    auto* check = new QPushButton(QStringLiteral("检查(&K)"), this);
    auto* select = new QPushButton(QStringLiteral("自动选择电力线并检查"), this);
    m_limit = new QCheckBox(QStringLiteral("最大距离"), this);
    m_maxDistance = new QDoubleSpinBox(this);
    // The lower bound keeps any maximum distance passed to the selection above zero.
    m_maxDistance->setRange(0.001, 100000.0);
    m_maxDistance->setDecimals(3);
    m_maxDistance->setValue(50.0);
    m_maxDistance->setSuffix(QStringLiteral(" m"));
    m_maxDistance->setEnabled(false);
    m_limit->setToolTip(QStringLiteral("离最近线段超过这个距离的点不分配电力线"));
    // The spin box is editable only while the checkbox is ticked, and autoSelectAndCheck reads its
    // value only then.
    connect(m_limit, &QCheckBox::toggled, m_maxDistance, &QWidget::setEnabled);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("CheckSummary"));

    auto* controls = new QHBoxLayout;
    controls->addWidget(check);
    controls->addWidget(select);
    controls->addWidget(m_limit);
    controls->addWidget(m_maxDistance);
    controls->addWidget(m_summary, 1);

    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setHeaderLabels({QStringLiteral("类别"), QStringLiteral("行"), QStringLiteral("列"),
                             QStringLiteral("问题"), QStringLiteral("改正方法")});
    m_list->header()->resizeSection(ItemSeverity, 60);
    m_list->header()->resizeSection(ItemRow, 60);
    m_list->header()->resizeSection(ItemColumnName, 90);
    m_list->header()->resizeSection(ItemMessage, 520);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(controls);
    layout->addWidget(m_list);

    connect(check, &QPushButton::clicked, this, &CheckPanel::refresh);
    connect(select, &QPushButton::clicked, this, &CheckPanel::autoSelectAndCheck);
    connect(m_list, &QTreeWidget::itemActivated, this, &CheckPanel::onItemActivated);
}

CheckPanel::~CheckPanel() {
    m_table.removeListener(this);
}

const std::vector<CheckEntry>& CheckPanel::entries() const {
    // While parked, callers get this shared empty vector; m_entries stays intact so an undo back
    // to the checked table can show it again.
    static const std::vector<CheckEntry> none;
    return m_parked ? none : m_entries;
}

int CheckPanel::errorCount() const {
    return countSeverity(entries(), CheckEntry::Severity::Error);
}

namespace {

// Both refresh and autoSelectAndCheck check with this cp936 test for characters the code page
// cannot encode.
CheckOptions codePageCheck() {
    CheckOptions options;
    options.firstUnencodable = cp936::firstUnencodable;
    return options;
}

}  // namespace

// The check only reads the table, so it runs beside the window, which keeps painting
// and holds back input (and with it every edit) until the entries are in.
std::vector<CheckEntry> CheckPanel::checkAside(
    const std::function<void(std::vector<CheckEntry>&)>& more) {
    return runLongOperation(this, QStringLiteral("正在检查数据……"), [&] {
        std::vector<CheckEntry> entries = checkTable(m_table, codePageCheck());
        if (more)
            more(entries);
        return entries;
    });
}

void CheckPanel::refresh() {
    // The rings of the points a line selection could not place stay: they go by
    // themselves as the points get their segments.
    show(checkAside());
}

void CheckPanel::autoSelectAndCheck() {
    AutoSelectionOptions options;
    // Unticked, options.maxDistance keeps its default from AutoSelectionOptions.
    if (m_limit->isChecked())
        options.maxDistance = m_maxDistance->value();
    AutoSelectionResult result;
    {
        // An edit of the table, made here on the window's thread.
        WaitCursor wait;
        // The command lives only inside this block, so the selection is closed as one step before
        // the check reads the table.
        PointTable::Command command(m_table, "自动选择电力线");
        result = autoSelectLines(m_table, options);
    }
    // The selection's entries are appended after the check's on the same worker run, so they share
    // one list and one summary.
    show(checkAside(
        [&](std::vector<CheckEntry>& entries) { addSelectionEntries(m_table, result, entries); }));
    // Sent even when no row was left unassigned, with an empty vector.
    emit unassignedRowsChanged(result.unassignedRows);
    QString message = QStringLiteral("自动选择电力线：%1 个点已指定电力线，%2 个点未能指定")
                          .arg(result.assigned)
                          .arg(static_cast<qsizetype>(result.unassignedRows.size()));
    if (!result.unassignedRows.empty())
        message += QStringLiteral("，已在平面图中用红圈标出");
    emit statusMessage(message);
}

void CheckPanel::show(std::vector<CheckEntry> entries) {
    // Resetting the flags makes the fresh check the current list: not stale, not parked, and tied
    // to the import number read just below.
    m_entries = std::move(entries);
    m_checked = true;
    m_stale = false;
    m_parked = false;
    m_parkedSummary.clear();
    m_checkedTable = m_table.importNumber();
    m_points.clear();
    m_points.reserve(m_entries.size());
    // Entries without a row still get a key, so m_points stays index-parallel to m_entries;
    // renumber and onItemActivated skip such keys.
    for (const CheckEntry& e : m_entries)
        m_points.push_back(m_table.keyOf(e.row));
    m_list->clear();
    // A very long list is cut: the first entries say enough, the count says the rest.
    constexpr size_t kShown = 5000;
    QList<QTreeWidgetItem*> items;
    const QIcon error = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // Only the first kShown entries become items, so the tree can hold fewer items than m_entries.
    // For example, 7200 entries give 5000 items, and the summary adds the cut note.
    for (size_t i = 0; i < m_entries.size() && i < kShown; ++i) {
        const CheckEntry& e = m_entries[i];
        auto* item = new QTreeWidgetItem;
        const bool isError = e.severity == CheckEntry::Severity::Error;
        item->setIcon(ItemSeverity, isError ? error : warning);
        item->setText(ItemSeverity, isError ? QStringLiteral("错误") : QStringLiteral("警告"));
        item->setText(
            ItemColumnName,
            e.column >= 0 && e.column < kColumnCount
                ? QString::fromUtf8(kColumns[e.column].header.data(),
                                    static_cast<qsizetype>(kColumns[e.column].header.size()))
                : QString());
        item->setText(ItemMessage, toQString(e.message));
        item->setToolTip(ItemMessage, toQString(e.message));
        item->setText(ItemFix, toQString(e.fix));
        // The row column is left empty here; renumber fills it from each point's current position.
        items.push_back(item);
    }
    m_list->addTopLevelItems(items);
    // The problem in full, before the fix that follows it.
    m_list->resizeColumnToContents(ItemMessage);
    renumber();
    // entries() is m_entries here because m_parked was just cleared; both counts cover the full
    // vector, not only the items listed.
    const int errors = errorCount();
    const int warnings = countSeverity(m_entries, CheckEntry::Severity::Warning);
    QString text = m_entries.empty()
                       ? QStringLiteral("没有发现问题。")
                       : QStringLiteral("%1 个错误，%2 个警告").arg(errors).arg(warnings);
    if (m_entries.size() > kShown)
        text += QStringLiteral("（只列出前 %1 条）").arg(kShown);
    m_summaryText = text;
    m_summary->setText(text);
}

void CheckPanel::resetDone() {
    // Parked exactly when a check was shown and the table now carries another import number.
    const bool parked = m_checked && m_table.importNumber() != m_checkedTable;
    if (parked != m_parked) {
        // Hidden rather than dropped: the undo that brings the table back shows them again.
        m_parked = parked;
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            m_list->topLevelItem(i)->setHidden(parked);
        // On parking, the checked summary moves into m_parkedSummary and the shown text becomes
        // what m_parkedSummary held, which is empty after show; unparking swaps them back.
        std::swap(m_parkedSummary, m_summaryText);
        m_summary->setText(m_summaryText);
    }
    // Runs even when the parked state did not change; on returning to the checked table it adds
    // the stale note unless it is already there.
    tableChanged();
}

void CheckPanel::tableChanged() {
    renumber();
    // The stale note is appended once per check; renumber still runs while parked, though the
    // items are hidden.
    if (!m_checked || m_stale || m_parked)
        return;
    m_stale = true;
    m_summaryText += QStringLiteral("（表已改动，请重新检查）");
    m_summary->setText(m_summaryText);
}

void CheckPanel::renumber() {
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QString text;
        // Rows are shown one-based. A point missing from the shown rows reads as not shown when
        // the full table still has it, and as deleted otherwise.
        if (m_entries[static_cast<size_t>(i)].row >= 0) {
            const RowKey point = m_points[static_cast<size_t>(i)];
            const int row = m_table.rowOf(point);
            if (row >= 0)
                text = QString::number(row + 1);
            else
                text = m_table.fullRowOf(point) >= 0 ? QStringLiteral("未显示")
                                                     : QStringLiteral("已删除");
        }
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        // Text is set only when it differs, so unchanged items are left untouched on every table
        // change.
        if (item->text(ItemRow) != text)
            item->setText(ItemRow, text);
    }
}

void CheckPanel::onItemActivated(QTreeWidgetItem* item) {
    // An item not in the tree gives index -1, which as size_t is the largest value and fails the
    // bound check below.
    const size_t i = static_cast<size_t>(m_list->indexOfTopLevelItem(item));
    if (i >= m_entries.size() || m_entries[i].row < 0)
        return;
    // A double-click goes to where the point is now, not to the row the check recorded.
    const int row = m_table.rowOf(m_points[i]);
    if (row >= 0)
        emit rowActivated(row);
    else if (m_table.fullRowOf(m_points[i]) >= 0)
        emit statusMessage(
            QStringLiteral("这一条所指的点在当前显示方式下未显示，请先“显示所有点”。"));
    else
        emit statusMessage(QStringLiteral("这一条所指的点已不在表中；请重新检查。"));
}

}  // namespace corvane
