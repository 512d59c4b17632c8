/*
 * Lists the saved presets and lets the user filter, rename, reorder, apply, remove and export
 * them. A list model reads the WindowPresets store directly and sits under a case-insensitive
 * filter proxy, which the search field drives and the list view shows. Renames and drag moves
 * reach the model, and the model hands them back to the dialog through two callbacks that call the
 * window's preset steps. The store's presetsChanged signal then refreshes the model, the count
 * line and the buttons. The view works in filter rows, so every action maps them to source rows
 * before it indexes the store's list.
 */
#include "app/window/presets_manager.h"

#include "app/window/window_presets.h"

#include <QAbstractListModel>
#include <QBoxLayout>
#include <QHash>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QShortcut>
#include <QSortFilterProxyModel>

#include <algorithm>
#include <functional>
#include <utility>

namespace rainquill {

namespace {

// The payload of a drag: the dragged presets' names joined by newlines in UTF-8. Drops without
// this type are refused.
const QString kNamesMimeType = QStringLiteral("application/x-rainquill-preset-names");
// The strip of colours before each name: wider than the menu's, the list has the room.
constexpr QSize kListStripSize(40, 14);
// The size the dialog opens at; fitScreen shrinks it to what the screen can hold.
constexpr QSize kManagerSize(460, 480);
// What a window manager's frame may take around the manager, in each direction.
constexpr int kFrameAllowance = 48;

} // namespace

// The saved presets as the store holds them, in its order; it reads the store itself, so that a
// list of ten thousand costs no copy. Renames and moves go through the window's steps.
class PresetListModel : public QAbstractListModel
{
public:
    using Rename = std::function<bool(const QString& from, const QString& to)>;
    using Move = std::function<void(const QStringList& names, int before)>;

    // m_rows is a snapshot of the store's count. presetsChanged compares against it to tell a
    // rename or move from an addition or removal, and rowCount and data answer from it.
    PresetListModel(WindowPresets& presets, Rename rename, Move move, QObject* parent)
        : QAbstractListModel(parent), m_presets(presets), m_rename(std::move(rename)),
          m_move(std::move(move)), m_rows(int(saved().size()))
    {
    }

    // The store changed: names or order only when the number stayed (a rename, a move), else a
    // new list.
    void presetsChanged()
    {
        // Strips are cached by row. After a rename or move a row may hold another preset, so every
        // cached strip is dropped.
        m_strips.clear();
        const int rows = int(saved().size());
        // When the count is unchanged, dataChanged over all rows keeps the view's selection and
        // scroll position. For example, moving 3 of 10 presets leaves 10 rows whose texts and
        // strips are simply read again.
        if (rows == m_rows) {
            if (rows > 0)
                emit dataChanged(index(0), index(rows - 1));
            return;
        }
        // When the count differs, the model is reset, which clears the view's selection and
        // current row.
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A flat list: only the invisible root has rows.
        return parent.isValid() ? 0 : m_rows;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // A row at or past the snapshot count gets nothing.
        if (!index.isValid() || index.row() >= m_rows)
            return QVariant();
        const Preset& preset = saved()[index.row()];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::ToolTipRole:
            return preset.name;
        case Qt::DecorationRole: {
            // Drawn when a row is first shown, kept until the presets change.
            auto strip = m_strips.find(index.row());
            if (strip == m_strips.end()) {
                strip = m_strips.insert(index.row(), WindowPresets::colourStrip(
                                                         preset, kListStripSize, m_pixelRatio));
            }
            return *strip;
        }
        default:
            return QVariant();
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        // The rename callback's result is returned. Since data reads the store, a failed rename
        // leaves the row showing the old name.
        return m_rename(saved()[index.row()].name, value.toString());
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Dropped between rows, never onto one.
        if (!index.isValid())
            return Qt::ItemIsDropEnabled;
        // Rows lack ItemIsDropEnabled, so the view offers drops only between rows.
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable |
               Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
    }

    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {kNamesMimeType}; }

    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        QList<int> rows;
        for (const QModelIndex& index : indexes)
            rows << index.row();
        // Sorted so the names travel in list order, whatever order the rows were selected in.
        std::sort(rows.begin(), rows.end());
        QStringList names;
        for (int row : rows)
            names << saved()[row].name;
        auto* data = new QMimeData;
        data->setData(kNamesMimeType, names.join(u'\n').toUtf8());
        return data;
    }

    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                      const QModelIndex& parent) override
    {
        // Copies and drags from elsewhere are refused.
        if (action != Qt::MoveAction || !data->hasFormat(kNamesMimeType))
            return false;
        // A drop onto a row counts as a drop before that row.
        if (parent.isValid()) // onto a row: before it
            row = parent.row();
        // A drop past the last row arrives with row -1 and becomes m_rows, that is, after the end.
        if (row < 0)
            row = m_rows;
        m_move(QString::fromUtf8(data->data(kNamesMimeType)).split(u'\n'), row);
        // The rows are in their new places already; the view removes nothing.
        return false;
    }

    void setPixelRatio(qreal ratio)
    {
        // Strips are drawn at the pixel ratio, so a new ratio discards the cached ones.
        if (ratio != m_pixelRatio) {
            m_pixelRatio = ratio;
            m_strips.clear();
        }
    }

