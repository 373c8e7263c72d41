/*
 * Builds and runs the application's main window. It owns the point table and creates the document
 * object, which handles import, export and unsaved-change questions, and the view, which edits and
 * draws the table. Every command is a QAction made by addCommand and kept in m_actions under its
 * id, so the tool bar, the view bindings and the state updates find actions by id. That is why
 * createMenus must run before createToolBar and connectView. A StateWatcher keeps enabled and
 * checked states and the caption current; the frame also handles recent files, recovery copies,
 * window placement and file drops.
 */
#include "mainframe.h"

#include <algorithm>
#include <memory>

#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "aboutdlg.h"
#include "analysisdocks.h"
#include "appicons.h"
#include "columns.h"
#include "commandids.h"
#include "corvanedoc.h"
#include "corvaneview.h"
#include "cursorposition.h"
#include "drawingarea.h"
#include "filedialogs.h"
#include "filemeragedlg.h"
#include "geodocument.h"
#include "listcommands.h"
#include "listctrlex.h"
#include "longoperation.h"
#include "looks.h"
#include "messagebox.h"
#include "pathtext.h"
#include "pointtable.h"
#include "recoverycopy.h"
#include "recoverykeeper.h"
#include "recoveryoffer.h"
#include "settings.h"
#include "tablelistener.h"
#include "tablework.h"

namespace corvane {

/// Brings the commands' states up to date whenever the table's history, display
/// mode or lists change.
class CMainFrame::StateWatcher : public TableListener {
public:
    // Registers at construction and unregisters in the destructor, so it must be destroyed before
    // the table it refers to.
    StateWatcher(PointTable& table, CMainFrame& frame) : m_table(table), m_frame(frame) {
        m_table.addListener(this);
    }
    ~StateWatcher() override { m_table.removeListener(this); }

