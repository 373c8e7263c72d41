/*
 * Drives the main window CMainFrame through its actions, keys, mouse clicks, drops, fake file
 * dialogs and answered message boxes, and checks the table, caption, menus, settings and written
 * files that result. init gives each slot a fresh settings file, a new frame on those settings and
 * empty fake dialogs. cleanup marks the table saved and destroys the frame before the settings it
 * refers to. Helper members write and import a three-row survey, give the table focus, click rows
 * and type into a cell, so each slot starts from a known state. Data-driven slots pair a _data
 * function that adds rows with a slot that fetches them.
 */
#include "mainframe.h"

#include <QAbstractItemView>
#include <QActionGroup>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>

#include "checkpanel.h"
#include "columns.h"
#include "commandids.h"
#include "corvanedoc.h"
#include "corvaneview.h"
#include "exportformat.h"
#include "geodocument.h"
#include "linepointselectdlg.h"
#include "listctrlex.h"
#include "pathtext.h"
#include "pointtable.h"
#include "qtsupport.h"
#include "rowbuilder.h"
#include "settings.h"
#include "vocabularies.h"

namespace corvane {
namespace {

using test::rowOf;

// Builds the QString from the view's data and size, so the text need not end in a NUL.
QString text(const PointTable& table, int row, int column) {
    std::string_view t = table.text(row, column);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

// The items of a menu as texts, "-" for a separator, submenus as "title>".
QStringList itemsOf(const QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) {
        // Hidden actions are skipped so the list matches what the user sees.
        if (!a->isVisible())
            continue;
        if (a->isSeparator())
            out.append(QStringLiteral("-"));
        else if (a->menu())
            out.append(a->text() + u'>');
        else
            out.append(a->text());
    }
    return out;
}

QMenu* menuTitled(QMenuBar* bar, const QString& title) {
    // Matches the whole title, the & marker included, and returns the first match or nullptr.
    for (QAction* a : bar->actions())
        if (a->text() == title)
            return a->menu();
    return nullptr;
}

QMenu* submenuTitled(QMenu* menu, const QString& title) {
    // Only actions that carry a submenu are considered, so a plain command with the same text is
    // never returned.
    for (QAction* a : menu->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

// The menus of the menu bar and their submenus, each with the path of titles to it.
void collectMenus(QMenu* menu, const QString& path, QList<std::pair<QString, QMenu*>>& out) {
    out.append({path, menu});
    // The recursion reaches every depth and extends the path with '>' and each title, such as
    // "视图(&V)>应用程序外观(&A)".
    for (QAction* a : menu->actions())
        if (a->menu())
            collectMenus(a->menu(), path + u'>' + a->text(), out);
}

QStringList dialogNames(const QTableWidget* list) {
    QStringList out;
    // Reads column 0 of each row; each row is expected to have an item there.
    for (int r = 0; r < list->rowCount(); ++r)
        out.append(list->item(r, 0)->text());
    return out;
}

}  // namespace

// Each private slot is one test, with init before it and cleanup after it. Slots ending in _data
// supply rows for the slot of the same name.
class MainFrameTest : public QObject {
    Q_OBJECT

private:
    // One directory for the whole test object, so files written by one slot or data row are still
    // there in the next. Several slots remove a file before they use it.
    QTemporaryDir m_dir;
    // Declared before m_frame so it is destroyed after the frame, which is built on a reference to
    // it.
    std::unique_ptr<CorvaneSettings> m_settings;
    std::unique_ptr<CMainFrame> m_frame;
    // Queued answers for the file dialogs, with a record of the filters offered and the filter
    // first selected. Tests read that record to see whether a dialog was shown.
    test::FakeFileDialogs m_dialogs;

    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    PointTable& table() { return m_frame->table(); }

    // A point file of three rows: J1, P1 on segment J1-J2, J2.
    QString writeSurvey(const char* name) {
        // The survey goes through exportTable, so each import also goes through the real EPT
        // writer. qFatal stops the whole run, because QVERIFY cannot be used in a function that
        // returns a value.
        PointTable source;
        source.replaceAll(
            {rowOf({.name = "J1",
                    .north = "0",
                    .east = "0",
                    .start = "J1",
                    .end = "J2",
                    .type = kJStake}),
             rowOf({.name = "P1", .north = "5", .east = "1", .start = "J1", .end = "J2"}),
             rowOf({.name = "J2",
                    .north = "10",
                    .east = "0",
                    .start = "J2",
                    .end = "J2",
                    .type = kJStake})},
            {"header line"});
        const QString file = path(name);
        // The "header line" given to replaceAll is written before the rows; an export test expects
        // that line first.
        Status written = exportTable(source, ExportType::Ept, localPath(file));
        if (!written)
            qFatal("cannot write the survey");
        return file;
    }

    void importSurvey() {
        // Every slot built on this helper expects exactly three rows.
        QVERIFY(m_frame->document()->importFile(writeSurvey("survey.ept"), PointFileFormat::Ept));
        QCOMPARE(table().rowCount(), 3);
    }

    void trigger(int id) {
        // QVERIFY2 puts the command id into the message if the frame has no action for it.
        QAction* action = m_frame->commandAction(id);
        QVERIFY2(action, qPrintable(QString::number(id)));
        action->trigger();
    }

    // A freshly imported survey with the focus in the table, given other than by a
    // click: Qt has made a row current, but the user has marked none.
    void importAndFocusTheTable() {
        importSurvey();
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        CListCtrlEx* list = m_frame->view()->list();
        // Focus is removed and given back with ActiveWindowFocusReason instead of a click. The
        // checks that follow show Qt made a row current while selectionMark stayed -1, the state
        // the row-command tests treat as no mark.
        list->clearFocus();
        list->setFocus(Qt::ActiveWindowFocusReason);
        QVERIFY(list->hasFocus());
        QVERIFY(list->currentIndex().isValid());
        QCOMPARE(m_frame->view()->selectionMark(), -1);
    }

    void clickRow(int row) {
        // The click lands at the centre of the row's name cell, which sets the view's selection
        // mark to that row.
        CListCtrlEx* list = m_frame->view()->list();
        const QModelIndex index = list->model()->index(row, ColName);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }

    QStringList names() {
        QStringList out;
        for (int r = 0; r < table().rowCount(); ++r)
            out.append(text(table(), r, ColName));
        return out;
    }

    // Opens the editor of row 1's remark and types into it; nothing is stored yet.
    QLineEdit* typeIntoACell(const QString& typed) {
        // Returns nullptr if the window cannot be activated, no QLineEdit editor opens, or the
        // table is already modified. Callers QVERIFY the result, so a typed text that was stored
        // at once fails the test.
        m_frame->activateWindow();
        if (!QTest::qWaitForWindowActive(m_frame.get()))
            return nullptr;
        CListCtrlEx* list = m_frame->view()->list();
        const QModelIndex index = list->model()->index(1, ColRemark);
        // Scrolled first so the click point lies inside the viewport. The single click marks the
        // row and the double click opens the editor.
        list->scrollTo(index);
        const QPoint at = list->visualRect(index).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        auto* edit = qobject_cast<QLineEdit*>(list->openEditor());
        if (!edit)
            return nullptr;
        QTest::keyClicks(edit, typed);
        return table().isModified() ? nullptr : edit;
    }

    QAction* recentAction(const QString& file) {
        // A recent-file entry is recognised by its data holding the absolute path, and only
        // visible entries count.
        for (QAction* a : m_frame->fileMenu()->actions())
            if (a->isVisible() && a->data().toString() == QFileInfo(file).absoluteFilePath())
                return a;
        return nullptr;
    }

    void drop(const QString& file) {
        // The enter event goes before the drop, as in a real drag, and both are sent synchronously
        // with CopyAction.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(m_frame.get(), &enter);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_frame.get(), &event);
    }

    QByteArray readFile(const QString& file) {
        QFile f(file);
        // An unreadable file gives an empty array, so content checks fail instead of stopping the
        // test.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }

private slots:
    void init() {
        // Removing the ini file makes each slot start like a first run;
        // looksArePersistedWithARadioMark relies on that.
        QFile::remove(path("settings.ini"));
        m_settings = std::make_unique<CorvaneSettings>(path("settings.ini"));
        m_frame = std::make_unique<CMainFrame>(*m_settings);
        // A new FakeFileDialogs drops the answers and records of the previous slot before it is
        // handed to the new frame.
        m_dialogs = test::FakeFileDialogs();
        m_frame->setFileDialogs(m_dialogs);
        m_frame->show();
    }

    void cleanup() {
        // The table is marked saved so that no unsaved changes remain when the frame is torn down.
        // The frame goes before the settings it refers to.
        table().markSaved();
        m_frame.reset();
        m_settings.reset();
    }

    void menusHoldTheCommandsInOrder_data() {
        // Each row gives a top-level title and the visible items expected, with "-" for a
        // separator and a trailing '>' for a submenu.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("file") << QStringLiteral("文件(&F)")
                              << QStringList{QStringLiteral("导入原始数据(&O)..."),
                                             QStringLiteral("导出计算数据(&S)"),
                                             QStringLiteral("-"),
                                             QStringLiteral("文件合并(&M)..."),
                                             QStringLiteral("-"),
                                             QStringLiteral("退出(&X)")};
        QTest::newRow("edit") << QStringLiteral("编辑(&E)")
                              << QStringList{QStringLiteral("撤销(&U)"),
                                             QStringLiteral("重做(&R)"),
                                             QStringLiteral("-"),
                                             QStringLiteral("复制(&C)"),
                                             QStringLiteral("粘贴(&P)"),
                                             QStringLiteral("-"),
                                             QStringLiteral("查找点(&F)..."),
                                             QStringLiteral("查找下一个(&N)")};
        QTest::newRow("list") << QStringLiteral("列表(&L)")
                              << QStringList{QStringLiteral("插入一行(&I)"),
                                             QStringLiteral("删除勾选行(&C)"),
                                             QStringLiteral("-"),
                                             QStringLiteral("上移一行(&U)"),
                                             QStringLiteral("下移一行(&D)"),
                                             QStringLiteral("移到首行(&T)"),
                                             QStringLiteral("移到末行(&E)"),
                                             QStringLiteral("-"),
                                             QStringLiteral("勾选点的电力线为所选点的电力线(&L)"),
                                             QStringLiteral("-"),
                                             QStringLiteral("电力线点选择(&S)..."),
                                             QStringLiteral("-"),
                                             QStringLiteral("电力数据计算(&M)"),
                                             QStringLiteral("自动选择电力线(&A)"),
                                             QStringLiteral("-"),
                                             QStringLiteral("测点投影到电力线(&P)..."),
                                             QStringLiteral("按点名设置点类型(&N)...")};
        QTest::newRow("view") << QStringLiteral("视图(&V)")
                              << QStringList{QStringLiteral("工具栏和停靠窗口(&T)>"),
                                             QStringLiteral("状态栏(&S)"),
                                             QStringLiteral("-"),
                                             QStringLiteral("应用程序外观(&A)>"),
                                             QStringLiteral("-"),
                                             QStringLiteral("全显视图(&F)"),
                                             QStringLiteral("视图分隔比例(&I)..."),
                                             QStringLiteral("-"),
                                             QStringLiteral("显示所有点(&L)"),
                                             QStringLiteral("仅显示J桩(&J)"),
                                             QStringLiteral("仅显示Z桩(&Z)"),
                                             QStringLiteral("-"),
                                             QStringLiteral("按累距排序显示(&D)")};
        QTest::newRow("help") << QStringLiteral("帮助(&H)")
                              << QStringList{QStringLiteral("关于 Corvane(&A)...")};
    }
    void menusHoldTheCommandsInOrder() {
        QFETCH(QString, menu);
        QFETCH(QStringList, items);
        QMenu* m = menuTitled(m_frame->menuBar(), menu);
        QVERIFY(m);
        // Further tools may follow after a separator; the listed commands come first.
        const QStringList shown = itemsOf(m);
        // Only the leading items are compared. Any further item must begin with a separator, so
        // extra tools can only follow the listed commands after one.
        QCOMPARE(shown.mid(0, items.size()), items);
        if (shown.size() > items.size())
            QCOMPARE(shown.at(items.size()), QStringLiteral("-"));
    }

    void menuBarOrderAndSubmenus() {
        // The titles must appear in exactly this order. The submenu checks then read the look
        // submenu, its nested submenu and the toolbar and dock submenu, in item order.
        QStringList titles;
        for (QAction* a : m_frame->menuBar()->actions())
            titles.append(a->text());
        QCOMPARE(titles, (QStringList{QStringLiteral("文件(&F)"), QStringLiteral("编辑(&E)"),
                                      QStringLiteral("列表(&L)"), QStringLiteral("视图(&V)"),
                                      QStringLiteral("帮助(&H)")}));
        QMenu* view = menuTitled(m_frame->menuBar(), QStringLiteral("视图(&V)"));
        QMenu* looks = submenuTitled(view, QStringLiteral("应用程序外观(&A)"));
        QVERIFY(looks);
        QCOMPARE(itemsOf(looks),
                 (QStringList{QStringLiteral("Windows 2000(&2)"), QStringLiteral("Office XP(&X)"),
                              QStringLiteral("Windows XP(&W)"), QStringLiteral("Office 2003(&3)"),
                              QStringLiteral("Visual Studio.NET 2005(&5)"),
                              QStringLiteral("Office 2007(&7)>")}));
        QCOMPARE(itemsOf(submenuTitled(looks, QStringLiteral("Office 2007(&7)"))),
                 (QStringList{QStringLiteral("蓝色样式(&B)"), QStringLiteral("黑色样式(&L)"),
                              QStringLiteral("银色样式(&S)"), QStringLiteral("水绿色样式(&A)")}));
        QMenu* bars = submenuTitled(view, QStringLiteral("工具栏和停靠窗口(&T)"));
        QCOMPARE(itemsOf(bars), (QStringList{QStringLiteral("标准"), QStringLiteral("纵断面(&P)"),
                                             QStringLiteral("数据检查(&K)")}));
    }

    void commandsHavePromptsTipsAndKeys_data() {
        // One row per command id, giving the status tip, the tool tip and the shortcuts in
        // portable text joined by "; ". A command without keys has an empty string.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("shortcuts");
        auto row = [](int id, const char* prompt, const char* tip, const char* shortcuts = "") {
            // Rows are named by the numeric id, so a failure report shows the id.
            QTest::addRow("%d", id) << id << QString::fromUtf8(prompt) << QString::fromUtf8(tip)
                                    << QString::fromUtf8(shortcuts);
        };
        row(ID_FILE_OPEN, "导入原始的外业电力测量数据", "导入数据", "Ctrl+O");
        row(ID_FILE_SAVE, "将当前计算的电力数据导出", "导出数据", "Ctrl+S");
        row(ID_FILE_MERGE, "将电力线文件进行合并", "文件合并");
        row(ID_APP_EXIT, "退出应用程序；提示保存文档", "退出");
        row(ID_FILE_NEW, "清空当前数据", "新建", "Ctrl+N");
        row(ID_EDIT_UNDO, "撤销上一步操作", "撤销", "Ctrl+Z; Alt+Backspace");
        row(ID_EDIT_REDO, "重做上一步撤销的操作", "重做", "Ctrl+Y");
        row(ID_EDIT_COPY, "将选择的行复制到剪贴板", "复制", "Ctrl+C; Ctrl+Ins");
        row(ID_EDIT_CUT, "将选择的行复制到剪贴板", "剪切", "Ctrl+X; Shift+Del");
        row(ID_EDIT_PASTE, "从当前单元格起粘贴剪贴板中的表格", "粘贴", "Ctrl+V; Shift+Ins");
        row(ID_LIST_INSERT_ROW, "当前列表插入一行数据", "插入一行");
        row(ID_LIST_DELETE_CHECKED, "删除当前勾选的行", "删除勾选行");
        row(ID_LIST_MOVE_UP, "上移当前选择的列表行", "上移一行");
        row(ID_LIST_MOVE_DOWN, "下移当前选择的列表行", "下移一行");
        row(ID_LIST_MOVE_FIRST, "将当前选择行移动到首行位置", "移到首行");
        row(ID_LIST_MOVE_LAST, "将选择的列表行移动到末行", "移到末行");
        row(ID_LIST_COPY_LINE_TO_CHECKED, "设置勾选点为当前电力线点", "设置勾选点为当前电力线");
        row(ID_EDIT_FIND, "按点名或点名的一部分查找点", "查找", "Ctrl+F");
        row(ID_EDIT_FIND_NEXT, "查找下一个点名相符的点", "查找下一个", "F3");
        row(ID_LIST_LINE_POINT_SELECT, "选择电力线点", "电力线选择", "Ctrl+L");
        row(ID_LIST_DATA_CALCULATION, "对当前的电力数据进行计算", "数据计算", "F9");
        row(ID_LIST_AUTO_SELECT_LINE, "各点按照最近距离自动选择电力线点", "自动电力线",
            "Ctrl+Shift+L");
        row(ID_LIST_POINT_PROJECT, "测点投影到电力线", "测点投影", "Ctrl+Shift+P");
        row(ID_LIST_POINT_TYPE_BY_NAME, "按点名的开头把点设为J桩或Z桩", "按点名设置点类型");
        row(ID_VIEW_STATUS_BAR, "显示或隐藏状态栏", "切换状态栏");
        row(ID_VIEW_FIT_ALL, "在图形上全部显示图形", "全显视图");
        row(ID_VIEW_SPLIT_RATIO, "视图分隔比例", "视图分隔比例");
        row(ID_VIEW_SHOW_ALL_POINTS, "显示所有的点", "显示所有点");
        row(ID_VIEW_SHOW_J_STAKES, "仅显示J桩点", "仅显示J桩点");
        row(ID_VIEW_SHOW_Z_STAKES, "仅显示Z桩点", "仅显示Z桩点");
        row(ID_VIEW_SORT_BY_DISTANCE, "按累距排序显示", "按累距排序", "Ctrl+Shift+D");
        row(ID_APP_ABOUT, "显示程序信息、版本号和版权", "关于");
    }
    void commandsHavePromptsTipsAndKeys() {
        QFETCH(int, id);
        QFETCH(QString, shortcuts);
        QAction* action = m_frame->commandAction(id);
        QVERIFY(action);
        QTEST(action->statusTip(), "prompt");
        if (id != ID_EDIT_UNDO && id != ID_EDIT_REDO)  // these name the step when there is one
            QTEST(action->toolTip(), "tip");
        QStringList bound;
        for (const QKeySequence& k : action->shortcuts())
            bound.append(k.toString(QKeySequence::PortableText));
        QCOMPARE(bound.join(QStringLiteral("; ")), shortcuts);
    }

    void toolBarButtonsInOrder() {
        // Separators are written as 0, and other actions give the command id stored in their data.
        QList<int> ids;
        for (QAction* a : m_frame->toolBar()->actions())
            ids.append(a->isSeparator() ? 0 : a->data().toInt());
        QCOMPARE(ids, (QList<int>{ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_LIST_MOVE_UP, ID_LIST_MOVE_DOWN,
                                  ID_LIST_DELETE_CHECKED, 0, ID_LIST_LINE_POINT_SELECT, 0,
                                  ID_LIST_AUTO_SELECT_LINE, ID_LIST_DATA_CALCULATION, 0,
                                  ID_VIEW_FIT_ALL, 0, ID_APP_ABOUT}));
        for (QAction* a : m_frame->toolBar()->actions()) {
            if (a->isSeparator())
                continue;
            QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
            // A 16x16 pixmap checks that the icon can really be drawn at toolbar size, not only
            // that an icon object is set.
            QVERIFY(!a->icon().pixmap(16, 16).isNull());
        }
        QCOMPARE(m_frame->toolBar()->windowTitle(), QStringLiteral("标准"));
    }

    void statusBarAndCaption() {
        // The ready text and the CAP, NUM and SCRL panes are found by object name in the status
        // bar.
        auto* idle = m_frame->statusBar()->findChild<QLabel*>(QStringLiteral("IdleText"));
        QVERIFY(idle);
        QCOMPARE(idle->text(), QStringLiteral("就绪"));
        for (const char* pane : {"CAP", "NUM", "SCRL"})
            QVERIFY(m_frame->statusBar()->findChild<QLabel*>(QString::fromLatin1(pane)));
        // "[*]" is Qt's placeholder that shows the window's modified mark.
        QCOMPARE(m_frame->windowTitle(), QStringLiteral("Tessaly - Corvane[*]"));

        const QString file = writeSurvey("caption.ept");
        // Opening a file puts its native path into the caption and counts as unmodified.
        QVERIFY(m_frame->openFile(file));
        QCOMPARE(m_frame->windowTitle(),
                 QStringLiteral("Tessaly - Corvane [ %1 ][*]").arg(QDir::toNativeSeparators(file)));
        QVERIFY(!table().isModified());
        // The window system marks a table not saved, as it does in every program.
        struct Step {
            const char* what;
            std::function<void()> run;
            bool modified;
        };
        const Step steps[] = {
            {"edited", [&] { table().setText(0, ColRemark, "x"); }, true},
            {"undone", [&] { trigger(ID_EDIT_UNDO); }, false},
            {"redone", [&] { trigger(ID_EDIT_REDO); }, true},
            {"saved", [&] { table().markSaved(); }, false},
        };
        QVERIFY(!m_frame->isWindowModified());
        for (const Step& step : steps) {
            step.run();
            QVERIFY2(m_frame->isWindowModified() == step.modified, step.what);
        }
        // The recent-file list names it first.
        QCOMPARE(m_settings->recentFiles().value(0), QFileInfo(file).absoluteFilePath());
        // The recent entry's text starts with "&1 " and uses native separators, so it is the first
        // entry with its own access key.
        QStringList items = itemsOf(m_frame->fileMenu());
        QVERIFY(items.contains(QStringLiteral("&1 %1").arg(QDir::toNativeSeparators(file))));
    }

    void theCountOfHiddenNamesStaysInItsOwnField() {
        // The field exists from the start but stays hidden until names are hidden.
        auto* field = m_frame->statusBar()->findChild<QLabel*>(QStringLiteral("HiddenLabels"));
        QVERIFY(field);
        QVERIFY(field->isHidden());
        std::vector<Row> rows;
        // i % 2 puts the even points at north 0, east 0 and the odd ones at north 1, east 500.
        // That gives twenty names at each of two places, so after OnFitAll most names overlap and
        // are hidden.
        for (int i = 0; i < 40; ++i)
            rows.push_back(rowOf({.name = "P" + std::to_string(i),
                                  .north = std::to_string(i % 2),
                                  .east = std::to_string(i % 2 * 500)}));
        table().replaceAll(std::move(rows), {});
        m_frame->view()->OnFitAll();
        // The field is polled, since it becomes visible only after the view has laid the names
        // out.
        QTRY_VERIFY(field->isVisible());
        QVERIFY2(field->text().endsWith(QStringLiteral(" 个点名因重叠未显示")),
                 qPrintable(field->text()));
        // A temporary status message must not take the field's place or hide it.
        m_frame->statusBar()->showMessage(QStringLiteral("另一条消息"));
        QCOMPARE(m_frame->statusBar()->currentMessage(), QStringLiteral("另一条消息"));
        QVERIFY(field->isVisible());
        // An empty table has no hidden names, so the field hides again.
        table().replaceAll({}, {});
        QTRY_VERIFY(field->isHidden());
    }

    void looksArePersistedWithARadioMark() {
        QCOMPARE(m_settings->applicationLook(), 214);  // written at once on the first start
        QVERIFY(m_settings->store().contains(QStringLiteral("Workspace/ApplicationLook")));
        QVERIFY(m_frame->commandAction(214)->isChecked());

        trigger(ID_VIEW_APPLOOK_OFF_2007_BLACK);
        QCOMPARE(m_settings->applicationLook(), 216);
        // Ids 210 to 218 are the look actions; they act as a radio group, so only 216 stays
        // checked.
        for (int id = 210; id <= 218; ++id)
            QCOMPARE(m_frame->commandAction(id)->isChecked(), id == 216);
        const QPalette dark = QApplication::palette();
        // The thresholds check that the palette is dark: dark window and base, light text on them.
        QVERIFY(dark.color(QPalette::Window).lightness() < 80);
        QVERIFY(dark.color(QPalette::WindowText).lightness() > 180);
        QVERIFY(dark.color(QPalette::Base).lightness() < 80);
        QVERIFY(dark.color(QPalette::Text).lightness() > 180);

        // A new window comes up in the stored look.
        m_frame.reset();
        // The frame is rebuilt on the same settings object, so the look is read back from what was
        // stored.
        m_frame = std::make_unique<CMainFrame>(*m_settings);
        QVERIFY(m_frame->commandAction(216)->isChecked());
        QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 80);

        trigger(ID_VIEW_APPLOOK_WIN_XP);
        QCOMPARE(m_settings->applicationLook(), 212);
        QVERIFY(QApplication::palette().color(QPalette::Window).lightness() > 180);
    }

    void anUnknownLookMarksNothing() {
        // 300 lies outside 210 to 218, so no look action matches and none is checked. The stored
        // value is read back unchanged, so the new frame did not replace it with a default.
        m_settings->setApplicationLook(300);
        m_frame.reset();
        m_frame = std::make_unique<CMainFrame>(*m_settings);
        for (int id = 210; id <= 218; ++id)
            QVERIFY(!m_frame->commandAction(id)->isChecked());
        QCOMPARE(m_settings->applicationLook(), 300);
    }

    void undoAndRedoThroughTheMenu() {
        importSurvey();
        {
            // The Command object groups the two setText calls into one undo step named "编辑". The
            // step ends with the block, so both cells are undone together.
            PointTable::Command command(table(), "编辑");
            table().setText(1, ColName, "Q1");
            table().setText(1, ColNorth, "6");
        }
        QVERIFY(m_frame->commandAction(ID_EDIT_UNDO)->isEnabled());
        QVERIFY(!m_frame->commandAction(ID_EDIT_REDO)->isEnabled());
        // The undo tool tip names the step; commandsHavePromptsTipsAndKeys skips these two actions
        // for that reason.
        QCOMPARE(m_frame->commandAction(ID_EDIT_UNDO)->toolTip(), QStringLiteral("撤销：编辑"));

        trigger(ID_EDIT_UNDO);
        QCOMPARE(text(table(), 1, ColName), QStringLiteral("P1"));
        QCOMPARE(text(table(), 1, ColNorth), QStringLiteral("5"));
        QVERIFY(m_frame->commandAction(ID_EDIT_REDO)->isEnabled());
        // Undo returns to the state right after the import, which counts as unmodified.
        QVERIFY(!table().isModified());

        trigger(ID_EDIT_REDO);
        QCOMPARE(text(table(), 1, ColName), QStringLiteral("Q1"));
        QVERIFY(table().isModified());

        // The keys reach the same commands.
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        // Each key must reach the same command as the menu: Ctrl+Z undo, Ctrl+Y redo,
        // Alt+Backspace undo again.
        QTest::keyClick(m_frame.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text(table(), 1, ColName), QStringLiteral("P1"));
        QTest::keyClick(m_frame.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(text(table(), 1, ColName), QStringLiteral("Q1"));
        QTest::keyClick(m_frame.get(), Qt::Key_Backspace, Qt::AltModifier);
        QCOMPARE(text(table(), 1, ColName), QStringLiteral("P1"));
    }

    void undoWhileACellIsEditedUndoesThatEdit() {
        importSurvey();
        CListCtrlEx* list = m_frame->view()->list();
        const QModelIndex index = list->model()->index(1, ColName);
        list->scrollTo(index);
        const QPoint at = list->visualRect(index).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        auto* edit = qobject_cast<QLineEdit*>(list->openEditor());
        QVERIFY(edit);
        // The text is replaced but not confirmed, so "Q9" exists only in the open editor.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Q9"));

        // Undo while the editor is open closes it and leaves P1. The later redo brings back Q9, so
        // the typing became an undo step before it was undone.
        trigger(ID_EDIT_UNDO);
        QCOMPARE(text(table(), 1, ColName), QStringLiteral("P1"));
        // The old-name column stays empty, so no rename is left behind by the undone edit.
        QCOMPARE(text(table(), 1, ColOldName), QString());
        QVERIFY(!list->openEditor());
        // Nothing arrives later from the closed editor.
        QCoreApplication::processEvents();
        QCOMPARE(text(table(), 1, ColName), QStringLiteral("P1"));
        trigger(ID_EDIT_REDO);
        QCOMPARE(text(table(), 1, ColName), QStringLiteral("Q9"));
    }

    void filterMarksAndMovesFollowTheDisplayMode() {
        importSurvey();
        // The radio mark follows the table's display mode, whether the mode is changed on the
        // table directly or through the command.
        QVERIFY(m_frame->commandAction(ID_VIEW_SHOW_ALL_POINTS)->isChecked());
        table().setDisplayMode(DisplayMode::JStakes);
        QVERIFY(m_frame->commandAction(ID_VIEW_SHOW_J_STAKES)->isChecked());
        QVERIFY(!m_frame->commandAction(ID_VIEW_SHOW_ALL_POINTS)->isChecked());
        // All four move commands are disabled while only J stakes are shown. Showing all points
        // enables them again.
        for (int id : {ID_LIST_MOVE_UP, ID_LIST_MOVE_DOWN, ID_LIST_MOVE_FIRST, ID_LIST_MOVE_LAST})
            QVERIFY(!m_frame->commandAction(id)->isEnabled());
        trigger(ID_VIEW_SHOW_ALL_POINTS);
        QCOMPARE(table().displayMode(), DisplayMode::AllPoints);
        QVERIFY(m_frame->commandAction(ID_LIST_MOVE_UP)->isEnabled());
        QVERIFY(!m_frame->commandAction(ID_VIEW_SHOW_J_STAKES)->isChecked());
    }

    // --- the marked row ---------------------------------------------------------------

    void rowCommandsActOnTheMarkedRowOnly_data() {
        // Rows checked 0 and 2 stay fixed. Only the clicked row, or no mark when clicked is -1,
        // decides where the command acts.
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("clicked");  // -1: the table only got the focus
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("starts");  // the segment starts, top down
        // none is an empty name, which is what an inserted row shows.
        const QString J1 = QStringLiteral("J1"), P1 = QStringLiteral("P1"),
                      J2 = QStringLiteral("J2"), none;
        const QStringList asImported{J1, P1, J2}, importedStarts{J1, J1, J2};
        // Without a mark, insert appends a row at the end. With P1 marked, the new row goes right
        // below it, at index 2.
        QTest::newRow("insert, no mark: appended")
            << int(ID_LIST_INSERT_ROW) << -1 << QStringList{J1, P1, J2, none}
            << QStringList{J1, J1, J2, none};
        QTest::newRow("insert below P1")
            << int(ID_LIST_INSERT_ROW) << 1 << QStringList{J1, P1, none, J2}
            << QStringList{J1, J1, none, J2};
        QTest::newRow("down, no mark")
            << int(ID_LIST_MOVE_DOWN) << -1 << asImported << importedStarts;
        QTest::newRow("down P1") << int(ID_LIST_MOVE_DOWN) << 1 << QStringList{J1, J2, P1}
                                 << QStringList{J1, J2, J1};
        QTest::newRow("up, no mark") << int(ID_LIST_MOVE_UP) << -1 << asImported << importedStarts;
        QTest::newRow("up P1") << int(ID_LIST_MOVE_UP) << 1 << QStringList{P1, J1, J2}
                               << importedStarts;
        QTest::newRow("last, no mark")
            << int(ID_LIST_MOVE_LAST) << -1 << asImported << importedStarts;
        // J1 moved to the end: the order becomes J2, P1, J1, and each row keeps its own segment
        // start.
        QTest::newRow("last J1") << int(ID_LIST_MOVE_LAST) << 0 << QStringList{J2, P1, J1}
                                 << QStringList{J2, J1, J1};
        QTest::newRow("copy line, no mark")
            << int(ID_LIST_COPY_LINE_TO_CHECKED) << -1 << asImported << importedStarts;
        // Copying J2's line sets the checked rows 0 and 2 to J2's segment. Row 0 becomes J2, and
        // row 1, unchecked, keeps J1.
        QTest::newRow("copy line of J2")
            << int(ID_LIST_COPY_LINE_TO_CHECKED) << 2 << asImported << QStringList{J2, J1, J2};
    }
    void rowCommandsActOnTheMarkedRowOnly() {
        QFETCH(int, command);
        QFETCH(int, clicked);
        importAndFocusTheTable();
        // Checking rows 0 and 2 gives copy-line a target and shows that checked rows are not the
        // rows the move commands act on.
        table().setChecked(0, true);
        table().setChecked(2, true);
        // Taken before any click, so a command that did nothing can be shown to have added no undo
        // step. Insert is left out at the end because without a mark it still appends.
        const QString lastStep = QString::fromStdString(table().undoLabel());
        if (clicked >= 0) {
            clickRow(clicked);
            QCOMPARE(m_frame->view()->selectionMark(), clicked);
        }
        trigger(command);
        QTEST(names(), "names");
        QStringList starts;
        for (int r = 0; r < table().rowCount(); ++r)
            starts.append(text(table(), r, ColSegmentStart));
        QTEST(starts, "starts");
        if (clicked < 0 && command != ID_LIST_INSERT_ROW)
            QCOMPARE(QString::fromStdString(table().undoLabel()), lastStep);
    }

    void undoTakesTheSelectionBackWithTheMovedRow_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("movedTo");
        QTest::newRow("down") << int(ID_LIST_MOVE_DOWN) << 1 << 2;
        QTest::newRow("up") << int(ID_LIST_MOVE_UP) << 1 << 0;
        QTest::newRow("first") << int(ID_LIST_MOVE_FIRST) << 2 << 0;
        QTest::newRow("last") << int(ID_LIST_MOVE_LAST) << 0 << 2;
    }
    // The selection stays with the moved point through undo and redo.
    void undoTakesTheSelectionBackWithTheMovedRow() {
        // movedTo is the row the clicked row ends up on after the command, for example row 1 moved
        // down to row 2.
        QFETCH(int, command);
        QFETCH(int, clicked);
        QFETCH(int, movedTo);
        importAndFocusTheTable();
        clickRow(clicked);
        const QString moved = names().at(clicked);
        CListCtrlEx* list = m_frame->view()->list();
        // Lists the names of all selected rows, so a second selected row would also show.
        auto selected = [&] {
            QStringList out;
            for (const QModelIndex& index : list->selectionModel()->selectedRows())
                out.append(text(table(), index.row(), ColName));
            return out;
        };
        // The command, then undo, then redo: after each, the moved name, the only selected row,
        // the selection mark and the current index must all be on the expected row.
        const struct {
            int step;
            int row;
        } steps[] = {{command, movedTo}, {ID_EDIT_UNDO, clicked}, {ID_EDIT_REDO, movedTo}};
        for (const auto& step : steps) {
            trigger(step.step);
            QCOMPARE(names().at(step.row), moved);
            QCOMPARE(selected(), QStringList{moved});
            QCOMPARE(m_frame->view()->selectionMark(), step.row);
            QCOMPARE(list->currentIndex().row(), step.row);
        }
    }

    // Another table starts at its top, wherever the list was scrolled to.
    void anImportShowsTheTopOfTheTable() {
        // 300 rows are enough to make the list scroll. The check that the scroll bar is above 0
        // shows there was a scroll position to reset.
        PointTable source;
        std::vector<Row> rows;
        for (int r = 0; r < 300; ++r)
            rows.push_back(rowOf({.name = "P" + std::to_string(r), .north = r, .east = r}));
        source.replaceAll(std::move(rows), {});
        const QString file = path("long.ept");
        QVERIFY(exportTable(source, ExportType::Ept, localPath(file)));
        QVERIFY(m_frame->document()->importFile(file, PointFileFormat::Ept));
        CListCtrlEx* list = m_frame->view()->list();
        list->scrollToBottom();
        QVERIFY(list->verticalScrollBar()->value() > 0);
        // Importing the same file again is still another table and must scroll back to the top.
        QVERIFY(m_frame->document()->importFile(file, PointFileFormat::Ept));
        QCOMPARE(list->verticalScrollBar()->value(), 0);
        list->scrollToBottom();
        trigger(ID_EDIT_UNDO);  // back to the first import: another table again
        QCOMPARE(list->verticalScrollBar()->value(), 0);
    }

    void keysAfterAClickMoveTheMark() {
        importAndFocusTheTable();
        // The arrow key after the click moves the mark from row 0 to row 1. Move down then moves
        // P1 to row 2, and the mark follows it.
        clickRow(0);
        QTest::keyClick(m_frame->view()->list(), Qt::Key_Down);
        QCOMPARE(m_frame->view()->selectionMark(), 1);
        trigger(ID_LIST_MOVE_DOWN);
        QCOMPARE(names(),
                 (QStringList{QStringLiteral("J1"), QStringLiteral("J2"), QStringLiteral("P1")}));
        QCOMPARE(m_frame->view()->selectionMark(), 2);
    }

    void lineDialogMovesNothingUntilAStakeIsPicked() {
        importAndFocusTheTable();
        QStringList atOpening, afterPick;
        // The callback gets the open dialog, activates it and works its controls. The names are
        // read at two moments: before any pick and after row 0 was clicked.
        test::DialogCloser<CLinePointSelectDlg> closer(false, [&](CLinePointSelectDlg& dialog) {
            // The list gets the focus as the dialog opens, and Qt makes its first row
            // current; the user has picked nothing yet.
            QApplication::setActiveWindow(&dialog);
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QTableWidget* list = dialog.list();
            QVERIFY(list->hasFocus());
            QCOMPARE(list->currentRow(), 0);
            QCOMPARE(dialog.markedRow(), -1);
            QPushButton* down = nullptr;
            for (QPushButton* b : dialog.findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("下移(&D)"))
                    down = b;
            QVERIFY(down);
            // Down is pressed before any row was picked; the names read next show nothing moved.
            QTest::mouseClick(down, Qt::LeftButton);
            atOpening = dialogNames(list);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(0, 0)).center());
            QTest::mouseClick(down, Qt::LeftButton);
            afterPick = dialogNames(list);
        });
        trigger(ID_LIST_LINE_POINT_SELECT);
        QVERIFY(closer.seen());
        // Only the survey's two J stakes are offered. After row 0 is picked, down swaps them.
        QCOMPARE(atOpening, (QStringList{QStringLiteral("J1"), QStringLiteral("J2")}));
        QCOMPARE(afterPick, (QStringList{QStringLiteral("J2"), QStringLiteral("J1")}));
    }

