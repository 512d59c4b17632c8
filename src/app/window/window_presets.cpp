/*
 * Runs the window's presets menu and every change to the preset store. The menu lists the built-in
 * presets, then as many saved ones as the screen has room for, above fixed commands. Each menu
 * command runs its step inside telling(), which catches the RainquillError that check() throws
 * when the store refuses. Each successful store change goes through changed(), which relists the
 * menu, emits presetsChanged and records the saved list in the window history; that history's undo
 * and redo put the list back through putSavedPresets. Applying, reversing and remixing colours
 * record a colour change through the window instead.
 */
#include "app/window/window_presets.h"

#include "app/colours/button_pictures.h"
#include "app/colours/colour_slots.h"
#include "app/settings/rainquill_error.h"
#include "app/window/presets_manager.h"
#include "app/window/window_controls.h"
#include "app/window/window_history.h"
#include "app_info.h"
#include "swatch/catalogue.h"
#include "swatch/style_slots.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QToolButton>

namespace rainquill {

namespace {

// A name as a menu item shows it: "&" marks no shortcut key there.
QString itemText(QString text)
{
    // Doubles each ampersand, so "Red & Blue" becomes "Red && Blue" and the menu shows one "&"
    // instead of underlining the next letter.
    return text.replace(u'&', QStringLiteral("&&"));
}

// Errors about a file rather than about a preset's name.
bool isFileError(PresetError error)
{
    // Only these five errors make check() name the file path; EmptyName, NameTaken, NotFound,
    // BuiltIn and any other error name the preset.
    switch (error) {
    case PresetError::Unreadable:
    case PresetError::Malformed:
    case PresetError::NewerVersion:
    case PresetError::WriteFailed:
    case PresetError::SavingBlocked:
        return true;
    default:
        return false;
    }
}

// The strip of colours beside a preset in the menu, in the room of the menu's icons.
constexpr QSize kMenuStripSize(16, 10);

} // namespace

WindowPresets::WindowPresets(PresetsWindow& window, ColourSlots& colourSlots)
    : m_window(window), m_slots(colourSlots)
{
    // Loaded before the menu is built, so the first listing already has the saved presets.
    m_store.load();
    buildMenu();

    const WindowControls& c = m_window.controls();
    c.presetsButton->setMenu(m_menu);
    // The position comes in the swatch view's own coordinates; popup() needs it on the screen.
    connect(c.swatchView, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        showMenu(m_window.controls().swatchView->mapToGlobal(pos));
    });
    // From the keyboard also the menu key, or Shift+F10, in the style list.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        // Qt::WidgetShortcut limits these keys to the style list while it has the focus.
        auto* shortcut = new QShortcut(keys, c.styleList, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            const QToolButton* button = m_window.controls().presetsButton;
            // Opens the menu below the presets button, at its lower left corner.
            showMenu(button->mapToGlobal(QPoint(0, button->height())));
        });
    }
    // Told over the window once it is shown, not while it is being made.
    QMetaObject::invokeMethod(this, &WindowPresets::tellLoadProblem, Qt::QueuedConnection);
}

WindowPresets::~WindowPresets()
{
    // The manager exists only once manager() has made it.
    delete m_manager;
}