    // Any notification refreshes both the commands and the caption, because undo, redo and saving
    // each change both.
    void stateChanged() override {
        m_frame.updateCommandStates();
        m_frame.updateCaption();
    }

private:
    PointTable& m_table;
    CMainFrame& m_frame;
};

namespace {

QIcon commandIcon(const char16_t* name) {
    return appIcon(QString::fromUtf16(name));
}

}  // namespace

// m_dialogs starts out as the system dialogs, and setFileDialogs can swap them later.
CMainFrame::CMainFrame(CorvaneSettings& settings, QWidget* parent)
    : QMainWindow(parent),
      m_settings(settings),
      m_table(std::make_unique<PointTable>()),
      m_dialogs(&systemFileDialogs()) {
    setObjectName(QStringLiteral("MainFrame"));
    // Qt replaces "[*]" with a modified mark whenever setWindowModified(true) is in effect.
    setWindowTitle(defaultCaption() + QStringLiteral("[*]"));
    setWindowIcon(appIcon(QStringLiteral("corvane")));
    setAcceptDrops(true);
    // Read before the menus exist, so that updateCommandStates can check the matching look item.
    m_nLook = m_settings.applicationLook();

    // Both receive the table by reference, so it must outlive them. The destructor deletes the
    // view explicitly for this reason.
    m_doc = new CCorvaneDoc(*m_table, m_settings, this);
    m_view = new CCorvaneView(*m_table, m_settings, this);
    setCentralWidget(m_view);

    // Menus come first, because createToolBar and connectView look up the actions that addCommand
    // registers.
    createMenus();
    createToolBar();
    createStatusBar();
    connectView();
    installAnalysisDocks(*this);
    // A cell still being edited is stored before any question about unsaved changes.
    m_doc->setOpenEditCommitter([this] {
        if (m_view)
            m_view->list()->commitOpenEdit();
    });
    connect(m_doc, &CCorvaneDoc::imported, this, &CMainFrame::onImported);
    connect(m_doc, &CCorvaneDoc::problemAtRow, this, &CMainFrame::selectRow);
    connect(m_doc, &CCorvaneDoc::statusMessage, this, &CMainFrame::showStatus);
    // The plan cursor's place, with latitude and longitude once a system is chosen.
    auto cursorText = std::make_shared<CursorPositionText>();
    cursorText->setCoordinateSystem(m_settings.coordinateSystem(),
                                    CursorPositionText::Opening::OnFirstPosition);
    connect(
        m_doc, &CCorvaneDoc::coordinateSystemChanged, this,
        [this, cursorText](const QString& label) {
            // The label is stored first, then the settings' resulting system is handed to the
            // cursor text, and last the status pane shows the label.
            m_settings.setCoordinateSystemLabel(label);
            cursorText->setCoordinateSystem(m_settings.coordinateSystem());
            // Panes are looked up by object name each time; if one is not found, nothing is
            // changed.
            if (auto* pane = statusBar()->findChild<QLabel*>(QStringLiteral("CoordinateSystem")))
                pane->setText(label);
        });
    connect(m_view->drawingArea(), &DrawingArea::cursorMoved, this,
            [this, cursorText](double north, double east) {
                if (auto* pane = statusBar()->findChild<QLabel*>(QStringLiteral("CursorPosition")))
                    pane->setText(cursorText->textFor(north, east));
            });
    // Leaving the drawing area empties the pane rather than keeping a stale position.
    connect(m_view->drawingArea(), &DrawingArea::cursorLeft, this, [this] {
        if (auto* pane = statusBar()->findChild<QLabel*>(QStringLiteral("CursorPosition")))
            pane->clear();
    });

    // Goes through the same handler as the menu, so the saved look is applied, saved again and
    // checked in the menu.
    OnApplicationLook(m_nLook);
    // The first start fills the screen even where nothing maximises windows.
    if (!restoreGeometry(m_settings.windowGeometry()) && screen())
        setGeometry(screen()->availableGeometry());
    else
        keepOnScreen();
    // restoreState matches tool bars and docks by object name, which is why the tool bar gets one
    // in createToolBar.
    restoreState(m_settings.windowState());

    // Created once the actions exist. Until then updateCommandStates returns early because
    // m_actions is empty.
    m_watcher = std::make_unique<StateWatcher>(*m_table, *this);
    updateRecentFileMenu();
    updateCommandStates();
}

CMainFrame::~CMainFrame() {
    // The view, the watcher and the recovery keeper listen to the table; they go before
    // it does. The keeper's going is the clean exit that removes the copy.
    m_recovery.reset();
    m_watcher.reset();
    // Deleted by hand because Qt deletes children only in the base-class destructor, after m_table
    // has already gone. The pointer is cleared so that callbacks testing m_view see null.
    delete m_view;
    m_view = nullptr;
}

QString CMainFrame::defaultCaption() {
    return QStringLiteral("Tessaly - Corvane");
}

// Null for an id that was never registered. Callers that dereference the result depend on the id
// having been added first.
QAction* CMainFrame::commandAction(int id) const {
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// Also handed to the document, so import, export and the merge dialog all use the same dialogs.
void CMainFrame::setFileDialogs(FileDialogs& dialogs) {
    m_dialogs = &dialogs;
    m_doc->setFileDialogs(dialogs);
}

// The prompt carries the status tip and, after the first newline, the tool tip: "A\nB" gives
// status tip "A" and tool tip "B". Without a newline, no tool tip is set. The id goes into data()
// and m_actions, and a later command with the same id replaces the map entry.
QAction* CMainFrame::addCommand(QMenu* menu, int id, const QString& text, const QString& prompt,
                                const QKeySequence& shortcut) {
    auto* action = new QAction(text, this);
    action->setData(id);
    const qsizetype split = prompt.indexOf(u'\n');
    action->setStatusTip(split < 0 ? prompt : prompt.left(split));
    if (split >= 0)
        action->setToolTip(prompt.mid(split + 1));
    // An empty sequence leaves the action without a shortcut, which is how List entries without
    // keys end up.
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    if (menu)
        menu->addAction(action);
    // On the window too, so that the keys work whatever has the focus.
    addAction(action);
    m_actions[id] = action;
    return action;
}

void CMainFrame::createMenus() {
    createFileMenu();
    createEditMenu();
    createListMenu();
    createViewMenu();
    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    QAction* about = addCommand(help, ID_APP_ABOUT, QStringLiteral("关于 Corvane(&A)..."),
                                QStringLiteral("显示程序信息、版本号和版权\n关于"));
    about->setIcon(commandIcon(u"about"));
    connect(about, &QAction::triggered, this, &CMainFrame::OnAppAbout);
}

void CMainFrame::createFileMenu() {
    m_fileMenu = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    QAction* open = addCommand(m_fileMenu, ID_FILE_OPEN, QStringLiteral("导入原始数据(&O)..."),
                               QStringLiteral("导入原始的外业电力测量数据\n导入数据"),
                               QKeySequence(Qt::CTRL | Qt::Key_O));
    open->setIcon(commandIcon(u"import"));
    connect(open, &QAction::triggered, m_doc, &CCorvaneDoc::OnFileImport);
    QAction* save = addCommand(m_fileMenu, ID_FILE_SAVE, QStringLiteral("导出计算数据(&S)"),
                               QStringLiteral("将当前计算的电力数据导出\n导出数据"),
                               QKeySequence(Qt::CTRL | Qt::Key_S));
    save->setIcon(commandIcon(u"export"));
    connect(save, &QAction::triggered, m_doc, &CCorvaneDoc::OnFileExport);
    m_fileMenu->addSeparator();
    QAction* merge = addCommand(m_fileMenu, ID_FILE_MERGE, QStringLiteral("文件合并(&M)..."),
                                QStringLiteral("将电力线文件进行合并\n文件合并"));
    connect(merge, &QAction::triggered, this, &CMainFrame::OnFileMerge);

    // Kept in a member so updateRecentFileMenu can hide it when there are no recent files.
    m_recentSeparator = m_fileMenu->addSeparator();
    // A fixed number of hidden slots are made once. updateRecentFileMenu fills and shows as many
    // slots as there are files.
    for (int i = 0; i < CorvaneSettings::kRecentFileCount; ++i) {
        auto* recent = new QAction(this);
        recent->setVisible(false);
        connect(recent, &QAction::triggered, this,
                [this, recent] { openFile(recent->data().toString()); });
        m_fileMenu->addAction(recent);
        m_recentActions.append(recent);
    }

    m_fileMenu->addSeparator();
    QAction* exit = addCommand(m_fileMenu, ID_APP_EXIT, QStringLiteral("退出(&X)"),
                               QStringLiteral("退出应用程序；提示保存文档\n退出"));
    // QuitRole lets platforms that place quit in an application menu move this item there.
    exit->setMenuRole(QAction::QuitRole);
    // Goes through close(), so closeEvent's checks apply just as they do for the window's close
    // button.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    // Ctrl+N has no menu item.
    QAction* fresh =
        addCommand(nullptr, ID_FILE_NEW, QStringLiteral("新建(&N)"),
                   QStringLiteral("清空当前数据\n新建"), QKeySequence(Qt::CTRL | Qt::Key_N));
    // Same path as any other command: it is on the window, so the key works even though no menu
    // shows it.
    connect(fresh, &QAction::triggered, this, &CMainFrame::OnFileNew);
}

void CMainFrame::createEditMenu() {
    QMenu* edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    QAction* undo = addCommand(edit, ID_EDIT_UNDO, QStringLiteral("撤销(&U)"),
                               QStringLiteral("撤销上一步操作\n撤销"));
    // setShortcuts replaces the single shortcut, so both key sequences undo.
    undo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)});
    connect(undo, &QAction::triggered, this, &CMainFrame::OnEditUndo);
    QAction* redo = addCommand(edit, ID_EDIT_REDO, QStringLiteral("重做(&R)"),
                               QStringLiteral("重做上一步撤销的操作\n重做"),
                               QKeySequence(Qt::CTRL | Qt::Key_Y));
    connect(redo, &QAction::triggered, this, &CMainFrame::OnEditRedo);
    edit->addSeparator();
    // Copy, cut and paste are connected to the view in connectView, not here.
    QAction* copy = addCommand(edit, ID_EDIT_COPY, QStringLiteral("复制(&C)"),
                               QStringLiteral("将选择的行复制到剪贴板\n复制"));
    copy->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
    QAction* paste = addCommand(edit, ID_EDIT_PASTE, QStringLiteral("粘贴(&P)"),
                                QStringLiteral("从当前单元格起粘贴剪贴板中的表格\n粘贴"));
    paste->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
    // Cells are not emptied through the clipboard, so the cut keys copy.
    QAction* cut = addCommand(nullptr, ID_EDIT_CUT, QStringLiteral("剪切(&T)"),
                              QStringLiteral("将选择的行复制到剪贴板\n剪切"));
    cut->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)});
    edit->addSeparator();
    QAction* find = addCommand(edit, ID_EDIT_FIND, QStringLiteral("查找点(&F)..."),
                               QStringLiteral("按点名或点名的一部分查找点\n查找"),
                               QKeySequence(Qt::CTRL | Qt::Key_F));
    // m_view already exists here because the constructor creates it before createMenus runs.
    connect(find, &QAction::triggered, m_view, &CCorvaneView::OnFind);
    QAction* next =
        addCommand(edit, ID_EDIT_FIND_NEXT, QStringLiteral("查找下一个(&N)"),
                   QStringLiteral("查找下一个点名相符的点\n查找下一个"), QKeySequence(Qt::Key_F3));
    connect(next, &QAction::triggered, m_view, &CCorvaneView::OnFindNext);
}