    // --- nothing lost without a question ---------------------------------------------

    void closingAsksWhenDataWereNotExported_data() {
        // "saved" closes without a question. With a changed table, No keeps the window and Yes
        // closes it.
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("asked");
        QTest::newRow("saved") << false << QMessageBox::No << true << false;
        QTest::newRow("keep") << true << QMessageBox::No << false << true;
        QTest::newRow("discard") << true << QMessageBox::Yes << true << true;
    }
    void closingAsksWhenDataWereNotExported() {
        QFETCH(bool, modified);
        QFETCH(QMessageBox::StandardButton, answer);
        importSurvey();
        if (modified)
            table().setText(0, ColRemark, "x");
        // The answerer answers each message box in queue order and records what each box showed.
        test::MessageBoxAnswerer boxes({answer});
        QTEST(m_frame->close(), "closed");
        QTEST(!boxes.seen().empty(), "asked");
        if (!boxes.seen().empty()) {
            const auto& seen = boxes.seen().front();
            QCOMPARE(seen.text, QStringLiteral("当前数据尚未导出，是否放弃修改？"));
            QCOMPARE(seen.title, QStringLiteral("Corvane"));
            QCOMPARE(seen.icon, QMessageBox::Question);
            QCOMPARE(seen.defaultButton, QMessageBox::No);
            // The details count the points with changes; here that is the one point whose remark
            // was edited.
            QCOMPARE(seen.details, QStringLiteral("放弃后，1 个点上尚未导出的修改将丢失。"));
        }
    }