void WindowPresets::buildMenu()
{
    // Parented to the window widget, which owns it.
    m_menu = new QMenu(tr("预设"), &m_window.widget());
    m_menu->setObjectName(QStringLiteral("presetsMenu"));
    // A menu is a window of its own; it takes the main window's font all the same.
    m_menu->setAttribute(Qt::WA_WindowPropagation);

    // Every preset row is inserted before this separator, so relisting never moves the commands
    // below it.
    m_listEnd = m_menu->addSeparator();
    QAction* save = m_menu->addAction(tr("保存为预设…"));
    save->setObjectName(QStringLiteral("savePresetAction"));
    // Each action catches what its step throws (telling).
    connect(save, &QAction::triggered, this, [this] { telling([this] { askToSave(); }); });
    QAction* manage = m_menu->addAction(tr("管理预设…"));
    manage->setObjectName(QStringLiteral("managePresetsAction"));
    connect(manage, &QAction::triggered, this, [this] { telling([this] { showManager(); }); });
    QAction* import = m_menu->addAction(tr("导入预设…"));
    import->setObjectName(QStringLiteral("importPresetsAction"));
    connect(import, &QAction::triggered, this, [this] { telling([this] { askToImport(); }); });

    m_menu->addSeparator();
    m_reverseAction = m_menu->addAction(tr("反转颜色"));
    m_reverseAction->setObjectName(QStringLiteral("reverseColoursAction"));
    connect(m_reverseAction, &QAction::triggered, this,
            [this] { telling([this] { reverseColours(); }); });
    // The window history's own actions, so their enabled state and names follow the history.
    m_menu->addAction(m_window.history().undoAction());
    m_menu->addAction(m_window.history().redoAction());

    m_menu->addSeparator();
    // The group makes the two mixing entries exclusive: checking one unchecks the other.
    auto* mixings = new QActionGroup(m_menu);
    m_standardMixing = m_menu->addAction(tr("混色：标准"));
    m_standardMixing->setObjectName(QStringLiteral("standardMixingAction"));
    m_oklabMixing = m_menu->addAction(tr("混色：感知 (OKLab)"));
    m_oklabMixing->setObjectName(QStringLiteral("oklabMixingAction"));
    for (QAction* action : {m_standardMixing, m_oklabMixing}) {
        action->setCheckable(true);
        mixings->addAction(action);
    }
    (mixing() == Mixing::Oklab ? m_oklabMixing : m_standardMixing)->setChecked(true);
    connect(m_standardMixing, &QAction::triggered, this,
            [this] { telling([this] { setMixing(Mixing::Standard); }); });
    connect(m_oklabMixing, &QAction::triggered, this,
            [this] { telling([this] { setMixing(Mixing::Oklab); }); });

    // Without a style there is nothing to turn round. The list is made again for the screen the
    // menu opens on.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        // The mixing check is set again here because the mixing can change without going through
        // this menu.
        m_reverseAction->setEnabled(m_window.controls().styleList->currentIndex() != kNoStyle);
        (mixing() == Mixing::Oklab ? m_oklabMixing : m_standardMixing)->setChecked(true);
        // The saved list may have changed, and menuRoom depends on the screen the menu opens on.
        listPresets();
    });
    // Lists once now so the menu has its rows before it is first shown.
    listPresets();
}

// A ramp preset shows its stops' colours in order; any other shows the colours of the slots its
// style uses.
QIcon WindowPresets::colourStrip(const Preset& preset, QSize size, qreal devicePixelRatio)
{
    std::vector<Colour> colours;
    if (preset.ramp) {
        for (const RampStop& stop : preset.ramp->stops)
            colours.push_back(stop.colour);
        return QIcon(ColourStripPicture(colours, size, devicePixelRatio));
    }
    // A style outside the known range shows all six slots. Slots are numbered from 1, so slot 3
    // reads colours[2].
    const bool known = preset.style >= 0 && preset.style < kStyleCount;
    for (int slot : known ? usedSlots(preset.style) : std::vector<int>{1, 2, 3, 4, 5, 6})
        colours.push_back(preset.colours[std::size_t(slot - 1)]);
    return QIcon(ColourStripPicture(colours, size, devicePixelRatio));
}

QAction* WindowPresets::addPresetAction(const Preset& preset, QAction* before)
{
    // The label is escaped for the menu, while the data keeps the exact name.
    auto* apply = new QAction(itemText(preset.displayName()), m_menu);
    apply->setData(preset.name);
    apply->setIcon(colourStrip(preset, kMenuStripSize, m_window.widget().devicePixelRatioF()));
    // The preset is captured by value, so the row applies the preset as listed; the inner lambda
    // reads that copy.
    connect(apply, &QAction::triggered, this,
            [this, preset] { telling([this, &preset] { this->apply(preset); }); });
    m_menu->insertAction(before, apply);
    m_presetActions << apply;
    return apply;
}

// How many rows of saved presets the menu has room for on the window's screen, the built-ins and
// the commands being in it.
int WindowPresets::menuRoom() const
{
    // No screen, or no row to measure yet, gives no room, so no saved preset is listed.
    const QScreen* screen = m_window.widget().screen();
    if (!screen || m_presetActions.isEmpty())
        return 0;
    // The first listed row sets the row height; a height of zero, as before the menu is laid out,
    // also gives no room.
    const int rowHeight = m_menu->actionGeometry(m_presetActions.constFirst()).height();
    if (rowHeight <= 0)
        return 0;
    // Called after the built-ins are added, so the size hint already counts them and the commands.
    // With 1000 pixels available, a hint of 400 and rows of 25, free is 600, that is 24 rows, less
    // 2 gives 22; a negative free clamps to 0.
    const int free = screen->availableGeometry().height() - m_menu->sizeHint().height();
    // Less the separator above the saved presets and the row that leads to the rest.
    return std::max(0, free / rowHeight - 2);
}