void CMainFrame::createListMenu() {
    QMenu* list = menuBar()->addMenu(QStringLiteral("列表(&L)"));
    // Takes its texts from the shared List table. Prompt and tip are joined with a newline so that
    // addCommand splits them back into status tip and tool tip.
    const auto add = [&](int id, const char16_t* icon = nullptr) {
        const ListCommandText t = listCommandText(id);
        QAction* action = addCommand(list, id, t.text, t.prompt + u'\n' + t.tip, t.keys);
        if (icon)
            action->setIcon(commandIcon(icon));
    };
    add(ID_LIST_INSERT_ROW);
    add(ID_LIST_DELETE_CHECKED, u"deletechecked");
    list->addSeparator();
    add(ID_LIST_MOVE_UP, u"moveup");
    add(ID_LIST_MOVE_DOWN, u"movedown");
    add(ID_LIST_MOVE_FIRST);
    add(ID_LIST_MOVE_LAST);
    list->addSeparator();
    add(ID_LIST_COPY_LINE_TO_CHECKED);
    list->addSeparator();
    add(ID_LIST_LINE_POINT_SELECT, u"linepoints");
    list->addSeparator();
    add(ID_LIST_DATA_CALCULATION, u"calculate");
    add(ID_LIST_AUTO_SELECT_LINE, u"autoselect");
    list->addSeparator();
    add(ID_LIST_POINT_PROJECT);
    add(ID_LIST_POINT_TYPE_BY_NAME);
    // Connected here; the other List commands are bound in connectView.
    connect(commandAction(ID_LIST_POINT_TYPE_BY_NAME), &QAction::triggered, m_view,
            &CCorvaneView::OnPointTypeByName);
}

