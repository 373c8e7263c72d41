/*
 * Lists the table's J stakes for a power line so that the user can reorder them, delete them, set
 * a start mileage and edit mileages, and on OK writes the chain back to the table. gatherPoints
 * fills the rows, and recomputeMileages then recomputes the whole mileage column from the names in
 * list order and the start mileage, overwriting hand edits. m_bFilling is set around every change
 * the code makes itself, so onItemChanged reacts only to the user's edits. Each mileage cell keeps
 * its last accepted text under Qt::UserRole, so an edit with a comma or a line break can be put
 * back. The mark follows the row the user picked, and the move buttons work on it.
 */
#include "linepointselectdlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "appicons.h"
#include "cellnumber.h"
#include "linepointselection.h"
#include "longoperation.h"
#include "looks.h"
#include "messagebox.h"
#include "numbertext.h"
#include "pointtable.h"
#include "vocabularies.h"

namespace corvane {
namespace {

enum ListColumn { kNameColumn = 0, kMileageColumn = 1, kRemarkColumn = 2 };

QString toQString(std::string_view text) {
    // Passing the size means a string_view that does not end in NUL converts correctly.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Mileage text with any of these characters is put back by onItemChanged.
bool holdsSeparator(const QString& text) {
    return text.contains(u',') || text.contains(u'\n') || text.contains(u'\r');
}

// The list of stakes keeps the row the user picked as the dialog's mark; the row Qt
// makes current when the list gets the focus is not picked.
class StakeList : public QTableWidget {
public:
    StakeList(SelectionMark& mark, QWidget* parent) : QTableWidget(0, 3, parent), m_mark(mark) {
        // Tab leaves the list for the fields beside it; the arrow keys move in it.
        setTabKeyNavigation(false);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // The base handler runs first, so Qt has already moved the current row and the selection
        // when the mark reads the click's position.
        QTableWidget::mousePressEvent(event);
        m_mark.mousePressed(*this, event->position().toPoint());
    }
    void keyPressEvent(QKeyEvent* event) override {
        // The current index before the key lets the mark tell whether the key moved it.
        const QModelIndex before = currentIndex();
        QTableWidget::keyPressEvent(event);
        m_mark.keyPressed(*this, before);
    }

private:
    SelectionMark& m_mark;
};

}  // namespace

CLinePointSelectDlg::CLinePointSelectDlg(PointTable& table, QWidget* parent)
    : QDialog(parent), m_table(table) {
    setWindowTitle(QStringLiteral("电力线点选择"));

    m_list = new StakeList(m_mark, this);
    m_list->setHorizontalHeaderLabels(
        {QStringLiteral("点名"), QStringLiteral("里程"), QStringLiteral("备注")});
    for (int c = 0; c < 3; ++c)
        m_list->setColumnWidth(c, 100);
    m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(22);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only the mileage column can be edited in practice, because gatherPoints takes ItemIsEditable
    // off the name and remark items.
    m_list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_list->setIconSize(QSize(16, 16));
    m_list->setMinimumSize(330, 300);
    connect(m_list, &QTableWidget::itemChanged, this, &CLinePointSelectDlg::onItemChanged);

    // Each access key is unique in the dialog: 下移 has D, so deleting takes R.
    auto* deleteButton = new QPushButton(QStringLiteral("删除点(&R)"), this);
    auto* startLabel = new QLabel(QStringLiteral("起始里程(&S)"), this);
    m_startEdit = new QLineEdit(QStringLiteral("0"), this);
    startLabel->setBuddy(m_startEdit);
    auto* upButton = new QPushButton(QStringLiteral("上移(&U)"), this);
    auto* downButton = new QPushButton(QStringLiteral("下移(&D)"), this);
    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    ok->setDefault(true);
    m_problem = new QLabel(this);
    m_problem->setWordWrap(true);
    // Red, but never so dark that it cannot be read on a dark look.
    QPalette warning = m_problem->palette();
    // readableOn adjusts the red against the palette's window colour.
    warning.setColor(QPalette::WindowText,
                     readableOn(QColor(0xc0, 0x00, 0x00), warning.color(QPalette::Window)));
    m_problem->setPalette(warning);
    m_problem->hide();

    connect(deleteButton, &QPushButton::clicked, this, &CLinePointSelectDlg::OnDeletePoints);
    connect(upButton, &QPushButton::clicked, this, &CLinePointSelectDlg::OnMoveUp);
    connect(downButton, &QPushButton::clicked, this, &CLinePointSelectDlg::OnMoveDown);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_startEdit, &QLineEdit::textChanged, this, &CLinePointSelectDlg::onStartMileageEdited);