// The presets above the menu's commands: the built-ins, then the saved ones as far as the screen
// has room, then, when some are left out, the way to the manager that has them all.
void WindowPresets::listPresets()
{
    // The list holds every row this function added, including the separator and the row for the
    // rest, so none is left behind.
    qDeleteAll(m_presetActions);
    m_presetActions.clear();
    for (const Preset& preset : builtInPresets())
        addPresetAction(preset, m_listEnd);
    const QList<Preset>& saved = m_store.savedPresets();
    m_savedListed = 0;
    // Without saved presets there is no separator and no row for the rest.
    if (saved.isEmpty())
        return;
    const int room = menuRoom();
    auto* separator = new QAction(m_menu);
    separator->setSeparator(true);
    m_menu->insertAction(m_listEnd, separator);
    m_presetActions << separator;
    // With 30 saved and room for 22, rows for the first 22 are listed, then the "全部 30 个已保存的预设…"
    // row.
    m_savedListed = int(std::min<qsizetype>(saved.size(), room));
    for (int i = 0; i < m_savedListed; ++i)
        addPresetAction(saved[i], m_listEnd);
    if (m_savedListed < saved.size()) {
        auto* more = new QAction(tr("全部 %n 个已保存的预设…", nullptr, int(saved.size())), m_menu);
        more->setObjectName(QStringLiteral("morePresetsAction"));
        connect(more, &QAction::triggered, this, [this] { telling([this] { showManager(); }); });
        m_menu->insertAction(m_listEnd, more);
        m_presetActions << more;
    }
}

void WindowPresets::showMenu(const QPoint& globalPos)
{
    // While held the menu is disabled, so neither the context menu nor the keys open it.
    if (m_menu->isEnabled())
        m_menu->popup(globalPos);
}

void WindowPresets::setHeld(bool held)
{
    // Both ways to the menu are closed together.
    m_menu->setEnabled(!held);
    m_window.controls().presetsButton->setEnabled(!held);
}

Preset WindowPresets::currentColourSet(const QString& name) const
{
    // The preset takes the slots' colours and background and the current style.
    Preset preset;
    preset.name = name;
    preset.colours = m_slots.colours();
    preset.style = m_window.controls().styleList->currentIndex();
    // With the ramp style, the preset keeps the ramp and stores the window's style beside the ramp
    // as its style.
    if (preset.style == kRampStyle) {
        preset.ramp = m_slots.ramp();
        preset.style = m_window.styleBesideRamp();
    }
    preset.background = m_slots.background();
    return preset;
}

void WindowPresets::apply(const Preset& preset)
{
    // Taken before anything changes, so the whole application is one history step.
    const ColourState before = m_window.colourState();
    m_slots.setColours(preset.colours);
    m_slots.setColour(m_slots.backgroundButton(), preset.background);
    // The ramp, and the style beside it, are taken only when checkRamp of its stops gives a false
    // value; otherwise the window's ramp stays.
    if (preset.ramp && !checkRamp(preset.ramp->stops)) {
        m_slots.setRamp(*preset.ramp);
        m_window.setStyleBesideRamp(preset.style);
    }
    // The ramp's entry, when the list has one; else the style the preset keeps beside it.
    QComboBox* styleList = m_window.controls().styleList;
    // presetStyle may be the ramp's entry; when the list has fewer entries than that, the preset's
    // own style is used, and one still out of range selects kNoStyle.
    int style = presetStyle(preset);
    if (style >= styleList->count())
        style = preset.style;
    const bool known = style >= 0 && style < styleList->count();
    styleList->setCurrentIndex(known ? style : kNoStyle);
    // Recorded after every change, and before styleChanged updates the rest of the window.
    m_window.recordColourChange(before, tr("应用预设", "history"));
    m_window.styleChanged();
}