private:
    // Every read goes straight to the store's list; the model keeps no copy of it.
    const QList<Preset>& saved() const { return m_presets.store().savedPresets(); }

    WindowPresets& m_presets;
    Rename m_rename;
    Move m_move;
    int m_rows;
    qreal m_pixelRatio = 1.0;
    // Mutable because data, a const method, fills it on demand.
    mutable QHash<int, QIcon> m_strips;
};

PresetsManager::PresetsManager(WindowPresets& presets, QWidget* parent)
    : QDialog(parent), m_presets(presets)
{
    setObjectName(QStringLiteral("presetsManager"));
    setWindowTitle(tr("管理预设"));
    // A window of its own beside the main window, which stays usable: a preset applied here shows
    // there at once.
    setModal(false);

    m_model = new PresetListModel(
        presets,
        [this](const QString& from, const QString& to) {
            // Stays false when the rename throws, so setData reports failure.
            bool renamed = false;
            // Told once the editor has closed, not from inside its commit.
            try {
                m_presets.rename(from, to);
                renamed = true;
            } catch (...) {
                // The exception's message is captured now, while the exception is current, and
                // shown from a queued call once the editor has closed.
                QMetaObject::invokeMethod(
                    this,
                    [this, message = CurrentExceptionMessage()] {
                        m_presets.tell(QMessageBox::Warning, message, QString(), this);
                    },
                    Qt::QueuedConnection);
            }
            return renamed;
        },
        [this](const QStringList& names, int before) {
            // The move runs through telling, like the dialog's other steps.
            m_presets.telling([&] { m_presets.move(names, before); }, this);
            // Once the drag is over, the moved presets stay selected where they went.
            QMetaObject::invokeMethod(this, [this, names] { selectNames(names); },
                                      Qt::QueuedConnection);
        },
        this);
    // Strips are drawn at the dialog's device pixel ratio.
    m_model->setPixelRatio(devicePixelRatioF());
    m_filter = new QSortFilterProxyModel(this);
    m_filter->setSourceModel(m_model);
    // A fixed-string filter matches any part of a name, ignoring case.
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("presetSearch"));
    m_search->setAccessibleName(tr("搜索预设"));
    m_search->setPlaceholderText(tr("搜索预设"));
    m_search->setClearButtonEnabled(true);

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("presetList"));
    m_list->setAccessibleName(tr("已保存的预设"));
    m_list->setModel(m_filter);
    // Every row as high as the first: ten thousand rows are laid out without being measured.
    m_list->setUniformItemSizes(true);
    m_list->setIconSize(kListStripSize);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // F2 or a click on an already selected row opens the editor. Double click is left to
    // activated, which applies the preset.
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::SelectedClicked);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setDropIndicatorShown(true);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("presetCount"));
    m_count->setWordWrap(true);

    // Buttons are not auto-default, so Enter in the list or the search field does not press one.
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    m_apply = button("applyPresetButton", tr("应用"));
    m_rename = button("renamePresetButton", tr("重命名"));
    m_remove = button("removePresetsButton", tr("删除…"));
    m_export = button("exportPresetsButton", tr("导出…"));
    QPushButton* import = button("importPresetsButton", tr("导入…"));
    QPushButton* close = button("closeManagerButton", tr("关闭"));

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_apply, m_rename, m_remove, m_export, import})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* listSide = new QVBoxLayout;
    listSide->addWidget(m_search);
    listSide->addWidget(m_list, 1);
    listSide->addWidget(m_count);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(listSide, 1);
    layout->addLayout(buttons);
    resize(kManagerSize);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_filter->setFilterFixedString(text);
        // The order is the whole list's: it is changed only while the whole list shows.
        m_list->setDragEnabled(text.isEmpty());
        updateCount();
    });
    // The keyboard's ways into the list: Tab, and Down or Up from the search field.
    m_search->installEventFilter(this);
    m_list->installEventFilter(this);
    // The model is refreshed first, so the count and the buttons read the new rows.
    connect(&presets, &WindowPresets::presetsChanged, this, [this] {
        m_model->presetsChanged();
        updateCount();
        updateButtons();
    });
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PresetsManager::updateButtons);
    // activated comes from a double click or Enter, depending on the platform.
    connect(m_list, &QAbstractItemView::activated, this, [this] { applyCurrent(); });
    connect(m_apply, &QPushButton::clicked, this, &PresetsManager::applyCurrent);
    connect(m_rename, &QPushButton::clicked, this, &PresetsManager::renameCurrent);
    connect(m_remove, &QPushButton::clicked, this, &PresetsManager::askToRemoveSelected);
    connect(m_export, &QPushButton::clicked, this, &PresetsManager::askToExportSelected);
    connect(import, &QPushButton::clicked, this, [this] { m_presets.askToImport(this); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // A widget shortcut fires only while the list has focus, so Delete in the search field still
    // edits the text.
    auto* deleteKey = new QShortcut(QKeySequence::Delete, m_list, nullptr, nullptr,
                                    Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &PresetsManager::askToRemoveSelected);

    // The count and the button states are set once for the initial list.
    updateCount();
    updateButtons();
    m_search->setFocus();
}

PresetsManager::~PresetsManager() = default;

void PresetsManager::makeCurrent(const QModelIndex& index)
{
    // ClearAndSelect leaves this row as the only selected one.
    if (index.isValid())
        m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

bool PresetsManager::eventFilter(QObject* watched, QEvent* event)
{
    // The list entered with nothing current: its first preset (or the current one) is current and
    // selected, as an arrow key would make it, so that the buttons act on it.
    if (watched == m_list && event->type() == QEvent::FocusIn &&
        !m_list->selectionModel()->hasSelection()) {
        const QModelIndex current = m_list->currentIndex();
        // With an empty filter result the first index is invalid, and makeCurrent does nothing.
        makeCurrent(current.isValid() ? current : m_filter->index(0, 0));
    }
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The navigation keys move focus into the list only when the filter shows rows; otherwise
        // the search field keeps them. The key is consumed, and the list's FocusIn then picks a
        // row.
        if ((key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown ||
             key == Qt::Key_PageUp) &&
            m_filter->rowCount() > 0) {
            m_list->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PresetsManager::fitScreen(const QScreen* screen)
{
    // Its own size where the screen has room, else the screen's (less a title bar's room), so
    // that the buttons at its foot stay on it at every scale.
    const QRect available = screen->availableGeometry();
    // For example, an available area of 1366×720 gives room of 1318×672, and 460×480 fits
    // unchanged. An area of 400×300 gives 352×252, which is then raised to at least
    // minimumSizeHint.
    const QSize room(available.width() - kFrameAllowance, available.height() - kFrameAllowance);
    resize(kManagerSize.boundedTo(room).expandedTo(minimumSizeHint()));
}

QStringList PresetsManager::selectedNames() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows << m_filter->mapToSource(index).row();
    // Sorting puts the names in list order.
    std::sort(rows.begin(), rows.end());
    QStringList names;
    const QList<Preset>& saved = m_presets.store().savedPresets();
    for (int row : rows)
        names << saved[row].name;
    return names;
}

void PresetsManager::selectNames(const QStringList& names)
{
    // A set gives quick lookup while every saved row is scanned once.
    const QSet<QString> wanted(names.cbegin(), names.cend());
    const QList<Preset>& saved = m_presets.store().savedPresets();
    QItemSelection selection;
    QModelIndex first;
    for (int row = 0; row < saved.size(); ++row) {
        if (!wanted.contains(saved[row].name))
            continue;
        // Rows the filter hides map to an invalid index and are skipped, so hidden presets stay
        // unselected.
        const QModelIndex index = m_filter->mapFromSource(m_model->index(row));
        if (!index.isValid())
            continue;
        selection.select(index, index);
        if (!first.isValid())
            first = index;
    }
    QItemSelectionModel* model = m_list->selectionModel();
    model->select(selection, QItemSelectionModel::ClearAndSelect);
    if (first.isValid()) {
        // NoUpdate moves the current row without altering the selection just made.
        model->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        m_list->scrollTo(first);
    }
}

void PresetsManager::applyCurrent()
{
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid())
        return;
    // The preset is taken by value from the store's list.
    const Preset preset = m_presets.store().savedPresets()[m_filter->mapToSource(current).row()];
    m_presets.telling([&] { m_presets.apply(preset); }, this);
}

void PresetsManager::renameCurrent()
{
    const QModelIndex current = m_list->currentIndex();
    if (current.isValid())
        m_list->edit(current);
}

void PresetsManager::askToRemoveSelected()
{
    const QStringList names = selectedNames();
    if (names.isEmpty())
        return;
    // One preset is asked about by name; several by a %n count.
    const QString question =
        names.size() == 1
            ? tr("要删除预设“%1”吗？").arg(names.constFirst())
            : tr("要删除选中的 %n 个预设吗？", nullptr, int(names.size()));
    // No is the default answer.
    const auto answer = QMessageBox::question(this, tr("删除预设"), question,
                                              QMessageBox::Yes | QMessageBox::No,
                                              QMessageBox::No);
    if (answer == QMessageBox::Yes)
        m_presets.telling([&] { m_presets.remove(names); }, this);
}

void PresetsManager::askToExportSelected()
{
    const QStringList names = selectedNames();
    if (!names.isEmpty())
        m_presets.askToExport(names, names.size() == 1 ? names.constFirst() : tr("预设"), this);
}

void PresetsManager::updateButtons()
{
    const bool any = m_list->selectionModel()->hasSelection();
    // Apply and rename act on the current row, so they need exactly one selected row. Remove and
    // export take any selection.
    const bool one = m_list->selectionModel()->selectedRows().size() == 1;
    m_apply->setEnabled(one);
    m_rename->setEnabled(one);
    m_remove->setEnabled(any);
    m_export->setEnabled(any);
}

void PresetsManager::updateCount()
{
    const int all = m_model->rowCount();
    const int shown = m_filter->rowCount();
    // With no presets, a hint on how to save or import replaces the count.
    if (all == 0) {
        m_count->setText(tr("还没有预设。用“预设”菜单里的“保存为预设…”保存当前的颜色，"
                            "或用“导入…”从文件导入。"));
        return;
    }
    // For example, with 10 presets and 3 matching the search, the second form shows 3 of 10.
    m_count->setText(shown == all ? tr("共 %n 个预设", nullptr, all)
                                  : tr("显示 %1 个，共 %n 个预设", nullptr, all).arg(shown));
}

} // namespace rainquill