    void theQuestionCountsTheChangedPoints() {
        // Rows 0 and 2 are changed, row 0 twice, so two points are counted. Checking row 1 does
        // not count as a change.
        importSurvey();
        table().setText(0, ColRemark, "x");
        table().setText(0, ColDistance, "5");
        table().setText(2, ColRemark, "y");
        table().setChecked(1, true);
        test::MessageBoxAnswerer boxes({QMessageBox::No});
        QVERIFY(!m_frame->close());
        QCOMPARE(boxes.seen().at(0).details,
                 QStringLiteral("放弃后，2 个点上尚未导出的修改将丢失。"));
    }

    // Typed text in an open cell editor, then a way of giving up the table: the text is
    // stored first and the question is asked about it.
    void typedTextIsStoredBeforeTheQuestion_data() {
        QTest::addColumn<int>("way");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        // The index of each name must follow the enum order in the slot: close, exit, new, import,
        // recent file, drop.
        const char* ways[] = {"close", "exit", "new", "import", "recent file", "drop"};
        for (int w = 0; w < int(std::size(ways)); ++w) {
            QTest::addRow("%s, no", ways[w]) << w << QMessageBox::No;
            QTest::addRow("%s, yes", ways[w]) << w << QMessageBox::Yes;
        }
    }
    void typedTextIsStoredBeforeTheQuestion() {
        QFETCH(int, way);
        QFETCH(QMessageBox::StandardButton, answer);
        enum { Close, Exit, New, Import, Recent, Drop };
        // second.ept is imported first so it becomes a recent file. The survey comes next, so the
        // caption names survey.ept. The queued dialog answer picks second.ept with the first
        // filter for the import way.
        const QString second = writeSurvey("second.ept");
        QVERIFY(m_frame->document()->importFile(second, PointFileFormat::Ept));
        importSurvey();
        m_dialogs.answers.push_back(FileChoice{second, 1});
        QLineEdit* edit = typeIntoACell(QStringLiteral("typed"));
        QVERIFY(edit);

        // Each way leads to exactly one question. The typed text must already be in the table by
        // then, which the count of one changed point in the details shows.
        test::MessageBoxAnswerer boxes({answer});
        switch (way) {
            case Close:
                m_frame->close();
                break;
            case Exit:
                trigger(ID_APP_EXIT);
                break;
            case New:
                trigger(ID_FILE_NEW);
                break;
            case Import:
                trigger(ID_FILE_OPEN);
                break;
            case Recent:
                QVERIFY(recentAction(second));
                recentAction(second)->trigger();
                break;
            case Drop:
                drop(second);
                break;
        }
        // The question is polled instead of assumed synchronous, so each way has time to reach it.
        QTRY_COMPARE(boxes.seen().size(), size_t(1));
        QCOMPARE(boxes.seen().front().text, QStringLiteral("当前数据尚未导出，是否放弃修改？"));
        QCOMPARE(boxes.seen().front().details,
                 QStringLiteral("放弃后，1 个点上尚未导出的修改将丢失。"));
        QVERIFY(!m_frame->view()->list()->openEditor());
        // On No nothing else happens: the window stays, the typed remark is kept, no file dialog
        // was shown, and the caption still names survey.ept.
        if (answer == QMessageBox::No) {
            QVERIFY(m_frame->isVisible());
            QCOMPARE(text(table(), 1, ColRemark), QStringLiteral("typed"));
            QVERIFY(table().isModified());
            QVERIFY(m_dialogs.filtersAsked.isEmpty());
            QVERIFY(m_frame->windowTitle().contains(QStringLiteral("survey.ept")));
            return;
        }
        switch (way) {
            case Close:
            case Exit:
                QVERIFY(!m_frame->isVisible());
                break;
            case New:
                QCOMPARE(table().rowCount(), 0);
                QCOMPARE(m_frame->windowTitle(), QStringLiteral("Tessaly - Corvane[*]"));
                break;
            // Import, recent file and drop all load second.ept. Its row 1 has no remark and the
            // table counts as unmodified.
            default:
                QTRY_VERIFY(m_frame->windowTitle().contains(QStringLiteral("second.ept")));
                QCOMPARE(table().rowCount(), 3);
                QCOMPARE(text(table(), 1, ColRemark), QString());
                QVERIFY(!table().isModified());
                break;
        }
    }