QString WindowPresets::problemText(PresetError error, const QString& subject,
                                   const PresetFileProblem& problem)
{
    // Paths are shown with the platform's separators.
    const QString path = QDir::toNativeSeparators(subject);
    switch (error) {
    case PresetError::None:
        break;
    case PresetError::EmptyName:
        return tr("预设的名称不能是空白。");
    case PresetError::NameTaken:
        return tr("已经有名为“%1”的预设。").arg(subject);
    case PresetError::NotFound:
        return tr("找不到名为“%1”的预设。").arg(subject);
    case PresetError::BuiltIn:
        return tr("“%1”是内置预设，不能改名、替换或删除。").arg(subject);
    case PresetError::Unreadable:
        return tr("无法读取文件“%1”：%2").arg(path, problem.systemText);
    case PresetError::Malformed:
        // A byte offset of 0 or more locates a JSON syntax error; otherwise a preset number above
        // 0 names the faulty preset.
        if (problem.byteOffset >= 0) {
            return tr("文件“%1”不是预设文件：第 %2 字节处的 JSON 有误（%3）。")
                .arg(path, QString::number(problem.byteOffset), problem.systemText);
        }
        if (problem.presetNumber > 0) {
            return tr("文件“%1”中的第 %2 个预设有误。")
                .arg(path, QString::number(problem.presetNumber));
        }
        return tr("文件“%1”不是预设文件。").arg(path);
    case PresetError::NewerVersion:
        return tr("文件“%1”是较新版本的预设文件（第 %2 版），这个版本的程序无法读取。")
            .arg(path, QString::number(problem.version));
    case PresetError::WriteFailed:
        return tr("无法写入文件“%1”：%2").arg(path, problem.systemText);
    case PresetError::SavingBlocked:
        return tr("预设文件“%1”无法读取；为免覆盖其中的预设，在它修好或移走之前不能保存预设。")
            .arg(path);
    }
    // PresetError::None gives an empty text.
    return QString();
}

void WindowPresets::check(PresetError error, const QString& name, const QString& path) const
{
    // No error: nothing is thrown, and the caller goes on.
    if (error == PresetError::None)
        return;
    QString subject = isFileError(error) ? path : name;
    // A built-in is named as the menu shows it; a name the store cannot find falls back to a
    // preset with that name.
    if (error == PresetError::BuiltIn) // as the menu shows it
        subject = m_store.find(name).value_or(Preset{name}).displayName();
    // The thrown error carries the full message for telling() to show.
    throw RainquillError(problemText(error, subject, m_store.lastProblem()));
}

void WindowPresets::changed(const QList<Preset>& before, const QString& what)
{
    // Runs after the store has already changed: relisting, telling listeners, then recording the
    // step.
    listPresets();
    emit presetsChanged();
    // record drops the step when the list is unchanged; undo and redo put the list back through
    // putSavedPresets.
    m_window.history().record<QList<Preset>>(
        what, before, m_store.savedPresets(),
        [this](const QList<Preset>& saved) { return putSavedPresets(saved); });
}

void WindowPresets::saveAs(const QString& name)
{
    const QList<Preset> before = m_store.savedPresets();
    // If check throws, changed is never reached, so a refused save leaves no history step and no
    // relisting.
    check(m_store.add(currentColourSet(name)), cleanPresetName(name), m_store.filePath());
    changed(before, tr("保存预设", "history"));
}

void WindowPresets::replace(const QString& name)
{
    const QList<Preset> before = m_store.savedPresets();
    check(m_store.replace(currentColourSet(name)), name, m_store.filePath());
    changed(before, tr("保存预设", "history"));
}

void WindowPresets::rename(const QString& from, const QString& to)
{
    const QList<Preset> before = m_store.savedPresets();
    const PresetError error = m_store.rename(from, to);
    // A taken name is the new name; any other refusal is about the preset being renamed.
    check(error, error == PresetError::NameTaken ? cleanPresetName(to) : from, m_store.filePath());
    changed(before, tr("重命名预设", "history"));
}

void WindowPresets::remove(const QString& name)
{
    remove(QStringList{name});
}

void WindowPresets::remove(const QStringList& names)
{
    const QList<Preset> before = m_store.savedPresets();
    // The refusal names the first given name that is not a saved preset.
    check(m_store.remove(names), firstNotSaved(names), m_store.filePath());
    changed(before, tr("删除预设", "history"));
}