void CMainFrame::createViewMenu() {
    QMenu* view = menuBar()->addMenu(QStringLiteral("视图(&V)"));
    QMenu* bars = view->addMenu(QStringLiteral("工具栏和停靠窗口(&T)"));
    // The submenu's action carries the id so createToolBar can find it and add the tool bar's
    // toggle.
    bars->menuAction()->setData(ID_VIEW_TOOLBAR);
    QAction* statusBarAction = addCommand(view, ID_VIEW_STATUS_BAR, QStringLiteral("状态栏(&S)"),
                                          QStringLiteral("显示或隐藏状态栏\n切换状态栏"));
    statusBarAction->setCheckable(true);
    statusBarAction->setChecked(true);
    // Uses toggled rather than triggered, so a programmatic setChecked also shows or hides the
    // bar.
    connect(statusBarAction, &QAction::toggled, this,
            [this](bool on) { statusBar()->setVisible(on); });
    view->addSeparator();

    QMenu* looks = view->addMenu(QStringLiteral("应用程序外观(&A)"));
    QMenu* office2007 = nullptr;
    m_lookGroup = new QActionGroup(this);
    // ExclusiveOptional allows at most one checked item but also none, so updateCommandStates can
    // leave every look unchecked.
    m_lookGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // The Office 2007 submenu is created when the first look belonging to it is reached. Looks
    // that are not in it go straight into the looks menu, in the order applicationLooks gives.
    for (const LookInfo& look : applicationLooks()) {
        if (look.office2007 && !office2007)
            office2007 = looks->addMenu(QStringLiteral("Office 2007(&7)"));
        QAction* action = addCommand(look.office2007 ? office2007 : looks, look.id,
                                     QString::fromUtf16(look.menuText), QString());
        action->setCheckable(true);
        m_lookGroup->addAction(action);
        const int id = look.id;
        // The id is copied into the lambda, so each action applies its own look.
        connect(action, &QAction::triggered, this, [this, id] { OnApplicationLook(id); });
    }
    view->addSeparator();

    addCommand(view, ID_VIEW_FIT_ALL, QStringLiteral("全显视图(&F)"),
               QStringLiteral("在图形上全部显示图形\n全显视图"))
        ->setIcon(commandIcon(u"fitall"));
    addCommand(view, ID_VIEW_SPLIT_RATIO, QStringLiteral("视图分隔比例(&I)..."),
               QStringLiteral("视图分隔比例\n视图分隔比例"));
    view->addSeparator();
    m_filterGroup = new QActionGroup(this);
    m_filterGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // The three filters share one group, and updateCommandStates checks the one that matches the
    // table's display mode.
    for (QAction* action :
         {addCommand(view, ID_VIEW_SHOW_ALL_POINTS, QStringLiteral("显示所有点(&L)"),
                     QStringLiteral("显示所有的点\n显示所有点")),
          addCommand(view, ID_VIEW_SHOW_J_STAKES, QStringLiteral("仅显示J桩(&J)"),
                     QStringLiteral("仅显示J桩点\n仅显示J桩点")),
          addCommand(view, ID_VIEW_SHOW_Z_STAKES, QStringLiteral("仅显示Z桩(&Z)"),
                     QStringLiteral("仅显示Z桩点\n仅显示Z桩点"))}) {
        action->setCheckable(true);
        m_filterGroup->addAction(action);
    }
    view->addSeparator();
    addCommand(view, ID_VIEW_SORT_BY_DISTANCE, QStringLiteral("按累距排序显示(&D)"),
               QStringLiteral("按累距排序显示\n按累距排序"),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
}

void CMainFrame::createToolBar() {
    m_toolBar = new QToolBar(QStringLiteral("标准"), this);
    m_toolBar->setObjectName(QStringLiteral("StandardToolBar"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setMovable(true);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    // Zero marks a separator. Every other id must already have been registered by the menus.
    const int layout[] = {ID_FILE_OPEN,
                          ID_FILE_SAVE,
                          0,
                          ID_LIST_MOVE_UP,
                          ID_LIST_MOVE_DOWN,
                          ID_LIST_DELETE_CHECKED,
                          0,
                          ID_LIST_LINE_POINT_SELECT,
                          0,
                          ID_LIST_AUTO_SELECT_LINE,
                          ID_LIST_DATA_CALCULATION,
                          0,
                          ID_VIEW_FIT_ALL,
                          0,
                          ID_APP_ABOUT};
    for (int id : layout) {
        if (id == 0)
            m_toolBar->addSeparator();
        else
            m_toolBar->addAction(commandAction(id));
    }
    // The bars submenu lists the tool bar with a check mark for showing it.
    for (QAction* action : menuBar()->actions()) {
        QMenu* menu = action->menu();
        if (!menu)
            continue;
        for (QAction* item : menu->actions())
            if (item->menu() && item->data().toInt() == ID_VIEW_TOOLBAR)
                item->menu()->addAction(m_toolBar->toggleViewAction());
    }
}

void CMainFrame::createStatusBar() {
    auto* ready = new QLabel(QStringLiteral("就绪"), this);
    ready->setObjectName(QStringLiteral("IdleText"));
    statusBar()->addWidget(ready, 1);
    // Shown by long operations: the readers and writers do not report their steps,
    // so it says "busy" rather than how far.
    auto* busy = new QProgressBar(this);
    busy->setObjectName(QStringLiteral("BusyIndicator"));
    // A 0..0 range makes QProgressBar show a busy animation instead of a fraction.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(160, 14);
    busy->hide();
    statusBar()->addPermanentWidget(busy);
    // Kept apart from the messages: the next message must not take it away.
    auto* hidden = new QLabel(this);
    // runOperation and the handlers here find these panes later by their object names.
    hidden->setObjectName(QStringLiteral("HiddenLabels"));
    hidden->hide();
    statusBar()->addPermanentWidget(hidden);
    auto* cursor = new QLabel(this);
    cursor->setObjectName(QStringLiteral("CursorPosition"));
    statusBar()->addPermanentWidget(cursor);
    // The coordinate system the map and GIS files are read and written in, by the name
    // kept with it: the geographic module is not opened for it.
    auto* system = new QLabel(m_settings.coordinateSystemLabel(), this);
    system->setObjectName(QStringLiteral("CoordinateSystem"));
    statusBar()->addPermanentWidget(system);
    for (const char16_t* indicator : {u"CAP", u"NUM", u"SCRL"}) {
        auto* pane = new QLabel(QString::fromUtf16(indicator), this);
        pane->setObjectName(QString::fromUtf16(indicator));
        pane->setAlignment(Qt::AlignCenter);
        // Each pane is sized to fit "SCRL" plus 12 pixels, so all three come out the same width.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12);
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Lock key states are not portably readable; shown dimmed like a key that is off.
        pane->setEnabled(false);
        statusBar()->addPermanentWidget(pane);
    }
}

void CMainFrame::connectView() {
    // A generic lambda, so any CCorvaneView slot can be bound to the action registered under the
    // given id.
    auto bind = [this](int id, auto slot) {
        connect(commandAction(id), &QAction::triggered, m_view, slot);
    };
    bind(ID_LIST_INSERT_ROW, &CCorvaneView::OnInsertRow);
    bind(ID_LIST_DELETE_CHECKED, &CCorvaneView::OnDeleteCheckedRows);
    bind(ID_LIST_MOVE_UP, &CCorvaneView::OnMoveRowUp);
    bind(ID_LIST_MOVE_DOWN, &CCorvaneView::OnMoveRowDown);
    bind(ID_LIST_MOVE_FIRST, &CCorvaneView::OnMoveRowFirst);
    bind(ID_LIST_MOVE_LAST, &CCorvaneView::OnMoveRowLast);
    bind(ID_LIST_COPY_LINE_TO_CHECKED, &CCorvaneView::OnCopyLineToChecked);
    bind(ID_LIST_LINE_POINT_SELECT, &CCorvaneView::OnLinePointSelect);
    bind(ID_LIST_DATA_CALCULATION, &CCorvaneView::OnDataCalculation);
    bind(ID_LIST_AUTO_SELECT_LINE, &CCorvaneView::OnAutoSelectLine);
    bind(ID_LIST_POINT_PROJECT, &CCorvaneView::OnPointProject);
    bind(ID_VIEW_FIT_ALL, &CCorvaneView::OnFitAll);
    bind(ID_VIEW_SPLIT_RATIO, &CCorvaneView::OnSplitRatio);
    bind(ID_VIEW_SHOW_ALL_POINTS, &CCorvaneView::OnShowAllPoints);
    bind(ID_VIEW_SHOW_J_STAKES, &CCorvaneView::OnShowJStakes);
    bind(ID_VIEW_SHOW_Z_STAKES, &CCorvaneView::OnShowZStakes);
    bind(ID_VIEW_SORT_BY_DISTANCE, &CCorvaneView::OnSortByDistance);
    bind(ID_EDIT_COPY, &CCorvaneView::OnEditCopy);
    bind(ID_EDIT_CUT, &CCorvaneView::OnEditCopy);
    bind(ID_EDIT_PASTE, &CCorvaneView::OnEditPaste);
    connect(m_view, &CCorvaneView::statusMessage, this, &CMainFrame::showStatus);
    // Hidden while empty so the pane takes up no room.
    connect(m_view, &CCorvaneView::hiddenLabelsChanged, this, [this](const QString& text) {
        auto* field = statusBar()->findChild<QLabel*>(QStringLiteral("HiddenLabels"));
        field->setText(text);
        field->setVisible(!text.isEmpty());
    });
    connect(m_view, &CCorvaneView::commandStateChanged, this, &CMainFrame::updateCommandStates);
}

void CMainFrame::updateCommandStates() {
    // Returns early while the actions are not yet built or the table is gone.
    if (!m_table || m_actions.empty())
        return;
    QAction* undo = commandAction(ID_EDIT_UNDO);
    QAction* redo = commandAction(ID_EDIT_REDO);
    undo->setEnabled(m_table->canUndo());
    redo->setEnabled(m_table->canRedo());
    // With an undo step labelled 新建, the tool tip reads 撤销：新建. With no step to undo, it is plain
    // 撤销.
    undo->setToolTip(
        m_table->canUndo()
            ? QStringLiteral("撤销：%1").arg(QString::fromStdString(m_table->undoLabel()))
            : QStringLiteral("撤销"));
    redo->setToolTip(
        m_table->canRedo()
            ? QStringLiteral("重做：%1").arg(QString::fromStdString(m_table->redoLabel()))
            : QStringLiteral("重做"));

    // Moving rows under a filter would shuffle rows the user cannot see.
    const DisplayMode mode = m_table->displayMode();
    // The view decides when it exists. Without a view, moving is allowed only in the all-points
    // mode.
    const bool canMove = m_view ? m_view->OnUpdateMoveRow() : mode == DisplayMode::AllPoints;
    for (int id : {ID_LIST_MOVE_UP, ID_LIST_MOVE_DOWN, ID_LIST_MOVE_FIRST, ID_LIST_MOVE_LAST})
        commandAction(id)->setEnabled(canMove);
    commandAction(ID_VIEW_SHOW_ALL_POINTS)->setChecked(mode == DisplayMode::AllPoints);
    commandAction(ID_VIEW_SHOW_J_STAKES)->setChecked(mode == DisplayMode::JStakes);
    commandAction(ID_VIEW_SHOW_Z_STAKES)->setChecked(mode == DisplayMode::ZStakes);

    // Each look's action is checked exactly when its id is the current m_nLook.
    for (const LookInfo& look : applicationLooks())
        commandAction(look.id)->setChecked(look.id == m_nLook);
}

void CMainFrame::updateCaption() {
    // The caption names the file the table came from, and follows undo and redo; the
    // window system marks a table not yet saved where the "[*]" stands.
    const std::string& source = m_table->source();
    // Without a source the title is just the default caption. With one, the shown path follows the
    // caption in brackets.
    setWindowTitle(source.empty()
                       ? defaultCaption() + QStringLiteral("[*]")
                       : QStringLiteral("%1 [ %2 ][*]")
                             .arg(defaultCaption(), shownPath(QString::fromStdString(source))));
    // Follows undo and redo, so stepping back to the saved state clears the modified mark again.
    setWindowModified(m_table->isModified());
}

void CMainFrame::OnApplicationLook(int id) {
    WaitCursor wait;
    m_nLook = id;
    applyApplicationLook(id);
    // The same sheet styles the menu bar, the status bar and the tool bar. The tool bar is tested
    // because the constructor applies the look after creating it, but this handler guards against
    // its absence anyway.
    const QString sheet = barStyleSheet(id);
    menuBar()->setStyleSheet(sheet);
    statusBar()->setStyleSheet(sheet);
    if (m_toolBar)
        m_toolBar->setStyleSheet(sheet);
    // Saved at once, so the choice survives even if the window is not closed normally.
    m_settings.setApplicationLook(id);
    updateCommandStates();
    update();
}

void CMainFrame::OnFileNew() {
    // confirmDiscard may ask whether to save, and declining stops here with the table untouched.
    if (!m_doc->confirmDiscard())
        return;
    // A table that is already empty and has no source is left alone, so no empty replacement is
    // recorded.
    const bool empty = m_table->fullRowCount() == 0 && m_table->otherLines().empty() &&
                       m_table->linePoints().empty() && m_table->source().empty();
    if (!empty) {
        WaitCursor wait;
        // Lives only for this block, so it ends right after the replacement.
        PointTable::Command command(*m_table, "新建");
        m_table->replaceAll({}, {});
    }
    // Marked saved in both cases, so the caption loses its modified mark.
    m_table->markSaved();
    showStatus(QStringLiteral("就绪"));
}

void CMainFrame::startRecovery(const QString& folder) {
    // Only one keeper per window: a second call returns at once.
    if (m_recovery)
        return;
    auto keeper = std::make_unique<RecoveryKeeper>(*m_table, m_settings.recoveryDelay());
    const QString where = folder.isEmpty() ? RecoveryKeeper::defaultFolder() : folder;
    // If the folder cannot be used, the keeper is dropped and this session keeps no recovery
    // copies.
    if (!keeper->start(where)) {
        showStatus(QStringLiteral("无法使用恢复副本文件夹“%1”，本次不保存恢复副本。")
                       .arg(shownPath(where)));
        return;
    }
    m_recovery = std::move(keeper);
    connect(m_recovery.get(), &RecoveryKeeper::statusMessage, this, &CMainFrame::showStatus);
    // Asked once the window is up, before a file named on the command line is read.
    QTimer::singleShot(0, this, [this] {
        // The chosen state is restored as a table edit whose extent is its row count. The plan is
        // then fitted to the restored points.
        offerRecoveryCopies(this, *m_recovery, [this](RecoveryState state) {
            const size_t extent = state.rows.size();
            runTableEdit(this, *m_table, QStringLiteral("正在恢复……"), extent,
                         [&] { restoreRecoveryState(*m_table, std::move(state)); });
            m_view->OnFitAll();
            showStatus(QStringLiteral("已恢复上次未导出的修改"));
        });
    });
}

void CMainFrame::OnFileMerge() {
    // Modal: the merge works on files through the current dialogs and does not touch the table
    // here.
    CFileMerageDlg dialog(*m_dialogs, this);
    dialog.exec();
}

void CMainFrame::OnAppAbout() {
    CAboutDlg dialog(this);
    dialog.exec();
}

void CMainFrame::OnEditUndo() {
    // A cell being edited is committed first, so the step undone is the one the user
    // sees last and no editor is left pointing at a row that moved.
    if (m_view)
        m_view->list()->commitOpenEdit();
    // keepSelectionOver lets the view put the selection back after the step. The step's extent and
    // a busy label go to runTableEdit.
    keepSelectionOver([&] {
        runTableEdit(this, *m_table, QStringLiteral("正在撤消……"), m_table->undoExtent(),
                     [&] { m_table->undo(); });
    });
}

void CMainFrame::OnEditRedo() {
    // Committed first for the same reason as in undo.
    if (m_view)
        m_view->list()->commitOpenEdit();
    keepSelectionOver([&] {
        runTableEdit(this, *m_table, QStringLiteral("正在重做……"), m_table->redoExtent(),
                     [&] { m_table->redo(); });
    });
}

// Without a view, the edit simply runs.
void CMainFrame::keepSelectionOver(const std::function<void()>& edit) {
    if (m_view)
        m_view->keepSelectionOver(edit);
    else
        edit();
}

bool CMainFrame::openFile(const QString& path) {
    // A drop or a queued open may arrive while a file is still being read or written.
    if (longOperationRunning())
        return false;
    const bool done = m_doc->openFile(path);
    // A failed open of a path that no longer exists removes it from the recent list. A failure for
    // any other reason keeps it.
    if (!done && !QFileInfo::exists(path)) {
        QStringList files = m_settings.recentFiles();
        files.removeAll(path);
        m_settings.setRecentFiles(files);
        updateRecentFileMenu();
    }
    return done;
}

void CMainFrame::onImported(const QString& path, const QString& summary) {
    Q_UNUSED(summary);
    // Stored as an absolute path, so one file opened through different relative paths appears only
    // once.
    addRecentFile(QFileInfo(path).absoluteFilePath());
    m_view->OnFitAll();
}

// Moves the path to the front, dropping any earlier copy, and trims the list to kRecentFileCount;
// with a full list, a new path pushes out the oldest one.
void CMainFrame::addRecentFile(const QString& path) {
    QStringList files = m_settings.recentFiles();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > CorvaneSettings::kRecentFileCount)
        files.removeLast();
    m_settings.setRecentFiles(files);
    updateRecentFileMenu();
}

void CMainFrame::updateRecentFileMenu() {
    const QStringList files = m_settings.recentFiles();
    for (int i = 0; i < m_recentActions.size(); ++i) {
        QAction* action = m_recentActions.at(i);
        const bool used = i < files.size();
        action->setVisible(used);
        if (!used)
            continue;
        // The first slot reads "&1" followed by the shown path, so its access key is 1.
        action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shownPath(files.at(i))));
        action->setData(files.at(i));
        action->setStatusTip(QStringLiteral("导入 %1").arg(shownPath(files.at(i))));
    }
    // The separator shows only when at least one recent slot does.
    m_recentSeparator->setVisible(!files.isEmpty());
}