    auto* side = new QVBoxLayout;
    side->addWidget(deleteButton);
    side->addSpacing(12);
    side->addWidget(startLabel);
    side->addWidget(m_startEdit);
    side->addWidget(m_problem);
    side->addSpacing(12);
    side->addWidget(upButton);
    side->addWidget(downButton);
    side->addStretch();
    side->addWidget(ok);
    side->addWidget(cancel);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(side);

    // Filled last, because recomputeMileages reads the list, which must exist by then.
    gatherPoints();
}

std::vector<std::string> CLinePointSelectDlg::names() const {
    std::vector<std::string> out;
    out.reserve(m_list->rowCount());
    for (int r = 0; r < m_list->rowCount(); ++r)
        out.push_back(m_list->item(r, kNameColumn)->text().toStdString());
    return out;
}

QStringList CLinePointSelectDlg::mileageTexts() const {
    QStringList out;
    for (int r = 0; r < m_list->rowCount(); ++r)
        out.append(m_list->item(r, kMileageColumn)->text());
    return out;
}

void CLinePointSelectDlg::gatherPoints() {
    // The itemChanged signals raised while the items are created are ignored; the flag is cleared
    // before recomputeMileages, which sets it again itself.
    m_bFilling = true;
    m_list->setRowCount(0);
    const QIcon icon = appIcon(QStringLiteral("jstake"));
    std::vector<std::string> stakes = gatherJStakes(m_table);
    m_list->setRowCount(static_cast<int>(stakes.size()));
    for (int r = 0; r < m_list->rowCount(); ++r) {
        auto* name = new QTableWidgetItem(icon, toQString(stakes[r]));
        auto* mileage = new QTableWidgetItem;
        auto* remark = new QTableWidgetItem(toQString(kJStake));
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        remark->setFlags(remark->flags() & ~Qt::ItemIsEditable);
        for (QTableWidgetItem* item : {name, mileage, remark})
            item->setTextAlignment(Qt::AlignCenter);
        m_list->setItem(r, kNameColumn, name);
        m_list->setItem(r, kMileageColumn, mileage);
        m_list->setItem(r, kRemarkColumn, remark);
    }
    m_bFilling = false;
    recomputeMileages();
}

void CLinePointSelectDlg::recomputeMileages() {
    // The mileages are read by row index, one for each name in list order.
    std::vector<double> mileages = lineMileages(m_table, names(), m_dStartMileage);
    m_bFilling = true;
    for (int r = 0; r < m_list->rowCount(); ++r) {
        QString text = QString::fromStdString(formatFixed(mileages[r], 3));
        QTableWidgetItem* item = m_list->item(r, kMileageColumn);
        item->setText(text);
        // The UserRole copy is the text onItemChanged falls back to.
        item->setData(Qt::UserRole, text);
    }
    m_bFilling = false;
}

void CLinePointSelectDlg::onStartMileageEdited(const QString& text) {
    std::optional<double> value = parseFieldNumber(text);
    // An unreadable text keeps the last valid start mileage, but the column is still recomputed,
    // so hand-edited mileages are overwritten at every keystroke here.
    if (value) {
        m_dStartMileage = *value;
        m_problem->hide();
    } else {
        // Said beside the field rather than in a box at every keystroke; the previous
        // start mileage stays in force meanwhile.
        showProblem(numberPrompt());
    }
    recomputeMileages();
}

void CLinePointSelectDlg::onItemChanged(QTableWidgetItem* item) {
    if (m_bFilling || item->column() != kMileageColumn)
        return;
    if (holdsSeparator(item->text())) {
        // The flag silences the itemChanged that setText raises while the previous text is put
        // back.
        m_bFilling = true;
        item->setText(item->data(Qt::UserRole).toString());
        m_bFilling = false;
        showProblem(QStringLiteral("里程中不能含有逗号或换行。"));
        return;
    }
    // The accepted text becomes the new fallback until the next recompute replaces it.
    item->setData(Qt::UserRole, item->text());
}

void CLinePointSelectDlg::showProblem(const QString& text) {
    m_problem->setText(text);
    m_problem->show();
}

void CLinePointSelectDlg::swapWithRow(int row, int other) {
    m_bFilling = true;
    // Only name and mileage move; every remark holds the same kJStake text, so leaving it in place
    // changes nothing. The moved mileages are recomputed anyway.
    for (int c : {kNameColumn, kMileageColumn}) {
        QTableWidgetItem* a = m_list->takeItem(row, c);
        QTableWidgetItem* b = m_list->takeItem(other, c);
        m_list->setItem(row, c, b);
        m_list->setItem(other, c, a);
    }
    m_bFilling = false;
    QItemSelectionModel* selection = m_list->selectionModel();
    // The old row is deselected and the other one made current and selected, so the selection and
    // the mark both follow the moved stake.
    selection->select(m_list->model()->index(row, 0),
                      QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    selection->setCurrentIndex(m_list->model()->index(other, 0),
                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_mark.set(m_list->model()->index(other, 0));
    recomputeMileages();
}

void CLinePointSelectDlg::OnMoveUp() {
    const int mark = m_mark.row();
    // The row is negative when none was picked; the top row cannot move up.
    if (mark <= 0)
        return;
    swapWithRow(mark, mark - 1);
}

void CLinePointSelectDlg::OnMoveDown() {
    const int mark = m_mark.row();
    if (mark < 0 || mark >= m_list->rowCount() - 1)
        return;
    swapWithRow(mark, mark + 1);
}

void CLinePointSelectDlg::OnDeletePoints() {
    QModelIndexList rows = m_list->selectionModel()->selectedRows();
    if (!rows.isEmpty() && askYesNo(this, QStringLiteral("确实要删除当前选择的列表项吗？"))) {
        std::vector<int> doomed;
        for (const QModelIndex& index : rows)
            doomed.push_back(index.row());
        // Removing from the highest row down keeps the lower indices valid: for rows 1 and 3, row
        // 3 goes first, then row 1.
        std::sort(doomed.begin(), doomed.end());
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
            m_list->removeRow(*it);
    }
    // This runs even when nothing was selected or the question was answered no.
    recomputeMileages();
}

void CLinePointSelectDlg::accept() {
    // Nothing is written unless the start mileage is a number.
    if (!parseFieldNumber(m_startEdit->text())) {
        showWarning(this, numberPrompt());
        m_startEdit->setFocus();
        m_startEdit->selectAll();
        return;
    }
    // A mileage that is no finite number (coordinates or start mileage too large) would
    // be written as no number at all: the table stays as it is.
    const std::vector<std::string> chainNames = names();
    // The check uses mileages computed afresh from the numbers, while the chain below writes the
    // column's texts, hand edits included.
    if (std::optional<NonFiniteCell> cell = nonFiniteMileage(
            m_table, chainNames, lineMileages(m_table, chainNames, m_dStartMileage))) {
        showError(this, QString::fromStdString(nonFiniteMessage(*cell)),
                  QStringLiteral("表格没有改动。"));
        return;
    }
    std::vector<std::pair<std::string, std::string>> chain;
    // Each name is paired with the mileage text exactly as the list shows it.
    const QStringList mileages = mileageTexts();
    for (int r = 0; r < m_list->rowCount(); ++r)
        chain.emplace_back(m_list->item(r, kNameColumn)->text().toStdString(),
                           mileages.at(r).toStdString());
    {
        // The wait cursor lasts only while the table is written.
        WaitCursor wait;
        applyLinePointSelection(m_table, chain);
    }
    QDialog::accept();
}

}  // namespace corvane