void WindowPresets::move(const QStringList& names, int before)
{
    const QList<Preset> saved = m_store.savedPresets();
    // The target index is clamped to 0 through the list's size, so any value of before is a valid
    // place.
    check(m_store.move(names, std::clamp(before, 0, int(saved.size()))), firstNotSaved(names),
          m_store.filePath());
    changed(saved, tr("移动预设", "history"));
}

// The name a refusal is about: the first that is no saved preset.
QString WindowPresets::firstNotSaved(const QStringList& names) const
{
    for (const QString& name : names) {
        const std::optional<Preset> preset = m_store.find(name);
        // A built-in name counts as not saved.
        if (!preset || preset->isBuiltIn())
            return name;
    }
    return QString();
}

bool WindowPresets::putSavedPresets(const QList<Preset>& saved)
{
    // Called by the history on undo and redo. The menu is relisted and listeners told even when
    // the store refused.
    const PresetError error = m_store.setSavedPresets(saved);
    listPresets();
    emit presetsChanged();
    if (error == PresetError::None)
        return true;
    // The error is shown here, and false makes the history step obsolete, so it leaves the
    // history.
    telling([&] { check(error, QString(), m_store.filePath()); });
    return false;
}

void WindowPresets::exportTo(const QString& path, const QStringList& names)
{
    // Every name is checked first; an unknown one throws NotFound before any file is written.
    for (const QString& name : names) {
        if (!m_store.find(name))
            check(PresetError::NotFound, name, path);
    }
    check(m_store.exportTo(path, names), QString(), path);
}

PresetImport WindowPresets::importFrom(const QString& path)
{
    const QList<Preset> before = m_store.savedPresets();
    PresetImport done;
    const PresetError error = m_store.importFrom(path, &done);
    // A file that failed to read is the imported one; one that failed to write is the store's.
    const bool storeFailed =
        error == PresetError::WriteFailed || error == PresetError::SavingBlocked;
    // When check throws, no history step is recorded, even if some presets were added.
    check(error, QString(), storeFailed ? m_store.filePath() : path);
    // An import that added nothing makes no history step.
    if (!done.addedNames.isEmpty())
        changed(before, tr("导入预设", "history"));
    return done;
}

void WindowPresets::reverseColours()
{
    // The style is read once and used both for reversing and for repainting.
    const int style = m_window.controls().styleList->currentIndex();
    const ColourState before = m_window.colourState();
    if (style == kRampStyle) {
        ColourRamp ramp = m_slots.ramp();
        // A ramp turns round by its stops; any other style reverses its slot colours.
        ramp.stops = reversedRampStops(ramp.stops);
        m_slots.setRamp(ramp);
    } else {
        m_slots.setColours(reversedStyleColours(style, m_slots.colours()));
    }
    // Recorded before repainting and converting, so the step holds only the colour change.
    m_window.recordColourChange(before, tr("反转颜色", "history"));
    m_slots.paint(style);
    m_window.convertAndPreview();
}

Mixing WindowPresets::mixing() const
{
    return m_slots.mixing();
}

void WindowPresets::setMixing(Mixing mixing)
{
    (mixing == Mixing::Oklab ? m_oklabMixing : m_standardMixing)->setChecked(true);
    // The menu's check is set first, so it matches even when the mixing is already this one.
    if (mixing == m_slots.mixing())
        return;
    const ColourState before = m_window.colourState();
    m_slots.setMixing(mixing);
    m_window.recordColourChange(before, tr("混色更改", "history"));
    m_slots.paint(m_window.controls().styleList->currentIndex());
    m_window.convertAndPreview();
}

void WindowPresets::tell(QMessageBox::Icon icon, const QString& text, const QString& detail,
                         QWidget* over) const
{
    // Shown modally over the given window, or over the main window when none is given.
    QMessageBox box(icon, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Ok,
                    over ? over : &m_window.widget());
    box.setInformativeText(detail);
    box.exec();
}

void WindowPresets::tellLoadProblem()
{
    // The problem is taken, so it is told only once.
    const std::optional<PresetStore::LoadProblem> problem = m_store.takeLoadProblem();
    if (!problem)
        return;
    const QString path = QDir::toNativeSeparators(m_store.filePath());
    // An empty set-aside path means the file stayed in place and saving is blocked; otherwise it
    // was renamed and a new file is used.
    const QString text =
        problem->setAsidePath.isEmpty()
            ? tr("预设文件“%1”无法读取，仍留在原处。在它修好或移走之前，预设不会保存。").arg(path)
            : tr("预设文件“%1”无法读取，已改名为“%2”留存。内置预设照常可用，"
                 "新保存的预设会存入新的预设文件。")
                  .arg(path, QDir::toNativeSeparators(problem->setAsidePath));
    tell(QMessageBox::Warning, text, problemText(problem->file.error, path, problem->file));
}