    void ctrlKeysInAnOpenEditor() {
        importSurvey();
        QLineEdit* edit = typeIntoACell(QStringLiteral("typed"));
        QVERIFY(edit);
        // Ctrl+Z and Ctrl+Y undo and redo the typing in the editor, not steps of the table.
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(edit->text() != QStringLiteral("typed"));
        QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("typed"));
        QCOMPARE(m_frame->view()->list()->openEditor(), edit);
        QCOMPARE(QString::fromStdString(table().undoLabel()), QStringLiteral("导入"));

        // A command of the window stores the cell first, as a spreadsheet does: Ctrl+N
        // then asks about the typing it would throw away.
        test::MessageBoxAnswerer boxes({QMessageBox::No});
        // Ctrl+N in the editor closes it and stores "typed" before the question. Answering No
        // keeps the stored text and all three rows.
        QTest::keyClick(edit, Qt::Key_N, Qt::ControlModifier);
        QTRY_COMPARE(boxes.seen().size(), size_t(1));
        QCOMPARE(boxes.seen().front().text, QStringLiteral("当前数据尚未导出，是否放弃修改？"));
        QVERIFY(!m_frame->view()->list()->openEditor());
        QCOMPARE(text(table(), 1, ColRemark), QStringLiteral("typed"));
        QCOMPARE(table().rowCount(), 3);
    }