void CMainFrame::selectRow(int row) {
    // Rows outside the table's rowCount are ignored.
    if (row >= 0 && row < m_table->rowCount())
        m_view->list()->selectRow(row);
}

void CMainFrame::keepOnScreen() {
    // A maximised or full-screen window, or one without a screen, is left as it is.
    if (!screen() || isMaximized() || isFullScreen())
        return;
    // A geometry saved on a larger screen (or a taller window) would put the status bar
    // below the screen's edge: shrink to the room there is, frame included, and move in.
    const QRect room = screen()->availableGeometry();
    const QRect frame = frameGeometry();
    // The frame margins are the gap between the frame and client rectangles. They are known only
    // once the window is framed, which is why showEvent calls this again later.
    const QMargins border(geometry().left() - frame.left(), geometry().top() - frame.top(),
                          frame.right() - geometry().right(), frame.bottom() - geometry().bottom());
    QRect inner = geometry();
    inner.setWidth(std::min(inner.width(), room.width() - border.left() - border.right()));
    // For example, with room 1920×1040 at the origin, borders 8,31,8,8 and a client of 1900×1100
    // at (100,50), the width stays 1900 and the height becomes 1040−39=1001.
    inner.setHeight(std::min(inner.height(), room.height() - border.top() - border.bottom()));
    QRect outer = inner.marginsAdded(border);
    // QRect's right edge is left+width−1, hence the +1. Continuing the example, the outer
    // 1916-wide frame at 92 is clamped to 4 and its top from 19 to 0, so the client lands at
    // (12,31).
    outer.moveLeft(std::clamp(outer.left(), room.left(), room.right() - outer.width() + 1));
    outer.moveTop(std::clamp(outer.top(), room.top(), room.bottom() - outer.height() + 1));
    setGeometry(outer.marginsRemoved(border));
}