QString WindowPresets::fileFolder() const
{
    // The folder last used for an import or export wins while the window is open.
    if (!m_lastFolder.isEmpty())
        return m_lastFolder;
    // Qt names ~/Documents whether or not there is such a folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents folder does not exist.
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString WindowPresets::fileFilter()
{
    return tr("预设文件 (*.json)") + QStringLiteral(";;") + tr("所有文件 (*)");
}

void WindowPresets::askToSave()
{
    bool ok = false;
    // The suggested name is one the store has not used; the answer is trimmed before use.
    const QString name =
        QInputDialog::getText(&m_window.widget(), tr("保存为预设"), tr("预设名称："),
                              QLineEdit::Normal, m_store.uniqueName(tr("我的预设")), &ok)
            .trimmed();
    // Cancel saves nothing.
    if (!ok)
        return;
    telling([&] {
        const std::optional<Preset> existing = m_store.find(name);
        // A new or built-in name goes to saveAs, where the store decides; only a saved preset of
        // that name is offered for replacing.
        if (!existing || existing->isBuiltIn()) {
            saveAs(name);
            return;
        }
        const auto answer =
            QMessageBox::question(&m_window.widget(), tr("保存为预设"),
                                  tr("已经有名为“%1”的预设。要用现在的颜色替换它吗？").arg(name),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // No is the default, so Enter keeps the existing preset.
        if (answer == QMessageBox::Yes)
            replace(name);
    });
}

void WindowPresets::askToExport(const QStringList& names, const QString& suggestedName,
                                QWidget* over)
{
    QFileDialog dialog(over ? over : &m_window.widget(), tr("导出预设"), fileFolder(),
                       fileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.selectFile(presetFileName(suggestedName));
    // A cancelled dialog, or one without a selection, exports nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // Remembered for the next file dialog.
    m_lastFolder = QFileInfo(path).absolutePath();
    // Errors are shown over the dialog's parent, such as the presets manager.
    telling([&] { exportTo(path, names); }, over);
}

void WindowPresets::askToImport(QWidget* over)
{
    const QString path = QFileDialog::getOpenFileName(over ? over : &m_window.widget(),
                                                      tr("导入预设"), fileFolder(), fileFilter());
    if (path.isEmpty())
        return;
    m_lastFolder = QFileInfo(path).absolutePath();
    telling(
        [&] {
            // The summary is shown only when importFrom has not thrown.
            const PresetImport done = importFrom(path);
            tell(QMessageBox::Information, importSummary(done), importDetails(done), over);
        },
        over);
}

QString WindowPresets::importSummary(const PresetImport& done)
{
    // Nothing added means every preset in the file was already there.
    const int added = int(done.addedNames.size());
    if (added == 0)
        return tr("文件中的预设都已经有了，没有导入新的预设。");
    if (done.renamed == 0)
        return tr("已导入 %n 个预设。", nullptr, added);
    return tr("已导入 %n 个预设，%1 个改了名。", nullptr, added).arg(done.renamed);
}

QString WindowPresets::importDetails(const PresetImport& done)
{
    // The detail is empty unless the import limit left presets out.
    if (done.leftOut == 0)
        return QString();
    return tr("文件中另有 %n 个预设没有导入：一次最多导入 %1 个。", nullptr, done.leftOut)
        .arg(kPresetImportLimit);
}

PresetsManager& WindowPresets::manager()
{
    // Made on first use, over the window.
    if (!m_manager) {
        m_manager = new PresetsManager(*this, &m_window.widget());
        // What it changes is undone there as in the window.
        m_window.history().takeKeysIn(m_manager);
    }
    return *m_manager;
}

void WindowPresets::showManager()
{
    PresetsManager& dialog = manager();
    // It opens over the window, on the window's screen.
    if (!dialog.isVisible())
        dialog.fitScreen(m_window.widget().screen());
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

} // namespace rainquill