    void undoingAnImportBringsBackTheFormerCaption() {
        const QString second = writeSurvey("second.ept");
        // Two imports in a row: undo goes back to the survey's caption and then to the caption
        // with no file. Redo goes forward to the survey again.
        importSurvey();
        const QString first = m_frame->windowTitle();
        QVERIFY(first.contains(QStringLiteral("survey.ept")));
        QVERIFY(m_frame->document()->importFile(second, PointFileFormat::Ept));
        QVERIFY(m_frame->windowTitle().contains(QStringLiteral("second.ept")));
        trigger(ID_EDIT_UNDO);
        QCOMPARE(m_frame->windowTitle(), first);
        trigger(ID_EDIT_UNDO);
        QCOMPARE(m_frame->windowTitle(), QStringLiteral("Tessaly - Corvane[*]"));
        trigger(ID_EDIT_REDO);
        QCOMPARE(m_frame->windowTitle(), first);
    }

    void closingSavesTheWindowLayout() {
        // A close without changes succeeds and writes the window geometry and state into the
        // settings.
        QVERIFY(m_frame->close());
        QVERIFY(!m_settings->windowGeometry().isEmpty());
        QVERIFY(!m_settings->windowState().isEmpty());
    }

    void newEmptiesTheTableAfterTheQuestion_data() {
        // No keeps the three rows. Yes empties the table, resets the caption and clears the
        // modified flag and the other lines, such as the survey's header line.
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<int>("rows");
        QTest::newRow("no") << QMessageBox::No << 3;
        QTest::newRow("yes") << QMessageBox::Yes << 0;
    }
    void newEmptiesTheTableAfterTheQuestion() {
        QFETCH(int, rows);
        QFETCH(QMessageBox::StandardButton, answer);
        importSurvey();
        table().setText(0, ColRemark, "x");
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        test::MessageBoxAnswerer boxes({answer});
        // Ctrl+N is sent to the window, so the shortcut goes through the same question as the menu
        // command.
        QTest::keyClick(m_frame.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(boxes.seen().size(), size_t(1));
        QCOMPARE(table().rowCount(), rows);
        if (rows == 0) {
            QCOMPARE(m_frame->windowTitle(), QStringLiteral("Tessaly - Corvane[*]"));
            QVERIFY(!table().isModified());
            QVERIFY(table().otherLines().empty());
        }
    }

    void anotherTableEmptiesTheCheckList_data() {
        QTest::addColumn<bool>("import");
        QTest::newRow("an import") << true;
        QTest::newRow("a new table") << false;
    }
    // The check list belongs to the table checked: another table shows none of it, and
    // undoing back to the checked table shows it again.
    void anotherTableEmptiesTheCheckList() {
        QFETCH(bool, import);
        // The empty name gives the check panel at least one entry. markSaved keeps the following
        // import or new table from asking a question.
        const QString second = writeSurvey("second.ept");
        importSurvey();
        table().setText(1, ColName, "");  // a point without a name
        table().markSaved();
        auto* panel = m_frame->findChild<CheckPanel*>();
        auto* list = panel->findChild<QTreeWidget*>();
        auto* summary = panel->findChild<QLabel*>(QStringLiteral("CheckSummary"));
        // refresh runs the check at once, so the entries exist before anything is compared.
        panel->refresh();
        QVERIFY(!panel->entries().empty());
        const QString checked = summary->text();
        // Counts only the items not hidden, since the list may hide items instead of removing
        // them.
        auto shownItems = [&] {
            int shown = 0;
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                shown += list->topLevelItem(i)->isHidden() ? 0 : 1;
            return shown;
        };
        QCOMPARE(shownItems(), static_cast<int>(panel->entries().size()));
        // Column 1 of each item is compared before and after, to show each entry is still at its
        // point after the undo.
        auto rowTexts = [&] {
            QStringList rows;
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                rows.append(list->topLevelItem(i)->text(1));
            return rows;
        };
        const QStringList rows = rowTexts();

        if (import)
            QVERIFY(m_frame->document()->importFile(second, PointFileFormat::Ept));
        else
            trigger(ID_FILE_NEW);
        QVERIFY(panel->entries().empty());
        QCOMPARE(shownItems(), 0);
        QVERIFY(summary->text().isEmpty());

        // Undo returns to the checked table, and its entries, items and summary appear again. The
        // summary is compared as a prefix of its new text.
        trigger(ID_EDIT_UNDO);
        QVERIFY(!panel->entries().empty());
        QCOMPARE(shownItems(), static_cast<int>(panel->entries().size()));
        QVERIFY(summary->text().startsWith(checked));
        QCOMPARE(rowTexts(), rows);  // each entry still at its point
    }

    void importAsksBeforeReplacingChanges() {
        importSurvey();
        table().setText(0, ColRemark, "x");
        // The answer is queued before the first trigger; declining the question must leave it
        // unused.
        m_dialogs.answers.push_back(FileChoice{writeSurvey("second.ept"), 1});
        {
            test::MessageBoxAnswerer boxes({QMessageBox::No});
            trigger(ID_FILE_OPEN);
            QCOMPARE(boxes.seen().size(), size_t(1));
        }
        QVERIFY(m_dialogs.filtersAsked.isEmpty());  // declined before the dialog
        QCOMPARE(text(table(), 0, ColRemark), QStringLiteral("x"));
        {
            // Yes leads to the dialog, which takes the queued answer and imports second.ept over
            // the edited remark.
            test::MessageBoxAnswerer boxes({QMessageBox::Yes});
            trigger(ID_FILE_OPEN);
        }
        // The offered filters are the EPT and CSV types followed by geoImportFilters. Filter 1,
        // the first entry, is selected at first.
        QCOMPARE(m_dialogs.filtersAsked.value(0),
                 (QStringList{QStringLiteral("电力线测量数据文件(*.ept)"),
                              QStringLiteral("电力测量数据文件(*.csv)")} +
                  geoImportFilters()));
        QCOMPARE(m_dialogs.initialFilters.value(0), 1);
        QCOMPARE(text(table(), 0, ColRemark), QString());
        QVERIFY(!table().isModified());
    }

    void everyShownLetterIsAUniqueAccessKey() {
        // Each menu of the menu bar, each submenu and the list's context menu, each with its title
        // path for failure messages.
        QList<std::pair<QString, QMenu*>> menus;
        for (QAction* top : m_frame->menuBar()->actions())
            collectMenus(top->menu(), top->text(), menus);
        menus.append({QStringLiteral("context menu"), m_frame->view()->listMenu()});
        // Matches a letter in parentheses such as "(&O)". Capture 1 must hold '&', so the shown
        // letter is an access key. Capture 2 is the letter, which must give the same Alt key as
        // QKeySequence::mnemonic of the text.
        const QRegularExpression shown(QStringLiteral("\\((&?)(.)\\)"));
        int letters = 0;
        for (const auto& [path, menu] : std::as_const(menus)) {
            QMap<QKeySequence, QString> keys;
            for (QAction* a : menu->actions()) {
                const QRegularExpressionMatch m = shown.match(a->text());
                if (a->isSeparator() || !m.hasMatch())
                    continue;
                const QString where = path + u'>' + a->text();
                QVERIFY2(!m.captured(1).isEmpty(), qPrintable(where));
                const QKeySequence key = QKeySequence::mnemonic(a->text());
                QCOMPARE(key, QKeySequence(Qt::ALT | QKeySequence(m.captured(2))[0].key()));
                // Keys are compared within each menu. A duplicate reports the path and the text
                // that used the key first.
                QVERIFY2(!keys.contains(key), qPrintable(where + u' ' + keys.value(key)));
                keys.insert(key, a->text());
                ++letters;
            }
        }
        // More than 40 letters shows the pattern matched most items, so the loop did not pass by
        // skipping them.
        QVERIFY(letters > 40);
    }

    void noTwoCommandsShareAShortcut() {
        QMap<QKeySequence, QString> bound;
        // findChildren covers every action of the frame, those in no menu included. Each key
        // sequence may be bound only once.
        for (QAction* a : m_frame->findChildren<QAction*>()) {
            for (const QKeySequence& key : a->shortcuts()) {
                QVERIFY2(!bound.contains(key),
                         qPrintable(key.toString() + u' ' + a->text() + u' ' + bound.value(key)));
                bound.insert(key, a->text());
            }
        }
        // The list commands with shortcuts show them in the menu.
        for (int id : {ID_LIST_LINE_POINT_SELECT, ID_LIST_AUTO_SELECT_LINE,
                       ID_LIST_DATA_CALCULATION, ID_LIST_POINT_PROJECT, ID_VIEW_SORT_BY_DISTANCE})
            QVERIFY(!m_frame->commandAction(id)->shortcut().isEmpty());
    }

    void findNextGoesOnRoundToTheTop() {
        importSurvey();
        QSignalSpy status(m_frame->view(), &CCorvaneView::statusMessage);
        // "J" is first found at row 0. Find next then goes to J2 at row 2, wraps round to J1 at
        // row 0, and reaches row 2 again.
        QCOMPARE(m_frame->view()->findPoint(QStringLiteral("J"), 0), 0);
        const QList<int> expected{2, 0, 2};
        for (int row : expected) {
            trigger(ID_EDIT_FIND_NEXT);
            QCOMPARE(m_frame->view()->selectionMark(), row);
            QCOMPARE(m_frame->view()->list()->currentIndex().row(), row);
        }
        // A failed search returns -1, leaves the mark on row 2 and reports the search text in the
        // status bar.
        QCOMPARE(m_frame->view()->findPoint(QStringLiteral("Q"), 0), -1);
        QCOMPARE(m_frame->view()->selectionMark(), 2);
        QCOMPARE(m_frame->statusBar()->currentMessage(), QStringLiteral("找不到点名含“Q”的点"));
    }

    void aDroppedFileIsCopiedNeverMoved_data() {
        // A drag is accepted only when copying is among the offered actions. "move only" is
        // refused at enter and at drop.
        QTest::addColumn<int>("possible");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("move or copy") << int(Qt::MoveAction | Qt::CopyAction) << true;
        QTest::newRow("copy or link") << int(Qt::CopyAction | Qt::LinkAction) << true;
        QTest::newRow("move only") << int(Qt::MoveAction) << false;
    }
    void aDroppedFileIsCopiedNeverMoved() {
        QFETCH(int, possible);
        QFETCH(bool, accepted);
        const QString file = writeSurvey("dropped.ept");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        const Qt::DropActions actions(possible);
        QDragEnterEvent enter(QPoint(10, 10), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_frame.get(), &enter);
        QCOMPARE(enter.isAccepted(), accepted);
        QDropEvent drop(QPointF(10, 10), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_frame.get(), &drop);
        QCOMPARE(drop.isAccepted(), accepted);
        if (accepted) {
            // The drop action is set to copy, so the source file is kept; the check below confirms
            // it still exists.
            QCOMPARE(drop.dropAction(), Qt::CopyAction);
            QTRY_COMPARE(table().rowCount(), 3);
        }
        QVERIFY(QFileInfo::exists(file));
    }

    void aDroppedFileIsImported() {
        // The caption shows the dropped file's native path, the same as an import through the
        // dialog.
        const QString file = writeSurvey("dropped.ept");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(m_frame.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_frame.get(), &drop);
        QTRY_COMPARE(table().rowCount(), 3);
        QCOMPARE(m_frame->windowTitle(),
                 QStringLiteral("Tessaly - Corvane [ %1 ][*]").arg(QDir::toNativeSeparators(file)));
    }

    void aFailedImportLeavesEverythingAsItWas() {
        importSurvey();
        const QString caption = m_frame->windowTitle();
        // Built with no answers, since the only box expected is the error.
        test::MessageBoxAnswerer boxes;
        // A missing file gives one critical box naming it, and leaves the rows and the caption as
        // they were.
        QVERIFY(!m_frame->document()->importFile(path("missing.ept"), PointFileFormat::Ept));
        QCOMPARE(boxes.seen().size(), size_t(1));
        QCOMPARE(boxes.seen().front().icon, QMessageBox::Critical);
        QVERIFY(boxes.seen().front().text.contains(QStringLiteral("missing.ept")));
        QCOMPARE(table().rowCount(), 3);
        QCOMPARE(m_frame->windowTitle(), caption);
    }

    // The import dialog's file type decides the layout; without a dialog (recent files,
    // a drop, the command line) the extension does.
    void importFormatFollowsTheChoice_data() {
        // The raw line's north is 101.5, while the survey's first point has north 0, so the north
        // of row 0 shows which layout was used. Filter 1 is the EPT type and 2 the CSV type.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("pointFile");  // the file holds a point file, else raw data
        QTest::addColumn<int>("filter");      // 0: opened without the dialog
        QTest::addColumn<QString>("north");
        QTest::newRow("raw data named .ept, csv type")
            << QStringLiteral("a.ept") << false << 2 << QStringLiteral("101.5");
        QTest::newRow("point file named .csv, ept type")
            << QStringLiteral("b.csv") << true << 1 << QStringLiteral("0");
        QTest::newRow("raw data named .txt, csv type")
            << QStringLiteral("c.txt") << false << 2 << QStringLiteral("101.5");
        QTest::newRow("raw data named .csv, no dialog")
            << QStringLiteral("d.csv") << false << 0 << QStringLiteral("101.5");
        QTest::newRow("point file named .ept, no dialog")
            << QStringLiteral("e.ept") << true << 0 << QStringLiteral("0");
    }
    void importFormatFollowsTheChoice() {
        QFETCH(QString, name);
        QFETCH(bool, pointFile);
        QFETCH(int, filter);
        const QString file = m_dir.filePath(name);
        // Removed first because the directory is shared, and QFile::copy does not overwrite an
        // existing file.
        QFile::remove(file);
        if (pointFile) {
            QVERIFY(QFile::copy(writeSurvey("format.ept"), file));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("P1,code,101.5,202.5,12.5\n");
        }
        if (filter == 0) {
            // Without a dialog the document chooses the layout from the extension alone.
            QVERIFY(m_frame->document()->openFile(file));
        } else {
            m_dialogs.answers.push_back(FileChoice{file, filter});
            trigger(ID_FILE_OPEN);
        }
        QTEST(text(table(), 0, ColNorth), "north");
    }

    // --- export ----------------------------------------------------------------------

    void exportRemembersTheFileType() {
        // The queued answer picks typed.csv with filter 3, the third entry, Excel CSV. The dialog
        // first opens on filter 1, since the settings are fresh.
        importSurvey();
        m_dialogs.answers.push_back(FileChoice{path("typed.csv"), 3});
        {
            test::MessageBoxAnswerer boxes;
            trigger(ID_FILE_SAVE);
            QCOMPARE(boxes.texts(), QStringList{QStringLiteral("测量数据输出完毕！")});
            QCOMPARE(boxes.seen().front().icon, QMessageBox::Information);
        }
        QCOMPARE(m_dialogs.initialFilters.value(0), 1);
        QCOMPARE(m_dialogs.filtersAsked.value(0),
                 (QStringList{QStringLiteral("道亨格式文件(*.org)"),
                              QStringLiteral("电力线测量数据文件(*.ept)"),
                              QStringLiteral("Excel 文件(*.csv)"),
                              QStringLiteral("AutoCAD DXF数据文件(*.dxf)")} +
                  geoExportFilters()));
        // The chosen filter is stored right after the export. The file is checked to start with
        // the header bytes the CSV writer puts first.
        QCOMPARE(m_settings->exportFileFilter(), 3);
        QVERIFY(readFile(path("typed.csv")).startsWith(QByteArray("\xb5\xe3\xc3\xfb")));  // 点名

        // Cancelling keeps the remembered type, and the next dialog opens with it.
        trigger(ID_FILE_SAVE);
        QCOMPARE(m_dialogs.initialFilters.value(1), 3);
        QCOMPARE(m_settings->exportFileFilter(), 3);
    }

    void exportOfOrgSaysWhatTheFileLeavesOut() {
        importSurvey();
        // Filter 1 is the ORG type. Yes answers a check question if one comes, and Ok the
        // completion box.
        m_dialogs.answers.push_back(FileChoice{path("line.org"), 1});
        // The check before a ".org" export may ask first; the completion comes last.
        test::MessageBoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Ok});
        trigger(ID_FILE_SAVE);
        QVERIFY(!boxes.texts().isEmpty());
        // The survey has no line point list, so the completion message adds a line saying no turn
        // records were written.
        QCOMPARE(boxes.texts().last(),
                 QStringLiteral("测量数据输出完毕！\n没有电力线点列表，没有写出转角记录。"));
        QVERIFY(QFile::exists(path("line.org")));