void CMainFrame::showStatus(const QString& text) {
    statusBar()->showMessage(text);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Refused while a long operation runs or when the user declines to discard changes. Geometry
    // and state are saved only on an accepted close.
    if (longOperationRunning() || !m_doc->confirmDiscard()) {
        event->ignore();
        return;
    }
    m_settings.setWindowGeometry(saveGeometry());
    m_settings.setWindowState(saveState());
    event->accept();
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The window manager's frame is known only once the window is shown.
    if (!m_placed) {
        m_placed = true;
        // Queued so it runs once the window system has placed and framed the window. m_placed
        // makes this happen only on the first show.
        QTimer::singleShot(0, this, &CMainFrame::keepOnScreen);
    }
}

namespace {

/// A file is only read, so the drop is a copy: a move, which a file manager proposes by
/// default and may carry out by deleting the user's file, is never accepted.
bool acceptAsCopy(QDropEvent* event) {
    // Only the first URL is considered. It must be a local file, and the source must offer
    // copying.
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile() ||
        !event->possibleActions().testFlag(Qt::CopyAction))
        return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

}  // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Accepting here is what lets a drop arrive at all; when the test fails, the drag is refused.
    acceptAsCopy(event);
}

void CMainFrame::dropEvent(QDropEvent* event) {
    // The same test runs again, so a drop that does not qualify is ignored.
    if (!acceptAsCopy(event))
        return;
    const QList<QUrl> urls = event->mimeData()->urls();
    // Asked and imported after the drop has finished, not inside it.
    const QString path = urls.first().toLocalFile();
    // Queued so the import, and any dialog it shows, run after the drop event has returned to the
    // source.
    QTimer::singleShot(0, this, [this, path] { openFile(path); });
}

}  // namespace corvane