        // Each count in the report adds one line to the message. An empty report gives the bare
        // message, and a CSV export ignores the report.
        OrgReport report;
        report.unknownType = 12;
        report.unusedGroupRows = 1;
        QCOMPARE(
            CCorvaneDoc::exportDoneMessage(ExportType::Org, report),
            QStringLiteral("测量数据输出完毕！\n12 行未写出：点类型不是已知的类型。\n"
                           "1 行未写出：“2点测路河塘房等”或“3点测房”的点没有用在任何对象中。"));
        QCOMPARE(CCorvaneDoc::exportDoneMessage(ExportType::Org, OrgReport{}),
                 QStringLiteral("测量数据输出完毕！"));
        QCOMPARE(CCorvaneDoc::exportDoneMessage(ExportType::Csv, report),
                 QStringLiteral("测量数据输出完毕！"));
    }

    // --- computations ----------------------------------------------------------------

    void calculationWithAResultTooLargeKeepsTheTable() {
        // P2 lies at 1e308 and -1e308, so its distance is not a finite number. The calculation
        // must stop before it changes anything.
        table().replaceAll(
            {rowOf({.name = "J1",
                    .north = "0",
                    .east = "0",
                    .start = "J1",
                    .end = "J2",
                    .type = kJStake}),
             rowOf({.name = "P1", .north = "5", .east = "1", .start = "J1", .end = "J2"}),
             rowOf({.name = "P2", .north = "1e308", .east = "-1e308", .start = "J1", .end = "J2"}),
             rowOf({.name = "J2",
                    .north = "10",
                    .east = "0",
                    .start = "J2",
                    .end = "J2",
                    .type = kJStake})},
            {});
        // The history is cleared so the later check that undo is impossible shows no step was
        // added.
        table().clearHistory();
        {
            test::MessageBoxAnswerer boxes;
            trigger(ID_LIST_DATA_CALCULATION);
            // The message counts rows from 1, so P2 at index 2 is "第 3 行". The current index is
            // set to that same row.
            QCOMPARE(boxes.texts(),
                     QStringList{QStringLiteral(
                         "第 3 行“累距[m]”列的计算结果不是有限的数（坐标或里程过大）。")});
            QCOMPARE(boxes.seen().front().icon, QMessageBox::Critical);
            QCOMPARE(boxes.seen().front().details, QStringLiteral("表格没有改动。"));
        }
        QCOMPARE(text(table(), 1, ColDistance), QString());
        QCOMPARE(text(table(), 2, ColDistance), QString());
        QVERIFY(!table().canUndo());
        QCOMPARE(m_frame->view()->list()->currentIndex().row(), 2);
    }

    void exportAppendsTheExtensionAndAsksBeforeReplacing_data() {
        // Filter 2 is EPT, so ".ept" is added unless the typed name ends in exactly ".ept".
        // "out.EPT" becomes "out.EPT.ept", so the extension is matched with letter case. The
        // replace question comes only when the written name exists.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("new file") << QStringLiteral("out") << QStringLiteral("out.ept") << false
                                  << QMessageBox::Ok << false << true;
        QTest::newRow("exists, keep") << QStringLiteral("out") << QStringLiteral("out.ept") << true
                                      << QMessageBox::No << true << false;
        QTest::newRow("exists, replace") << QStringLiteral("out") << QStringLiteral("out.ept")
                                         << true << QMessageBox::Yes << true << true;
        QTest::newRow("named exactly") << QStringLiteral("out.ept") << QStringLiteral("out.ept")
                                       << true << QMessageBox::Ok << false << true;
        QTest::newRow("capitals") << QStringLiteral("out.EPT") << QStringLiteral("out.EPT.ept")
                                  << false << QMessageBox::Ok << false << true;
    }
    void exportAppendsTheExtensionAndAsksBeforeReplacing() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, exists);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, asked);
        QFETCH(bool, replaced);
        importSurvey();
        // Both names: where letter case makes no difference (Windows) an earlier row's
        // "out.ept" is also "out.EPT".
        QDir(m_dir.path()).remove(written);
        QDir(m_dir.path()).remove(typed);
        if (exists) {
            QFile f(m_dir.filePath(written));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        m_dialogs.answers.push_back(FileChoice{m_dir.filePath(typed), 2});
        // The first answer is for the replace question if it comes, otherwise for the completion
        // box. Ok then answers the completion.
        test::MessageBoxAnswerer boxes({answer, QMessageBox::Ok});
        trigger(ID_FILE_SAVE);
        const QStringList texts = boxes.texts();
        const QString question = QStringLiteral("文件“%1”已存在，是否替换？")
                                     .arg(QDir::toNativeSeparators(m_dir.filePath(written)));
        QCOMPARE(texts.contains(question), asked);
        const QByteArray bytes = readFile(m_dir.filePath(written));
        // Any content other than "old" means the file was rewritten. A replaced file starts with
        // the header line and the J1 row, with CRLF line ends.
        QCOMPARE(bytes != "old", replaced);
        if (replaced) {
            QVERIFY(bytes.startsWith("header line\r\nJ1,"));
            QVERIFY(texts.contains(QStringLiteral("测量数据输出完毕！")));
            QVERIFY(!table().isModified());
        }
        // When the extension was added, no file with the typed name is created.
        if (!exists)
            QVERIFY(!QFile::exists(m_dir.filePath(typed)) || typed == written);
    }

    void exportUnderAFilterAsksFirst_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("no cancels") << QMessageBox::No << false;
        QTest::newRow("yes writes the rows shown") << QMessageBox::Yes << true;
    }
    void exportUnderAFilterAsksFirst() {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, written);
        // Showing only J stakes leaves 2 of 3 points, so the export first asks whether to write
        // only those. No is the default.
        importSurvey();
        table().setDisplayMode(DisplayMode::JStakes);
        QFile::remove(path("shown.ept"));
        m_dialogs.answers.push_back(FileChoice{path("shown.ept"), 2});
        test::MessageBoxAnswerer boxes({answer, QMessageBox::Ok});
        trigger(ID_FILE_SAVE);
        QCOMPARE(boxes.seen().front().text,
                 QStringLiteral("当前只显示了 2 个点（共 3 个点），是否只导出显示的 2 个点？"));
        QCOMPARE(boxes.seen().front().defaultButton, QMessageBox::No);
        // Answering No cancels before the file dialog opens, so no filters are recorded and no
        // file is written.
        QCOMPARE(m_dialogs.filtersAsked.size(), written ? 1 : 0);
        QCOMPARE(QFile::exists(path("shown.ept")), written);
        if (written) {
            QCOMPARE(readFile(path("shown.ept")).count("\r\n"), 3);  // other line + 2 stakes
            // Part of the table is not everything: the changes still count as not exported.
            table().setDisplayMode(DisplayMode::AllPoints);
        }
    }

    void onlyAnEptOfTheWholeTableCountsAsSaved_data() {
        // Only EPT, filter 2, of the whole table clears the modified flag; a CSV export, filter 3,
        // leaves it set.
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("modified");
        QTest::newRow("ept") << 2 << false;
        QTest::newRow("csv") << 3 << true;
    }
    void onlyAnEptOfTheWholeTableCountsAsSaved() {
        QFETCH(int, filter);
        importSurvey();
        table().setText(0, ColRemark, "x");
        m_dialogs.answers.push_back(FileChoice{path("saved"), filter});
        test::MessageBoxAnswerer boxes({QMessageBox::Ok});
        trigger(ID_FILE_SAVE);
        QTEST(table().isModified(), "modified");
    }

    void anOrgErrorSelectsTheRow() {
        importSurvey();
        // P1's segment end names no point. The check asks first, and Yes lets the export go on to
        // fail there.
        table().setText(1, ColSegmentEnd, "nowhere");
        QFile::remove(path("line.org"));
        m_dialogs.answers.push_back(FileChoice{path("line"), 1});
        // The check finds the error first and asks; going on behaves as before.
        test::MessageBoxAnswerer boxes({QMessageBox::Yes});
        trigger(ID_FILE_SAVE);
        // Two boxes: the check question, then a critical error naming P1, with details naming the
        // file. No file is written.
        QCOMPARE(boxes.seen().size(), size_t(2));
        QCOMPARE(boxes.seen().front().icon, QMessageBox::Question);
        QVERIFY(boxes.seen().front().text.contains(QStringLiteral("数据检查发现")));
        QCOMPARE(boxes.seen().back().text,
                 QStringLiteral("测量点 [ P1 ] 没有找到所属的电力线点，请检查！"));
        QCOMPARE(boxes.seen().back().icon, QMessageBox::Critical);
        QVERIFY(boxes.seen().back().details.contains(QStringLiteral("line.org")));
        QVERIFY(!QFile::exists(path("line.org")));
        // The filter is stored even though the export failed. The failing row becomes current and
        // selected.
        QCOMPARE(m_settings->exportFileFilter(), 1);
        QAbstractItemView* list = m_frame->view()->list();
        QCOMPARE(list->currentIndex().row(), 1);
        QVERIFY(list->selectionModel()->isRowSelected(1, QModelIndex()));
    }

    // Hundreds of errors: the question lists the first few and scrolls the rest, and
    // the answerer checks that the box and its buttons fit the screen.
    void theOrgQuestionKeepsALongListOfErrorsOnTheScreen() {
        // Two valid J stakes plus 244 points whose segment end names no point, so the check
        // reports 244 errors.
        std::vector<Row> rows{rowOf({.name = "J1",
                                     .north = "0",
                                     .east = "0",
                                     .start = "J1",
                                     .end = "J2",
                                     .type = kJStake}),
                              rowOf({.name = "J2",
                                     .north = "10",
                                     .east = "0",
                                     .start = "J2",
                                     .end = "J2",
                                     .type = kJStake})};
        for (int i = 1; i <= 244; ++i)
            rows.push_back(rowOf({.name = "P" + std::to_string(i),
                                  .north = "5",
                                  .east = "1",
                                  .start = "J1",
                                  .end = "nowhere"}));
        table().replaceAll(std::move(rows), {});
        m_dialogs.answers.push_back(FileChoice{path("line"), 1});
        test::MessageBoxAnswerer boxes({QMessageBox::No});
        trigger(ID_FILE_SAVE);
        QCOMPARE(boxes.seen().size(), size_t(1));
        const test::MessageBoxAnswerer::Seen& asked = boxes.seen().front();
        QCOMPARE(asked.text,
                 QStringLiteral(
                     "数据检查发现 244 个错误，导出的道亨格式文件会中止或有误。仍要导出吗？"));
        const QStringList shown = asked.details.split(QLatin1Char('\n'));
        // The details have 11 lines, the first naming P1. The last line points to the full list,
        // which begins with that same first line.
        QCOMPARE(shown.size(), 11);
        QVERIFY2(shown.front().contains(QStringLiteral("P1")), qPrintable(shown.front()));
        QCOMPARE(shown.back(), QStringLiteral("……另有 41 行，点“显示详细信息”查看全部。"));
        QVERIFY(asked.detailedText.startsWith(shown.front()));
        QVERIFY(asked.detailedText.endsWith(QStringLiteral("……（完整的列表见“数据检查”）\n")));
        // Answering No stops the export before any file is written.
        QVERIFY(!QFile::exists(path("line.org")));
    }

    void anUnwritableExportSaysSo() {
        importSurvey();
        // The folder does not exist, so writing fails and one critical box names the file.
        m_dialogs.answers.push_back(FileChoice{path("no/such/folder/out.ept"), 2});
        test::MessageBoxAnswerer boxes;
        trigger(ID_FILE_SAVE);
        QCOMPARE(boxes.seen().size(), size_t(1));
        QCOMPARE(boxes.seen().front().icon, QMessageBox::Critical);
        QVERIFY(boxes.seen().front().text.contains(QStringLiteral("out.ept")));
    }
};

}  // namespace corvane

QTEST_MAIN(corvane::MainFrameTest)
#include "mainframe_test.moc"
